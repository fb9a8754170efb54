/*
 * Time without input is added up early in the frame, and the Upkeep step turns it into a target
 * frame rate. Other features can reset that time or register a condition that forbids slowing
 * down.
 */
#include "app/controller/idle_watch.h"

#include <algorithm>

#include "app/controller/frame_loop.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "platform/engine/time.h"

namespace {

constexpr int FullRate = 60;
constexpr float HalfRateAfterSeconds = 1;
constexpr float QuarterRateAfterSeconds = 12;

}  // namespace

void IdleWatch::Build() {
  FrameLoop& loop = Facet<FrameLoop>();
  loop.EachFrame(FrameStep::Input, [this] { CountTime(); });
  loop.EachFrame(FrameStep::Upkeep, [this] { engine::Time::SetTargetFrameRate(FrameRate()); });

  KeepFullRateWhile([this] { return Facet<InputBlock>().IsTimedOut(); });
  KeepFullRateWhile([this] { return !Facet<OpenScene>().Clock().previewing; });
}

void IdleWatch::CountTime() {
  if (engine::Input::Current().HasActivity()) ResetInputTimer();
  _timeSinceLastInput += engine::Time::Delta();
}

int IdleWatch::FrameRate() const {
  const bool isIdle = GetUIState() == UIStates::Home &&
                      _timeSinceLastInput >= HalfRateAfterSeconds &&
                      std::ranges::none_of(_busy, [](const auto& isBusy) { return isBusy(); });
  if (!isIdle) return FullRate;
  // After 5 idle seconds this gives 30, after 20 it gives 15. A busy condition does not reset the
  // time, so once it ends the low rate returns at once.
  return _timeSinceLastInput < QuarterRateAfterSeconds ? FullRate / 2 : FullRate / 4;
}
