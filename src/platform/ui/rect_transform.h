// The rectangles that everything in the UI stands on. Main thread only, like all of the toolkit.
#pragma once

#include <array>

#include "platform/engine/object.h"

namespace ui {

/// Places in a rectangle, as fractions of its size. They serve as anchors, pivots and alignments.
namespace Align {
// clang-format off
inline constexpr Vec2 TopLeft{0, 1},    Top{0.5f, 1},       TopRight{1, 1};
inline constexpr Vec2 Left{0, 0.5f},    Center{0.5f, 0.5f}, Right{1, 0.5f};
inline constexpr Vec2 BottomLeft{0, 0}, Bottom{0.5f, 0},    BottomRight{1, 0};
// clang-format on
}  // namespace Align

/// Distances from the sides of a rectangle, inwards.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;

  static constexpr Insets All(float distance) { return {distance, distance, distance, distance}; }
  static constexpr Insets Symmetric(float x, float y) { return {x, y, x, y}; }

  Vec2 Total() const { return {left + right, top + bottom}; }
  Rect Shrink(const Rect& rect) const {
    return Rect::FromCorners(rect.Min() + Vec2(left, bottom), rect.Max() - Vec2(right, top));
  }

  bool operator==(const Insets&) const = default;
};

/// Gives an object a rectangle that hangs on its parent's. Lengths are in canvas units, y up.
///
/// The two anchors are fractions of the parent's rectangle. The size is the distance between them
/// plus the size delta. The pivot is the point of the rectangle that lies at the object's position;
/// the anchored position is its distance from the same fraction of the way between the anchors.
/// So the anchored position and the object's local position are two views of one thing: set either.
/// Every change reaches the descendants at once.
///
/// A new one is anchored and pivoted at the centre, with size 0, which layout takes for "as large
/// as my content" (see layout.h).
class RectTransform final : public engine::Component {
 public:
  /// The object's rectangle, which is added if it has none.
  static RectTransform& Of(engine::Object& object);

  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  Vec2 AnchoredPosition() const;

  /// Each of these five leaves the other values as they are, so the rectangle may move.
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 pivot);
  void SetSizeDelta(Vec2 sizeDelta);
  void SetAnchoredPosition(Vec2 position);
  /// Sets the size delta that gives this size.
  void SetSize(Vec2 size);

  /// Puts both anchors and the pivot at `place`, and the rectangle `offset` away from there.
  void Pin(Vec2 place, Vec2 offset = {});
  /// Makes it fill its parent, up to a margin.
  void Stretch(Insets margin = {});

  Vec2 Size() const { return _size; }
  float Width() const { return _size.x; }
  float Height() const { return _size.y; }
  /// In the object's own space, where the pivot is the origin.
  Rect LocalRect() const { return Rect::FromCorners(-_pivot * _size, (1.0f - _pivot) * _size); }
  /// Bottom left, top left, top right, bottom right.
  std::array<Vec3, 4> WorldCorners() const;
  /// The upright box around the corners, in screen pixels.
  Rect ScreenRect() const;
  /// A screen point in the object's own space.
  Vec2 ScreenToLocal(Vec2 screenPoint) const;

  // For layout

  /// In a row or column: its share of the spare length, in place of a length of its own.
  float grow = 0;
  /// In a row or column: it stays where its anchors put it.
  bool floats = false;

  /// The size that was last set, whatever layout made of it; 0 on an axis that stretches.
  Vec2 RequestedSize() const;
  bool Stretches(int axis) const { return _anchorMin[axis] != _anchorMax[axis]; }
  /// Takes this size without changing the requested one.
  void Resize(Vec2 size);
  /// Likewise covers `area`, which is in the parent's space.
  void Cover(const Rect& area);

 protected:
  void OnAttach() override;
  void OnParentChanged(bool keptWorldPlacement) override;

 private:
  Rect AnchorArea() const;
  Vec2 AnchorPoint(const Rect& anchorArea) const;
  void Place(Vec2 anchoredPosition);

  Vec2 _anchorMin = Align::Center;
  Vec2 _anchorMax = Align::Center;
  Vec2 _pivot = Align::Center;
  Vec2 _sizeDelta;
  Vec2 _requestedSize;

  // As of the last placement. The object may have been moved since.
  Vec2 _anchoredPosition;
  Vec2 _localPosition;
  Vec2 _size;
  Rect _rectSeenByChildren;
};

/// The base of the components that need a rectangle. It adds one to an object that has none.
class Element : public engine::Component {
 public:
  RectTransform& Transform() const { return *_transform; }

 protected:
  void OnAttach() override { _transform = RectTransform::Of(Owner()); }

 private:
  engine::Ref<RectTransform> _transform;
};

/// The UI's world has one unit a pixel and its origin at the centre of the screen.
Vec2 WorldToScreen(Vec3 world);
Vec3 ScreenToWorld(Vec2 screenPoint);

/// The object's `T`, which is added if it has none.
template <class T>
T& GetOrAdd(engine::Object& object) {
  T* component = object.Get<T>();
  return component ? *component : object.Add<T>();
}

}  // namespace ui
