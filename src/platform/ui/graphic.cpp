/*
 * Walks the objects of a canvas and hands each active graphic to a visitor, together with the
 * clip, alpha and touch state that the masks and groups on and above it come to. That state is
 * passed down by value, so a mask or group affects its own subtree and not its siblings. Contains
 * tests a single graphic, without regard to that state.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"

namespace ui {
namespace {

using Visit = std::function<void(Graphic&, const Surroundings&)>;

/// In whole pixels, as the graphics device clips.
Rect Intersection(const Rect& a, const Rect& b) {
  const Vec2 min = glm::round(glm::max(a.Min(), b.Min()));
  const Vec2 max = glm::round(glm::min(a.Max(), b.Max()));
  // Keeps rectangles that do not meet from getting a negative size: 0 to 10 and 20 to 30 give an
  // empty one at 20.
  return Rect::FromCorners(min, glm::max(min, max));
}

/// Exact and quick for a final class, where a dynamic_cast that fails is slow.
template <class T>
const T* ActiveAs(const engine::Component& component) {
  const bool matches = component.IsActive() && typeid(component) == typeid(T);
  return matches ? static_cast<const T*>(&component) : nullptr;
}

void VisitSubtree(const engine::Object& object, Surroundings surroundings, bool isRoot,
                  const Visit& visit) {
  for (const engine::Component& component : object.Components()) {
    // A nested canvas is visited as a root of its own, so its subtree is left out here.
    if (ActiveAs<Canvas>(component) && !isRoot) return;
    if (const auto* mask = ActiveAs<Mask>(component)) {
      surroundings.clip = Intersection(surroundings.clip, mask->Transform().ScreenRect());
    } else if (const auto* group = ActiveAs<Group>(component)) {
      // Nested groups multiply: 0.5 inside 0.7 gives 0.35.
      surroundings.alpha *= group->alpha;
      surroundings.catchesTouches &= group->catchesTouches;
    }
  }
  // A second pass, so that masks and groups also affect graphics that come before them on the same
  // object.
  for (engine::Component& component : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(&component);
    if (graphic && graphic->IsActive()) visit(*graphic, surroundings);
  }
  // Children follow their parent and later siblings follow earlier ones, which puts them further
  // in front.
  for (const engine::Object& child : object.Children()) {
    if (child.IsActiveSelf()) VisitSubtree(child, surroundings, false, visit);
  }
}

}  // namespace

void VisitGraphics(const engine::Object& root, const Visit& visit) {
  VisitSubtree(root, {.clip = Rect::FromCorners({}, engine::Screen::Size())}, true, visit);
}

bool Graphic::Contains(Vec2 screenPoint) const {
  const Mat4& toWorld = Owner().LocalToWorld();
  const glm::mat2 axes(toWorld);
  // An object scaled to nothing has no inverse, and cannot be touched.
  if (glm::determinant(axes) == 0) return false;

  const Vec2 local = glm::inverse(axes) * Vec2(ScreenToWorld(screenPoint) - Vec3(toWorld[3]));
  const Rect rect = Transform().LocalRect();
  // A rectangle of negative size has its corners swapped, so they are sorted before the margin
  // widens it.
  return Rect::FromCorners(glm::min(rect.Min(), rect.Max()) - touchMargin,
                           glm::max(rect.Min(), rect.Max()) + touchMargin)
      .Contains(local);
}

}  // namespace ui
