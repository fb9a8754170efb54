/*
 * Shows a marker at a touch that pops to a peak size, settles while the touch lasts and shrinks
 * away afterwards. On and Off only set the state and place the marker, while Update animates size
 * and colour from `isOn` and `hitMaxSize`.
 */
#include "animation/puppets/touch_indicator.h"

#include "platform/base/maths.h"
#include "platform/engine/object.h"
#include "platform/engine/screen.h"

namespace {

/// The pop counts as at its peak this near it, and the marker as gone this small.
constexpr float NearPeak = 0.1f, Vanished = 0.1f;

}  // namespace

// The first call starts the pop from nothing; the position is set from the second call on, so a
// held touch needs repeated calls.
void TouchIndicator::On(int touchNumber) {
  if (!isOn) {
    isOn = true;
    Owner().SetActive(true);
    Owner().SetLocalScale(Vec3(0));
    hitMaxSize = false;
    return;
  }
  const Vec2 half = Vec2(engine::Screen::Size()) / 2.0f;
  Vec3 place(touchPosition(touchNumber) - half, 0);
  if (const std::optional<Vec3> handle = selectedHandle()) place = Lerp(place, *handle, handleLerp);
  Owner().SetPosition(place);
}

// Clearing `hitMaxSize` makes Update finish a pop before shrinking, so even a brief tap shows.
void TouchIndicator::Off() {
  if (!isOn) return;
  isOn = false;
  hitMaxSize = false;
}

void TouchIndicator::Update() {
  const float k = frameTime() * lerpScale;
  const float c = canvasScale();
  const Vec3 scale = Owner().LocalScale();
  if (!hitMaxSize) {
    const Vec3 target = vMaxSize * c * vBaseSize;
    Owner().SetLocalScale(Lerp(scale, target, k));
    if (image) image->color = Lerp(image->color, highlightColor, k);
    // Each step covers only a fraction of the remaining distance, so the peak is taken as reached
    // slightly early.
    if (Owner().LocalScale().x > target.x - NearPeak) hitMaxSize = true;
  } else if (isOn) {
    Owner().SetLocalScale(Lerp(scale, Vec3(c * vBaseSize), k));
    if (image) image->color = Lerp(image->color, ghostColor, k);
  } else {
    Owner().SetLocalScale(Lerp(scale, Vec3(0), k));
    if (image) image->color = Lerp(image->color, ghostColor, k);
    if (Owner().LocalScale().x < Vanished) Owner().SetActive(false);
  }
}
