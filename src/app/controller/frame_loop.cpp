/*
 * Registered work sits in a multimap keyed by step, so Update runs it in the order of the enum,
 * and does nothing before Initialize.
 */
#include "app/controller/frame_loop.h"

#include <algorithm>

void FrameLoop::Update() {
  if (!_running) return;
  for (const auto& [step, work] : _work) Log::Guarded(work);
}

void FrameLoop::EachFrame(FrameStep step, Action work) { _work.emplace(step, std::move(work)); }

void FrameLoop::EachFrame(FrameStep step, std::vector<UIStates> states, Action work) {
  // The state is checked each time the work is due, not at registration.
  EachFrame(step, [this, states = std::move(states), work = std::move(work)] {
    if (std::ranges::find(states, GetUIState()) != states.end()) work();
  });
}
