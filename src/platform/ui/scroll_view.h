#pragma once

#include <optional>

#include "platform/ui/events.h"
#include "platform/ui/layout.h"

namespace ui {

/// Moves a child that is longer than itself, by drag, fling and wheel, and masks it. It needs a
/// graphic on its own object to be dragged between the things that it shows.
class ScrollView final : public Element {
 public:
  /// Pins `content` to its top or left side, and stretches it along that side.
  ScrollView(Direction direction, RectTransform& content)
      : content(content), _direction(direction) {}

  const engine::Ref<RectTransform> content;
  engine::Signal<float> onScrolled;

  /// How far the content has moved from its start, in canvas units: 0 to MaxOffset.
  float Offset() const { return _offset; }
  float MaxOffset() const;
  /// Also stops a fling.
  void SetOffset(float offset);

  /// For a child that listens for drags itself and passes them on.
  void BeginDrag(const PointerEvent& event);
  void Drag(const PointerEvent& event);
  void EndDrag(const PointerEvent& event);

 protected:
  void OnAttach() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void TurnWheel(const PointerEvent& event);
  void Coast(float seconds);
  void MoveTo(float offset);
  float Along(Vec2 screenPoint) const;

  Direction _direction;
  float _offset = 0;
  float _velocity = 0;  // Units a second.
  float _lastFrameOffset = 0;
  float _wheelDistance = 0;    // What the wheel has asked for and is yet to be covered.
  std::optional<int> _finger;  // The one that drags.
  float _fingerAt = 0;
};

}  // namespace ui
