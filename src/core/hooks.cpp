/*
 * Picks the current world's hooks, or one static fallback set without a world.
 */
#include "core/hooks.h"

#include "platform/engine/world.h"

namespace QV {

Hooks& Hooks::Current() {
  static Hooks withoutWorld;
  return engine::World::Exists() ? engine::World::Current().Service<Hooks>() : withoutWorld;
}

}  // namespace QV
