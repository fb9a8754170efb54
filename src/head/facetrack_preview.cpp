#include "head/facetrack_preview.h"

#include <algorithm>

namespace {

// The fade starts at the first speed, and is complete at the second.
constexpr float MinVelocity = 1.5f;
constexpr float MaxVelocity = FacetrackPreview::LostSpeed / 2;

constexpr float FadeOutPerSecond = 1;
constexpr float FadeInPerSecond = 0.666f;
constexpr float FadeLimit = 10;

}  // namespace

void FacetrackPreview::FadeDots(float speed, float seconds) {
  // Beyond 0 and 1 nothing more is seen to change, so a turn back skips that stretch.
  const float target = (speed - MinVelocity) / (MaxVelocity - MinVelocity);
  if (target > _fade) {
    if (target > 0) _fade = std::max(_fade, 0.0f);
    _fade = std::min(target, _fade + FadeOutPerSecond * seconds);
  } else {
    if (target < 1) _fade = std::min(_fade, 1.0f);
    _fade = std::max(target, _fade - FadeInPerSecond * seconds);
  }
  _fade = std::clamp(_fade, -FadeLimit, FadeLimit);
}
