// Automatic sizes, rows and columns.
//
// A side of a rectangle is automatic when its size was left at 0 and its anchors do not stretch
// it. It then takes the size of the object's content: a text, a row or a column. Layout runs in
// every frame, after the late updates, over the active objects.
#pragma once

#include <vector>

#include "platform/ui/rect_transform.h"

namespace ui {

/// A component that knows how much room it wants.
class Content {
 public:
  virtual float PreferredWidth() const = 0;
  virtual float PreferredHeight(float width) const = 0;

 protected:
  ~Content() = default;
};

enum class Direction { Row, Column };

/// Lines up its active children, from the left or from the top. It owns their positions, so a
/// child that slides about needs a wrapper.
///
/// Children with `grow` share the spare length. Where a row is too short, its automatic children
/// give way, and their texts wrap or end in an ellipsis.
class Stack final : public Element, public Content {
 public:
  explicit Stack(Direction direction) : direction(direction) {}

  Direction direction;
  float spacing = 0;
  Insets padding;
  /// Where the children go when there is room to spare.
  Vec2 alignment = Align::TopLeft;
  /// Whether children that are automatic across the direction take all the room there.
  bool stretchesChildren = true;

  float PreferredWidth() const override;
  float PreferredHeight(float width) const override;

  /// Places the children.
  void Arrange() const;

 private:
  struct Item {
    RectTransform* transform;
    Vec2 size;
  };

  std::vector<Item> Items() const;
  void ChooseWidths(std::vector<Item>& items, float room) const;
  float Extent(const std::vector<Item>& items, int axis) const;
  void ShareSpare(std::vector<Item>& items, float room) const;
  int MainAxis() const { return direction == Direction::Row ? 0 : 1; }
};

/// Lays out the object and what is active below it now, for code that needs the sizes at once.
void LayOut(engine::Object& object);

}  // namespace ui
