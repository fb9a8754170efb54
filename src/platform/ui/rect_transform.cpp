/*
 * Keeps an object's rectangle in step with its parent's. The setters and layout calls change
 * anchors, pivot or size delta and then go through Place, which works out position and size, moves
 * the object and passes a changed rectangle on to the children. The object may also be moved
 * directly, so the position of the last placement is kept to tell how far it has gone since.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/screen.h"

namespace ui {

RectTransform& RectTransform::Of(engine::Object& object) { return GetOrAdd<RectTransform>(object); }

void RectTransform::Place(Vec2 anchoredPosition) {
  const Rect area = AnchorArea();
  _anchoredPosition = anchoredPosition;
  _localPosition = AnchorPoint(area) + anchoredPosition;
  _size = area.Size() + _sizeDelta;

  const Vec3 position(_localPosition, Owner().LocalPosition().z);
  if (position != Owner().LocalPosition()) Owner().SetLocalPosition(position);

  // Children depend on this rectangle in its own space, not on where it lies, so a mere move ends
  // here.
  if (std::exchange(_rectSeenByChildren, LocalRect()) == LocalRect()) return;
  for (const engine::Object& object : Owner().Children()) {
    // Reading the child's anchored position first keeps any move made directly on its object.
    if (auto* child = object.Get<RectTransform>()) child->Place(child->AnchoredPosition());
  }
}

Rect RectTransform::AnchorArea() const {
  const auto* parent = Owner().Parent() ? Owner().Parent()->Get<RectTransform>() : nullptr;
  // Without a parent rectangle the area is empty and at the origin, so the size is the size delta
  // and the anchored position is the local one.
  if (!parent) return {};
  const Rect rect = parent->LocalRect();
  const Vec2 corner = rect.Min() + _anchorMin * rect.Size();
  const Vec2 size = (_anchorMax - _anchorMin) * rect.Size();
  return {corner.x, corner.y, size.x, size.y};
}

Vec2 RectTransform::AnchorPoint(const Rect& anchorArea) const {
  return anchorArea.Min() + _pivot * anchorArea.Size();
}

Vec2 RectTransform::AnchoredPosition() const {
  // If it was placed at local x 30 with anchored x 10, and the object has since moved to 35, this
  // gives 15.
  return _anchoredPosition + (Vec2(Owner().LocalPosition()) - _localPosition);
}

void RectTransform::OnAttach() { Place(Owner().LocalPosition()); }

void RectTransform::OnParentChanged(bool keptWorldPlacement) {
  // If the object stayed put in the world, its new local position is turned back into an anchored
  // one. Otherwise the anchored position holds and the object moves with its new parent.
  Place(keptWorldPlacement ? Vec2(Owner().LocalPosition()) - AnchorPoint(AnchorArea())
                           : AnchoredPosition());
}

// Setting

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  _anchorMin = min;
  _anchorMax = max;
  // AnchoredPosition reads neither anchors nor pivot, so it still gives the value from before the
  // change.
  Place(AnchoredPosition());
}

void RectTransform::SetPivot(Vec2 pivot) {
  _pivot = pivot;
  Place(AnchoredPosition());
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
  _sizeDelta = _requestedSize = sizeDelta;
  Place(AnchoredPosition());
}

void RectTransform::SetAnchoredPosition(Vec2 position) { Place(position); }

// On an axis that stretches, the size holds until the parent's changes, as the difference is what
// is stored.
void RectTransform::SetSize(Vec2 size) { SetSizeDelta(size - AnchorArea().Size()); }

void RectTransform::Pin(Vec2 place, Vec2 offset) {
  _anchorMin = _anchorMax = _pivot = place;
  Place(offset);
}

void RectTransform::Stretch(Insets margin) {
  _anchorMin = Align::BottomLeft;
  _anchorMax = Align::TopRight;
  _sizeDelta = _requestedSize = -margin.Total();
  // In a parent 200 wide, margins of 10 and 30 give a size delta of -40 and, with a centred pivot,
  // an anchored x of 10 - 20 = -10.
  Place(Vec2(margin.left, margin.bottom) + _pivot * _sizeDelta);
}

// Layout

Vec2 RectTransform::RequestedSize() const {
  // On the other axes the anchor area has no length, so the requested delta is the size itself.
  return {Stretches(0) ? 0 : _requestedSize.x, Stretches(1) ? 0 : _requestedSize.y};
}

void RectTransform::Resize(Vec2 size) {
  if (size == _size) return;
  _sizeDelta = size - AnchorArea().Size();
  Place(AnchoredPosition());
}

void RectTransform::Cover(const Rect& area) {
  const Rect anchorArea = AnchorArea();
  _sizeDelta = area.Size() - anchorArea.Size();
  // The pivot's point in the area, measured from the anchor point.
  Place(area.Min() + _pivot * area.Size() - AnchorPoint(anchorArea));
}

// Other spaces

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  const auto corner = [this](Vec2 place) {
    return Owner().TransformPoint(Vec3((place - _pivot) * _size, 0));
  };
  return {corner(Align::BottomLeft), corner(Align::TopLeft), corner(Align::TopRight),
          corner(Align::BottomRight)};
}

Rect RectTransform::ScreenRect() const {
  const std::array<Vec3, 4> corners = WorldCorners();
  // The box can be taken in the world, since the way to the screen is just a shift.
  Vec3 min = corners[0];
  Vec3 max = corners[0];
  for (const Vec3& corner : corners) {
    min = glm::min(min, corner);
    max = glm::max(max, corner);
  }
  return Rect::FromCorners(WorldToScreen(min), WorldToScreen(max));
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
  return Owner().InverseTransformPoint(ScreenToWorld(screenPoint));
}

Vec2 WorldToScreen(Vec3 world) { return Vec2(world) + Vec2(engine::Screen::Size()) / 2.0f; }

Vec3 ScreenToWorld(Vec2 screenPoint) {
  return {screenPoint - Vec2(engine::Screen::Size()) / 2.0f, 0};
}

}  // namespace ui
