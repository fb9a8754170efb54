#include "platform/ui/line.h"

#include "platform/base/maths.h"
#include "platform/ui/painter.h"

namespace ui {
namespace {

/// How many times its width a line may stick out at a sharp bend.
constexpr float MitreLimit = 2;

Vec2 LeftOf(Vec2 from, Vec2 to) { return Normalized(Vec2(from.y - to.y, to.x - from.x)); }

/// From a point of the path to the left edge of a ribbon that is 2 wide.
Vec2 Mitre(const std::vector<Vec2>& path, std::size_t i) {
  const Vec2 before = LeftOf(path[i > 0 ? i - 1 : i], path[i]);
  const Vec2 after = LeftOf(path[i], path[std::min(i + 1, path.size() - 1)]);
  const Vec2 between = Normalized(before + after);
  return between / std::max({glm::dot(between, before), glm::dot(between, after), 1 / MitreLimit});
}

}  // namespace

void Line::Paint(Painter& painter) const {
  std::vector<Vec2> path;
  std::vector<std::size_t> from;  // The point that each of the path's comes from.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 pixel =
        inWorldSpace ? WorldToScreen({points[i], 0}) : painter.Where().ToScreen(points[i]);
    if (!path.empty() && NearlyEqual(path.back(), pixel)) continue;
    path.push_back(pixel);
    from.push_back(i);
  }

  const bool ownColors = colors.size() == points.size();
  const bool ownWidths = widths.size() == points.size();
  const float toPixels = painter.Where().Scale().x / 2;
  const auto halfWidthAt = [&](std::size_t i) {
    return (ownWidths ? widths[from[i]] : width) * toPixels;
  };
  const auto colorAt = [&](std::size_t i) { return ownColors ? colors[from[i]] * color : color; };
  for (std::size_t i = 1; i < path.size(); ++i) {
    // The smooth edge is measured in the stretch's middle width, and each end keeps its own.
    const float halfWidth = (halfWidthAt(i - 1) + halfWidthAt(i)) / 2;
    const Brush brush{.color = (colorAt(i - 1) + colorAt(i)) / 2.0f,
                      .box = {.halfSize = {RoundedBox::Endless, halfWidth}}};
    const auto edge = [&](std::size_t at, float side) {
      const float reach = halfWidthAt(at) + 1;  // With room for the smooth edge.
      return Corner{.position = path[at] + Mitre(path, at) * side * reach,
                    .inBox = {0, side * (halfWidth + 1)}};
    };
    painter.Polygon(std::array{edge(i - 1, 1), edge(i, 1), edge(i, -1), edge(i - 1, -1)}, brush);
  }
}

}  // namespace ui
