/*
 * Keeps the resolution as a service of the current world, with each axis raised to at least 1 when
 * set.
 */
#include "platform/engine/screen.h"

#include "platform/engine/world.h"

namespace engine::Screen {
namespace {

struct Resolution {
  IVec2 size = DefaultSize;
};

}  // namespace

IVec2 Size() { return World::Current().Service<Resolution>().size; }

void SetResolution(IVec2 size) {
  World::Current().Service<Resolution>().size = glm::max(size, IVec2(1));
}

}  // namespace engine::Screen
