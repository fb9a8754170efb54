#include "platform/ui/layout.h"

#include <algorithm>

namespace ui {
namespace {

bool IsAutomatic(const RectTransform& transform, int axis) {
  return transform.RequestedSize()[axis] == 0;
}

const Content* ContentOf(const RectTransform& transform) {
  return transform.Owner().Get<Content>();
}

float WantedWidth(const RectTransform& transform) {
  const Content* content = IsAutomatic(transform, 0) ? ContentOf(transform) : nullptr;
  return content ? content->PreferredWidth() : transform.RequestedSize().x;
}

float WantedHeight(const RectTransform& transform, float width) {
  const Content* content = IsAutomatic(transform, 1) ? ContentOf(transform) : nullptr;
  return content ? content->PreferredHeight(width) : transform.RequestedSize().y;
}

void FitToContent(RectTransform& transform) {
  const auto fits = [&](int axis) {
    return IsAutomatic(transform, axis) && !transform.Stretches(axis);
  };
  if (!(fits(0) || fits(1)) || !ContentOf(transform)) return;

  const float width = fits(0) ? WantedWidth(transform) : transform.Width();
  transform.Resize({width, fits(1) ? WantedHeight(transform, width) : transform.Height()});
}

const Stack* EnabledStack(const engine::Object* object) {
  const Stack* stack = object ? object->Get<Stack>() : nullptr;
  return stack && stack->IsEnabled() ? stack : nullptr;
}

void LayOutSubtree(engine::Object& object, bool isInStack) {
  auto* transform = object.Get<RectTransform>();
  if (transform && (!isInStack || transform->floats)) FitToContent(*transform);
  if (object.ChildCount() == 0) return;

  const Stack* stack = EnabledStack(&object);
  if (stack) stack->Arrange();
  for (engine::Object& child : object.Children()) {
    if (child.IsActiveSelf()) LayOutSubtree(child, stack != nullptr);
  }
}

}  // namespace

void LayOut(engine::Object& object) {
  // The size of an object in a stack is the stack's to decide.
  if (EnabledStack(object.Parent())) return LayOut(*object.Parent());
  LayOutSubtree(object, false);
}

void Stack::Arrange() const {
  const Rect room = padding.Shrink(Transform().LocalRect());
  std::vector<Item> items = Items();
  ChooseWidths(items, room.width);
  for (auto& [transform, size] : items) {
    const bool stretches =
        direction == Direction::Row && stretchesChildren && IsAutomatic(*transform, 1);
    size.y = stretches ? room.height : WantedHeight(*transform, size.x);
  }
  if (direction == Direction::Column) ShareSpare(items, room.height);

  // A column runs against the y axis.
  if (direction == Direction::Column) std::ranges::reverse(items);
  const int axis = MainAxis();
  float along = room.Min()[axis] + (room.Size()[axis] - Extent(items, axis)) * alignment[axis];
  for (const auto& [transform, size] : items) {
    Vec2 corner = room.Min() + (room.Size() - size) * alignment;
    corner[axis] = along;
    transform->Cover({corner.x, corner.y, size.x, size.y});
    along += size[axis] + spacing;
  }
}

float Stack::PreferredWidth() const {
  std::vector<Item> items = Items();
  for (auto& [transform, size] : items) size.x = WantedWidth(*transform);
  return Extent(items, 0) + padding.Total().x;
}

float Stack::PreferredHeight(float width) const {
  std::vector<Item> items = Items();
  ChooseWidths(items, width - padding.Total().x);
  for (auto& [transform, size] : items) size.y = WantedHeight(*transform, size.x);
  return Extent(items, 1) + padding.Total().y;
}

std::vector<Stack::Item> Stack::Items() const {
  std::vector<Item> items;
  for (const engine::Object& child : Owner().Children()) {
    auto* transform = child.IsActiveSelf() ? child.Get<RectTransform>() : nullptr;
    if (transform && !transform->floats) items.push_back({transform});
  }
  return items;
}

void Stack::ChooseWidths(std::vector<Item>& items, float room) const {
  if (direction == Direction::Column) {
    for (auto& [transform, size] : items) {
      if (!IsAutomatic(*transform, 0)) {
        size.x = WantedWidth(*transform);
      } else {
        size.x = stretchesChildren ? room : std::min(room, WantedWidth(*transform));
      }
    }
    return;
  }

  float yielding = 0;
  for (auto& [transform, size] : items) {
    size.x = transform->grow > 0 ? 0 : WantedWidth(*transform);
    if (IsAutomatic(*transform, 0)) yielding += size.x;
  }
  if (const float excess = Extent(items, 0) - room; excess > 0 && yielding > 0) {
    for (auto& [transform, size] : items) {
      if (IsAutomatic(*transform, 0)) size.x *= std::max(0.0f, 1 - excess / yielding);
    }
  }
  ShareSpare(items, room);
}

void Stack::ShareSpare(std::vector<Item>& items, float room) const {
  const int axis = MainAxis();
  float shares = 0;
  for (auto& [transform, size] : items) {
    shares += transform->grow;
    if (transform->grow > 0) size[axis] = 0;
  }
  const float spare = std::max(0.0f, room - Extent(items, axis));
  for (auto& [transform, size] : items) {
    if (transform->grow > 0) size[axis] = spare * transform->grow / shares;
  }
}

float Stack::Extent(const std::vector<Item>& items, int axis) const {
  if (items.empty()) return 0;
  float total = spacing * static_cast<float>(items.size() - 1);
  float largest = 0;
  for (const Item& item : items) {
    total += item.size[axis];
    largest = std::max(largest, item.size[axis]);
  }
  return axis == MainAxis() ? total : largest;
}

}  // namespace ui
