// What can be seen and touched, and what changes that for a whole subtree.
#pragma once

#include <functional>

#include "platform/ui/rect_transform.h"

namespace ui {

class Painter;

/// Something that a canvas draws while it is active.
class Graphic : public Element {
 public:
  Color color{1};
  /// Whether its rectangle stops a touch, however transparent it is.
  bool catchesTouches = true;
  /// How far beyond the rectangle touches still count.
  float touchMargin = 0;

  /// Whether the screen point lies in the rectangle or its margin. Masks are not considered.
  bool Contains(Vec2 screenPoint) const;

  virtual void Paint(Painter& painter) const = 0;
};

/// Cuts the graphics on and below its object, and their touches, to its upright screen rectangle.
class Mask final : public Element {};

/// Fades the graphics on and below its object, or lets touches pass through them.
class Group final : public Element {
 public:
  float alpha = 1;
  bool catchesTouches = true;
};

/// What the masks and groups above a graphic come to.
struct Surroundings {
  Rect clip;  ///< In screen pixels.
  float alpha = 1;
  bool catchesTouches = true;
};

/// Visits the active graphics of the canvas on `root`, from back to front.
void VisitGraphics(const engine::Object& root,
                   const std::function<void(Graphic&, const Surroundings&)>& visit);

}  // namespace ui
