// A panel that grows out of the control that opened it into a square in a fixed place of the
// screen. The component sits on the panel's rectangle; the panel's parent object is what is shown
// and hidden, and the panel starts hidden.
//
// Sizes and positions are canvas units. The move is an exponential approach, at a rate and not in
// a duration, so a slow frame only takes a larger step.
#pragma once

#include <functional>

#include "platform/ui/rect_transform.h"

namespace kit {

/// Where the panel ends up: its two anchors meet at `anchor`, and it is a square of `side`.
struct PopInTarget {
  Vec2 anchor;
  float side;
};

/// In landscape the panel stands right of the middle; otherwise in the lower half.
PopInTarget PopInTargetFor(Vec2 screenPixels, float canvasScale);

}  // namespace kit

class Script_DialogPopup : public ui::Element {
 public:
  static constexpr float Rate = 15;  ///< Of the approach, a second.

  /// Pixels a canvas unit of the panel's canvas.
  std::function<float()> canvasScale = [] { return 1.0f; };
  /// What the panel shows, if it is to keep its layout while the panel grows: it is laid out at
  /// the final size and scaled to the panel's.
  engine::Ref<engine::Object> content;

  /// Shows the panel on top of `source`, with no size, and starts it towards its place.
  void PopIn(const ui::RectTransform& source);
  bool isAnimating = false;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Step(float frameTime);
  void Apply();

  Vec2 _startSize;  ///< As the panel was built.
  Vec2 _currentSize, _targetSize;
  Vec2 _targetAnchorMin, _currentAnchorMin;
  Vec2 _targetAnchorMax, _currentAnchorMax;
  Vec2 _targetAnchorPos, _currentAnchorPos;
};
