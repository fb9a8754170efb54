#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/base/types.h"

namespace sculpt {

using Triangle = std::array<int, 3>;

/// The triangles over the points that have no other point within their circumcircle.
std::vector<Triangle> Delaunay(std::span<const Vec2> points);

}  // namespace sculpt
