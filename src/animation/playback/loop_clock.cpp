/*
 * Keeps the loop's time, derives the sample position from it, and shows it as the width of a bar.
 * Other code may set the time directly, so Update derives the position before it uses it, and
 * again after advancing. Nothing runs until InitializeForNewScene has supplied a scene.
 */
#include "animation/playback/loop_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"

namespace {

void Show(bool shown, std::initializer_list<engine::Ref<engine::Component>> parts) {
  for (const auto& part : parts) {
    if (part) part->SetEnabled(shown);
  }
}

}  // namespace

void Script_LoopProgressionBar::Update() {
  if (!_headSceneInstance) return;
  DerivePosition();
  Owner().SetLocalScale({timer, 1, 1});
  if ((recording || previewing) && !isDragging) {
    Advance(engine::Time::Delta());
    DerivePosition();
  }
}

void Script_LoopProgressionBar::Advance(float seconds) {
  time += seconds;
  // A loop of 4 turns 4.1 into 0.1, but exactly 4 stays.
  if (time > loopLength) time = std::fmod(time, loopLength);
}

void Script_LoopProgressionBar::DerivePosition() {
  fractionalTrackIndex = time * sampleFrequencyHertz;
  timer = time / loopLength;
  // At the very end, 4 seconds at 30 Hz give index 120, while the last sample is 119. The
  // fractional index is not clamped.
  currentTrackIndex = std::min(GetTrackIndexFromTime(time), GetLoopSampleCount() - 1);
}

void Script_LoopProgressionBar::InitializeForNewScene(AnimatedScene& instance) {
  _headSceneInstance = instance;
  loopLength = instance.GetAnimationLoopLength();
  sampleFrequencyHertz = instance.GetLoopFrequency();
  if (time > loopLength) time = fractionalTrackIndex = 0;
}

int Script_LoopProgressionBar::GetTrackIndexFromTime(float seconds) const {
  return static_cast<int>(std::floor(seconds * sampleFrequencyHertz));
}

float Script_LoopProgressionBar::GetQuantizedTime() const {
  return GetTrackIndexFromTime(time) / sampleFrequencyHertz;
}

int Script_LoopProgressionBar::GetTrackIndexBlendWidth() const {
  // By default 5 seconds make 150 samples, cut to 119 by a loop of 4 seconds.
  return std::max(std::min(GetTrackIndexFromTime(blendWidth), GetLoopSampleCount() - 1), 2);
}

void Script_LoopProgressionBar::SetTimerMode(timeMode mode) {
  const bool full = mode == timeMode::full;
  const bool shown = full || mode == timeMode::simple;
  Show(shown, {blackBarImage, detenteHitBox, detenteStick});
  Show(full, {backgroundBarImage, detenteHandleImage, detenteText, detente, detenteWrap, lollipop,
              XDot, YDot});
  // Full mode leaves this image as it is.
  if (!full) Show(false, {foregroundBarImage});
  if (detenteHitBox) detenteHitBox->Owner().SetActive(shown);
  if (DetenteObject) DetenteObject->SetActive(shown);
}
