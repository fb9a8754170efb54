// Each point in turn replaces the triangles whose circle it lies in with a fan around itself.
#include "tools/head-asset/delaunay.h"

#include <algorithm>
#include <set>

namespace sculpt {
namespace {

using Point = glm::dvec2;

/// For a triangle whose corners run anticlockwise.
bool InCircumcircle(std::span<const Point> points, const Triangle& triangle, Point point) {
  glm::dmat3 lifted;
  for (int corner = 0; corner < 3; ++corner) {
    const Point away = points[triangle[corner]] - point;
    lifted[corner] = {away, glm::dot(away, away)};
  }
  return glm::determinant(lifted) > 0;
}

void Insert(std::span<const Point> points, int added, std::vector<Triangle>& triangles) {
  std::set<std::pair<int, int>> rim;
  std::erase_if(triangles, [&](const Triangle& triangle) {
    if (!InCircumcircle(points, triangle, points[added])) return false;
    for (int corner = 0; corner < 3; ++corner) {
      const int from = triangle[corner], to = triangle[(corner + 1) % 3];
      if (!rim.erase({to, from})) rim.insert({from, to});
    }
    return true;
  });
  for (const auto& [from, to] : rim) triangles.push_back({from, to, added});
}

}  // namespace

std::vector<Triangle> Delaunay(std::span<const Vec2> points) {
  constexpr double Far = 1000;
  const int count = static_cast<int>(points.size());

  // A slight shear settles the ties among mirrored points.
  std::vector<Point> all;
  for (const Vec2& point : points) all.emplace_back(point.x + 1e-4 * point.y, point.y);
  all.insert(all.end(), {{-Far, -Far}, {Far, -Far}, {0, Far}});

  std::vector<Triangle> triangles{{count, count + 1, count + 2}};
  for (int point = 0; point < count; ++point) Insert(all, point, triangles);
  std::erase_if(triangles, [&](const Triangle& t) { return std::ranges::max(t) >= count; });
  return triangles;
}

}  // namespace sculpt
