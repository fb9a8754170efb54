#pragma once

#include "platform/ui/events.h"

/// The handle at the bottom right corner of a caption's box, which is its parent. The box grows
/// about its centre. Movements are in pixels of the screen.
class Script_TextBoxResizer : public ui::Element {
 public:
  /// The scale of every box while the photo's whole height shows.
  static constexpr float globalTextScale = 1.5f;
  /// Its side in canvas units, whatever the box's scale.
  static constexpr float HandleSize = 60;

  engine::Signal<> onResized;

  /// A resize begins, by the handle or by a pinch.
  void OnClickDown();
  /// The fingers of a pinch have spread by this much. The box keeps its shape.
  void OnDrag(Vec2 delta);

 protected:
  void Wake() override;
  void LateUpdate() override;

 private:
  void DragHandle(const ui::PointerEvent& event);
  ui::RectTransform& Box() const { return ui::RectTransform::Of(*Owner().Parent()); }
  /// Adds a movement of the box's corner, and answers the size that results.
  Vec2 Grow(Vec2 pixels);

  Vec2 _wantedSize;
};
