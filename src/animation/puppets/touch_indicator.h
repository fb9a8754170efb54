// A marker where a finger rests on the pose screen, for screen recordings and lessons. Main thread.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/ui/image.h"

/// Pops up under the finger, settles to a resting size and, while a handle is selected, sits
/// between the finger and the handle; when the finger lifts it pops once more and vanishes.
class TouchIndicator : public engine::Component {
 public:
  Vec3 vMaxSize{2, 2, 2};  ///< The pop's peak scale, before the canvas scale and vBaseSize.
  float vBaseSize = 1;
  float lerpScale = 15;     ///< Of the easing, a second.
  float handleLerp = 0.7f;  ///< How far from the finger towards the selected handle.
  Color highlightColor{1, 1, 1, 0.9f}, ghostColor{1, 1, 1, 0.35f};
  engine::Ref<ui::Image> image;

  /// Where the selected handle is in the UI's world, if one is.
  std::function<std::optional<Vec3>()> selectedHandle = [] { return std::nullopt; };
  /// Of the finger, in screen pixels.
  std::function<Vec2(int touchNumber)> touchPosition = [](int) { return Vec2(0); };
  std::function<float()> canvasScale = [] { return 1.0f; };
  /// The capped frame time.
  std::function<float()> frameTime = [] { return 1.0f / 30; };

  /// Each frame while the finger is down.
  void On(int touchNumber);
  /// Each frame while it is not.
  void Off();
  bool IsOn() const { return isOn; }

 protected:
  void Update() override;

 private:
  bool isOn = false;
  bool hitMaxSize = false;
};
