/*
 * Turns presses of one control into face capture. A release first asks for the camera; once access
 * is granted, capture is set up, Update runs the ring and tick animation, and _hasCompletedStartup
 * makes later presses start the record and releases stop it. The tutorial check comes before
 * either.
 */
#include "animation/capture/press_handler.h"

#include "animation/capture/performance_mode.h"
#include "app/kit/button_host.h"
#include "core/native_share.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"
#include "platform/ui/events.h"
#include "tutorials/tutorial_control.h"

void PressHandler::Start() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.onDown.Add([self = engine::Ref(this)](const ui::PointerEvent&) {
    if (self) self->OnDown();
  });
  trigger.onUp.Add([self = engine::Ref(this)](const ui::PointerEvent&) {
    if (self) self->OnUp();
  });
}

// A match also runs the tutorial's confirm, so calling this has an effect beyond its answer.
bool PressHandler::PassesTutorial() const {
  const ButtonHost* host = ButtonHost::Current();
  if (!host || !host->Tutorial().isTutorialInProgress) return true;
  if (host->Tutorial().progressionControl != Owner().Name()) return false;
  if (host->Tutorial().confirm) host->Tutorial().confirm();
  return true;
}

void PressHandler::OnDown() {
  if (!PassesTutorial()) return;
  if (_hasCompletedStartup) ScreenOf<PerformanceMode>().iPhoneXAnimStartRecord();
}

void PressHandler::OnUp() {
  if (!PassesTutorial()) return;
  if (_hasCompletedStartup) return ScreenOf<PerformanceMode>().iPhoneXAnimStopRecord();
  // One request at a time: releases are ignored until GotAccess clears the flag. A refusal leaves
  // startup incomplete, so the next release asks again.
  if (_gettingAccess) return;
  _gettingAccess = true;
  NativeShare::RequestCameraAuth([self = engine::Ref(this)](bool granted) {
    if (self) self->GotAccess(granted);
  });
}

void PressHandler::GotAccess(bool granted) {
  _gettingAccess = false;
  if (!granted) return;
  _isStarting = true;
  startTime = 0;
  ScreenOf<PerformanceMode>().InitializeMocap();
  _hasCompletedStartup = true;
  ScreenOf<TutorialControl>().RunTutorialOnce("trueDepthPose");
}

void PressHandler::Reset() {
  _isStarting = false;
  _hasCompletedStartup = false;
  if (ringImage) ringImage->fillAmount = 0;
  ShowCheck(0);
  startTime = 0;
}

void PressHandler::Update() {
  if (!_isStarting) return;
  startTime += engine::Time::Delta();
  if (ringImage) ringImage->fillAmount = Clamp01(startTime / ringTime);
  if (startTime <= ringTime) return ShowCheck(0);
  // The word shows fully for two ring times, then fades.
  const float alpha = 1 - Clamp01((startTime - 3 * ringTime) / checkTextTime);
  ShowCheck(alpha);
  if (checkImage) checkImage->fillAmount = Clamp01((startTime - ringTime) / checkTime);
  if (alpha <= 0) _isStarting = false;
}

void PressHandler::ShowCheck(float alpha) {
  if (checkText) checkText->color = Color(1, 1, 1, alpha);
  if (checkImage) checkImage->color = Color(1, 1, 1, alpha);
}
