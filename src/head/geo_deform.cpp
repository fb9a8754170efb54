// The deformation of one mesh by the movement of another.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "head/geo.h"

namespace QV {
namespace {

using Triangle = std::array<int, 3>;

Triangle TriangleAt(const Geo& geo, int tri) {
  return {geo.Tris[3 * tri], geo.Tris[3 * tri + 1], geo.Tris[3 * tri + 2]};
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Depth is ignored, so a triangle seen edge-on weighs nothing, and the absolute value makes the
// winding irrelevant. Corners at (0, 0), (4, 0) and (0, 3) give 12.
float DoubleArea(const Geo& geo, Triangle corners) {
  const auto [a, b, c] = corners;
  return std::abs(Cross(geo.Verts[b] - geo.Verts[a], geo.Verts[c] - geo.Verts[a]));
}

Matrix2x3 PositionMap(const Geo& src, const Geo& dst, Triangle corners) {
  const auto [a, b, c] = corners;
  return Geo::CalcAffineTransform(src.Verts[a], src.Verts[b], src.Verts[c],  //
                                  dst.Verts[a], dst.Verts[b], dst.Verts[c]);
}

Matrix2x3 UVMap(const Geo& src, const Geo& dst, Triangle corners) {
  const auto [a, b, c] = corners;
  // The UVs stand in as positions with no depth, so the same solution yields a map from the
  // source's x and y straight to the UVs.
  return Geo::CalcAffineTransform(src.Verts[a], src.Verts[b], src.Verts[c],  //
                                  {dst.UVs[a], 0}, {dst.UVs[b], 0}, {dst.UVs[c], 0});
}

void LimitLength(float& x, float& y, float limit) {
  const float squared = x * x + y * y;
  // A zero vector returns here, before the division by its length. With a limit of 2, (3, 4) has
  // length 5 and shrinks by 0.4 to (1.2, 1.6).
  if (squared <= limit * limit) return;
  const float factor = limit / std::sqrt(squared);
  x *= factor;
  y *= factor;
}

// Limits the two pairs separately and leaves the translation alone, so a shortened map no longer
// takes its triangle exactly to the goal.
Matrix2x3 LimitStretch(Matrix2x3 map, float limit) {
  LimitLength(map.m00, map.m10, limit);
  LimitLength(map.m01, map.m11, limit);
  return map;
}

/// Chooses the translation that takes `from` to `to`.
void Anchor(Matrix2x3& map, Vec3 from, Vec3 to) {
  const Vec3 shift = to - map.TransformNoTranslate(from);
  map.m20 = shift.x;
  map.m21 = shift.y;
}

/// A weighted sum of maps, on its way to their average.
struct MapSum {
  Matrix2x3 sum;
  float weight = 0;

  MapSum operator+(const MapSum& other) const { return {sum + other.sum, weight + other.weight}; }
  MapSum operator*(float factor) const { return {sum * factor, weight * factor}; }
  // Weight is 0 where a vertex has met only flaky triangles or ones without area; the sum is then
  // returned undivided.
  Matrix2x3 Average() const { return weight != 0 ? sum / weight : sum; }
};

void AddTo(std::vector<MapSum>& sums, std::span<const int> verts, const MapSum& term) {
  for (const int vert : verts) sums[vert] = sums[vert] + term;
}

/// Both halves of a quad drive all its corners, so that its diagonal makes no difference.
std::span<const int> DrivenVerts(const Geo& src, int tri) {
  const bool inQuad = !src.TriQuads.empty() && src.TriQuads[4 * tri] >= 0;
  return inQuad ? std::span(src.TriQuads).subspan(4 * tri, 4)
                : std::span(src.Tris).subspan(3 * tri, 3);
}

// Each triangle gives all its corners the total of their three sums. A vertex amid six triangles
// thus takes its own sum six times and each neighbour's twice. Flaky triangles pass sums on too,
// so a vertex that only they touch can still get a map from its neighbours. Writing to a new array
// keeps a pass from reading its own results.
std::vector<MapSum> SpreadToNeighbours(const Geo& src, const std::vector<MapSum>& sums) {
  std::vector<MapSum> spread(sums.size());
  for (int tri = 0; tri < src.TriCount(); ++tri) {
    const Triangle corners = TriangleAt(src, tri);
    AddTo(spread, corners, sums[corners[0]] + sums[corners[1]] + sums[corners[2]]);
  }

  // Left alone, the sums would grow some twenty-fold with each pass.
  const float total = std::accumulate(spread.begin(), spread.end(), MapSum()).weight;
  if (total == 0) return spread;
  // Brings the mean weight back to 1: 100 vertices with a total of 1800 are scaled by 1/18. Map
  // and weight shrink alike, so no average changes.
  for (MapSum& sum : spread) sum = sum * (static_cast<float>(spread.size()) / total);
  return spread;
}

}  // namespace

void Geo::CreateXYDeform(Geo& src, const Geo& dst, const XYDeform& how,
                         std::span<Matrix2x3> mDeformOffset) {
  const std::size_t end = static_cast<std::size_t>(how.deformStartVert) + how.nDeformVerts;
  // The signs are tested before the end is compared, as a negative number would wrap round in the
  // unsigned sum. Starting at 100 with 50 vertices, all three arrays need 150 entries.
  if (src.Tris.empty() || how.deformStartVert < 0 || how.nDeformVerts < 0 ||
      end > std::min({Verts.size(), UVs.size(), mDeformOffset.size()})) {
    throw std::invalid_argument("A deformation needs source triangles and room for its vertices");
  }
  // The neighbours are kept in the source, and depend on its triangles alone, so later
  // deformations by the same source reuse them whatever the positions.
  if (src.NTris.empty()) src.CalcNeighbors();
  const AffineTransforms maps =
      CalcAffineTransforms(src, dst, how.smoothPasses, how.maxOffsetScale, how.anchorSmooth);
  const zq::ControlMesh control{.srcTris = src.Tris,
                                .srcNTris = src.NTris,
                                .srcVerts = src.Verts,
                                .dstVerts = dst.Verts,
                                .mTriBase = maps.mTriBase,
                                .mTriUVBase = maps.mTriUVBase,
                                .mVertSmooth = maps.mVertSmooth,
                                .areas = maps.areas,
                                .forceVerts = src.ForceVerts};
  zq::CreateXYDeformNC(control, how.smoothPos, how.averaging,
                       {Verts, UVs, mDeformOffset, how.deformStartVert, how.nDeformVerts});
}

Geo::AffineTransforms Geo::CalcAffineTransforms(const Geo& src, const Geo& dst, int smoothPasses,
                                                float maxOffsetScale, bool anchor) {
  // The destination is read with the source's indices. It may have more vertices, but not fewer.
  if (dst.Verts.size() < src.Verts.size() || dst.UVs.size() < src.Verts.size()) {
    throw std::invalid_argument("The destination lacks vertices of the source");
  }
  AffineTransforms maps;
  std::vector<MapSum> sums(src.Verts.size());
  for (int tri = 0; tri < src.TriCount(); ++tri) {
    const Triangle corners = TriangleAt(src, tri);
    const Matrix2x3 map = PositionMap(src, dst, corners);
    const bool isFlaky = !src.FlakyTris.empty() && src.FlakyTris[tri];
    // A flaky triangle keeps its place in every array, so that they stay parallel to Tris, but its
    // zero area gives it no say in the averages.
    const float area = isFlaky ? 0 : DoubleArea(src, corners);
    maps.mTriBase.push_back(map);
    maps.mTriUVBase.push_back(UVMap(src, dst, corners));
    maps.areas.push_back(area);
    // Only the share in the vertex averages is limited; the triangle's own map, stored above,
    // keeps its full stretch.
    AddTo(sums, DrivenVerts(src, tri), {LimitStretch(map, maxOffsetScale) * area, area});
  }
  // Ghosts add to the averages alone and get no entry among the triangles' maps. With a weight of
  // 0.25, one of double area 12 counts as 3. They come before the smoothing, so their pull spreads
  // as well.
  for (const GhostTri& ghost : src.GhostTris) {
    const Triangle corners{ghost.v0, ghost.v1, ghost.v2};
    const Matrix2x3 map = LimitStretch(PositionMap(src, dst, corners), maxOffsetScale);
    const float weight = ghost.weight * DoubleArea(src, corners);
    AddTo(sums, ghost.targetVerts, {map * weight, weight});
  }

  for (int pass = 0; pass < smoothPasses; ++pass) sums = SpreadToNeighbours(src, sums);

  for (std::size_t vert = 0; vert < sums.size(); ++vert) {
    Matrix2x3& map = maps.mVertSmooth.emplace_back(sums[vert].Average());
    // This must come last, because limiting, averaging and smoothing each shift where the map
    // takes the vertex.
    if (anchor) Anchor(map, src.Verts[vert], dst.Verts[vert]);
  }
  return maps;
}

// Solves for the linear part from two edges of each triangle, then shifts corner a onto its goal.
// Taking (0, 0), (2, 0), (0, 2) to (1, 1), (5, 1), (1, 3) doubles x, keeps y and shifts by (1, 1).
Matrix2x3 Geo::CalcAffineTransform(Vec3 a0, Vec3 b0, Vec3 c0, Vec3 a1, Vec3 b1, Vec3 c1) {
  const glm::mat2 from(Vec2(b0 - a0), Vec2(c0 - a0));
  const glm::mat2 to(Vec2(b1 - a1), Vec2(c1 - a1));
  // A source triangle without area has no inverse, so the identity takes its place and only the
  // shift of corner a remains.
  const glm::mat2 linear = glm::determinant(from) != 0 ? to * glm::inverse(from) : glm::mat2(1);
  Matrix2x3 map{linear[0].x, linear[0].y, linear[1].x, linear[1].y};
  Anchor(map, a0, a1);
  return map;
}

}  // namespace QV
