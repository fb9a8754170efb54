#pragma once

#include <vector>

#include "platform/ui/graphic.h"

namespace ui {

/// A smooth line through points. It catches no touches.
class Line final : public Graphic {
 public:
  Line() { catchesTouches = false; }

  std::vector<Vec2> points;
  /// Whether the points are in the UI's world, and not in the object's own space.
  bool inWorldSpace = false;
  float width = 2;  ///< In the object's units either way.
  /// If one a point: each point's own colour, under the graphic's, and its own width. A stretch
  /// between two points blends theirs.
  std::vector<Color> colors;
  std::vector<float> widths;

  void Paint(Painter& painter) const override;
};

}  // namespace ui
