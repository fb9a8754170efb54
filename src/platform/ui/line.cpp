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
  for (const Vec2& point : points) {
    const Vec2 pixel = inWorldSpace ? WorldToScreen({point, 0}) : painter.Where().ToScreen(point);
    if (path.empty() || !NearlyEqual(path.back(), pixel)) path.push_back(pixel);
  }

  const float halfWidth = width * painter.Where().Scale().x / 2;
  const float reach = halfWidth + 1;  // With room for the smooth edge.
  const Brush brush{.color = color, .box = {.halfSize = {RoundedBox::Endless, halfWidth}}};
  const auto edge = [&](std::size_t i, float side) {
    return Corner{.position = path[i] + Mitre(path, i) * side * reach, .inBox = {0, side * reach}};
  };
  for (std::size_t i = 1; i < path.size(); ++i) {
    painter.Polygon(std::array{edge(i - 1, 1), edge(i, 1), edge(i, -1), edge(i - 1, -1)}, brush);
  }
}

}  // namespace ui
