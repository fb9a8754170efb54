/*
 * Keeps the current controller for each engine world, and answers questions about its state and
 * frame time.
 */
#include "app/controller/screen_facet.h"

#include <algorithm>

#include "app/controller/screen_frame.h"
#include "core/hooks.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace {

// A service of the world and not a global, so a new world starts without a controller.
struct Instance {
  static engine::Ref<ScreenFacet>& Get() {
    return engine::World::Current().Service<Instance>().controller;
  }
  engine::Ref<ScreenFacet> controller;
};

}  // namespace

ScreenFacet* ScreenFacet::Current() { return Instance::Get().Get(); }

void ScreenFacet::OnAttach() {
  Instance::Get() = this;
  // Looks the controller up at each call, and allows the check when there is none.
  QV::Hooks::Current().safeToCheckMemory = [] {
    return !Current() || Current()->SafeToCheckMemory();
  };
}

// A frame of 0.1 s counts as about 0.033 s.
float ScreenFacet::GetCappedDT() { return std::min(engine::Time::Delta(), 1.0f / 30); }

UIStates ScreenFacet::GetUIState() const { return Facet<ScreenFrame>().UIState; }

bool ScreenFacet::SafeToCheckMemory() const {
  return GetUIState() != UIStates::Pose && GetUIState() != UIStates::Performance;
}
