/*
 * Carries a fine mesh along as a coarse control mesh goes from its source shape to its
 * destination. Each fine vertex is tied to a forced triangle, to the triangle around it or,
 * outside the mesh, to the whole border, and moves by the maps blended there. Vertices near an
 * anchor can also be drawn towards one stiff motion. Positions are overwritten in place, so they
 * must be undeformed on entry, and the UVs are derived from the final ones.
 */
#include "platform/zqplugins/xy_deform.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/zqplugins/plane_geometry.h"

namespace zq {
namespace {

using QV::Matrix2x3;

/// Rounding may leave a vertex on an edge this far outside both of its triangles.
constexpr float EdgeTolerance = 1e-4f;

/// The spot of the control mesh that a fine vertex hangs from.
struct Hold {
  int tri = 0;
  Vec3 shares;  ///< Of the triangle's corners.
};

/// Where a fine vertex goes.
struct Placement {
  Vec3 position;
  Matrix2x3 offsetMap;
};

// Finds where single points go. It only reads the control mesh, which it refers to and which must
// outlive it.
class Deformer {
 public:
  Deformer(const ControlMesh& control, bool smoothPos) : _control(control), _smoothPos(smoothPos) {
    for (int edge = 0; edge < std::ssize(control.srcNTris); ++edge) {
      // A negative neighbour marks an edge with a triangle on one side only. Edge 7 is edge 1 of
      // triangle 2.
      if (control.srcNTris[edge] < 0) _borderEdges.push_back(edge);
    }
  }

  Placement Place(int vert, Vec3 point) const {
    if (const int forced = ForcedTriangle(vert); forced >= 0) {
      // A forced vertex stays with its triangle even when it lies in another one, and ignores
      // smoothPos.
      return FollowExactly(NearestOnTriangle(forced, point), point);
    }
    const auto hold = Containing(point);
    return hold ? Follow(*hold, point) : FollowBorder(point);
  }

  int ForcedTriangle(int vert) const {
    return _control.forceVerts.empty() ? -1 : _control.forceVerts[vert];
  }

 private:
  Vec2 Corner(int tri, int corner) const {
    // The wrap lets edge 2 run from corner 2 back to corner 0.
    return _control.srcVerts[_control.srcTris[3 * tri + corner % 3]];
  }

  template <class T>
  T Interpolate(std::span<const T> values, const Hold& hold) const {
    const int* corners = &_control.srcTris[3 * hold.tri];
    return values[corners[0]] * hold.shares.x + values[corners[1]] * hold.shares.y +
           values[corners[2]] * hold.shares.z;
  }

  std::optional<Hold> Containing(Vec2 point) const {
    for (int tri = 0; tri < std::ssize(_control.srcTris) / 3; ++tri) {
      const Vec3 shares = Barycentric(point, Corner(tri, 0), Corner(tri, 1), Corner(tri, 2));
      // The first match wins, so a point on a shared edge goes to the triangle with the lower
      // number.
      if (SmallestOf(shares) >= -EdgeTolerance) return Hold{tri, shares};
    }
    return std::nullopt;
  }

  Hold NearestOnEdge(int tri, int edge, Vec2 point) const {
    const float along = NearestAlong(point, Corner(tri, edge), Corner(tri, edge + 1));
    Hold hold{tri, Vec3(0)};
    // A quarter of the way along edge 2, corner 2 gets 0.75, corner 0 gets 0.25 and corner 1
    // nothing.
    hold.shares[edge] = 1 - along;
    hold.shares[(edge + 1) % 3] = along;
    return hold;
  }

  float Distance(const Hold& hold, Vec2 point) const {
    return glm::distance(Vec2(Interpolate(_control.srcVerts, hold)), point);
  }

  Hold NearestOnTriangle(int tri, Vec2 point) const {
    const Vec3 shares = Barycentric(point, Corner(tri, 0), Corner(tri, 1), Corner(tri, 2));
    // No tolerance is needed here, as a point just outside moves to the nearest edge.
    if (SmallestOf(shares) >= 0) return {tri, shares};
    const std::array edges{NearestOnEdge(tri, 0, point), NearestOnEdge(tri, 1, point),
                           NearestOnEdge(tri, 2, point)};
    return std::ranges::min(edges, {}, [&](const Hold& hold) { return Distance(hold, point); });
  }

  /// The hold goes where its triangle goes, and the way from there to the point is bent smoothly.
  Placement FollowExactly(const Hold& hold, Vec3 point) const {
    const Matrix2x3 smooth = Interpolate(_control.mVertSmooth, hold);
    // Within the triangle, x and y of this are about 0 and the point keeps to its hold; outside,
    // it is the way left from the edge to the point.
    const Vec3 reach = point - Interpolate(_control.srcVerts, hold);
    return {Interpolate(_control.dstVerts, hold) + smooth.TransformNoTranslate(reach), smooth};
  }

  Placement Follow(const Hold& hold, Vec3 point) const {
    Placement placed = FollowExactly(hold, point);
    // The blended map moves the point as a whole, so it need not land on the destination triangle.
    // The offset map is the same either way.
    if (_smoothPos) placed.position = placed.offsetMap.Transform(point);
    return placed;
  }

  /// Every edge of the border pulls, the nearest by far the most.
  Placement FollowBorder(Vec3 point) const {
    Placement sum;
    float total = 0;
    for (const int edge : _borderEdges) {
      const Hold hold = NearestOnEdge(edge / 3, edge % 3, point);
      // At distances 1 and 2 the weights are about 1 and 1/8, so the nearer edge gets 8/9 of the
      // say. The tolerance keeps the weight finite on the edge itself, where it is so large that
      // the result joins up with the inside.
      const float weight = std::pow(Distance(hold, point) + EdgeTolerance, -3.0f);
      const Placement pulled = Follow(hold, point);
      sum.position += pulled.position * weight;
      sum.offsetMap = sum.offsetMap + pulled.offsetMap * weight;
      total += weight;
    }
    // Relies on at least one border edge for a total above 0.
    return {sum.position / total, sum.offsetMap / total};
  }

  const ControlMesh& _control;
  bool _smoothPos;
  std::vector<int> _borderEdges;  ///< Each as three times its triangle, plus its number there.
};

/// The map from the destination's positions to its UVs, which is the same all over a photo. The
/// largest triangle knows it best.
Matrix2x3 PositionToUv(const ControlMesh& control) {
  // The index of the largest area, which also picks the triangle's two maps below.
  const auto largest = std::ranges::max_element(control.areas) - control.areas.begin();
  const auto matrix = [](const Matrix2x3& m) {
    return glm::mat3(m.m00, m.m01, 0, m.m10, m.m11, 0, m.m20, m.m21, 1);
  };
  const glm::mat3 toPosition = matrix(control.mTriBase[largest]);
  if (glm::determinant(toPosition) == 0) return control.mTriUVBase[largest];
  // Goes back from position to the triangle's own coordinates, then on to UVs. If those
  // coordinates are doubled in position and halved in UV, the map scales by 0.25. A flat triangle
  // has no inverse, hence the test before.
  const glm::mat3 m = matrix(control.mTriUVBase[largest]) * glm::inverse(toPosition);
  return {m[0].x, m[0].y, m[1].x, m[1].y, m[2].x, m[2].y};
}

/// The root of the mean squared distance of some points from their centre.
float Spread(std::span<const Vec3> verts, std::span<const int> chosen) {
  Vec2 centre(0);
  for (const int vert : chosen) centre += Vec2(verts[vert]) / static_cast<float>(chosen.size());
  float sum = 0;
  for (const int vert : chosen) sum += std::pow(glm::distance(Vec2(verts[vert]), centre), 2.0f);
  return std::sqrt(sum / chosen.size());
}

/// The map that moves the stiff piece. It is held where `anchor` is seen on the control mesh.
Matrix2x3 PieceMap(const ControlMesh& control, const DeformAveraging& how, Vec3 anchor) {
  const auto direction = [&](std::span<const Vec3> verts) {
    const Vec3 line = verts[how.avgPosOrientVert2] - verts[how.avgPosOrientVert1];
    return std::atan2(line.y, line.x);
  };
  // The difference may be off by a full turn, which sine and cosine do not notice: from 170 to
  // -170 degrees gives -340, the same as 20.
  const float angle = direction(control.dstVerts) - direction(control.srcVerts);
  // Spread ignores shift and turn, so the ratio is pure growth: from 2 to 3 gives 1.5. The chosen
  // source points must not all coincide.
  const float growth = Spread(control.dstVerts, how.orientVertIndices) /
                       Spread(control.srcVerts, how.orientVertIndices);
  const float scale = Lerp(growth, how.avgPosFixedScale, how.avgPosFixedScaleBlend);
  const float height = scale / how.avgPosAspectRatio;
  // Scales along the source's x and y first and turns after, so the aspect ratio does not skew the
  // piece.
  Matrix2x3 map{scale * std::cos(angle), scale * std::sin(angle), -height * std::sin(angle),
                height * std::cos(angle)};

  // Without smoothing, so that the anchor's goal lies on the control mesh itself.
  const Vec3 goal = Deformer(control, false).Place(how.averagePosAnchorVert, anchor).position;
  // If the turn and scale take the anchor to (12, 0) and its goal is (15, 3), the shift is (3, 3).
  const Vec3 shift = goal - map.Transform(anchor);
  map.m20 = shift.x + how.avgPosXOffset;
  map.m21 = shift.y + how.avgPosYOffset;
  return map;
}

}  // namespace

void CreateXYDeformNC(const ControlMesh& control, bool smoothPos, const DeformAveraging& averaging,
                      const DeformedMesh& mesh) {
  const Deformer deformer(control, smoothPos);
  const Matrix2x3 toUv = PositionToUv(control);
  const bool isPiece = averaging.averagePosAnchorVert >= 0;
  // Copied before the loop, which may overwrite this very vertex while others still measure their
  // distance from it.
  const Vec3 anchor = isPiece ? mesh.Verts[averaging.averagePosAnchorVert] : Vec3(0);
  const Matrix2x3 piece = isPiece ? PieceMap(control, averaging, anchor) : Matrix2x3::identity();

  for (int vert = mesh.deformStartVert; vert < mesh.deformStartVert + mesh.nDeformVerts; ++vert) {
    const Vec3 point = mesh.Verts[vert];
    Placement placed = deformer.Place(vert, point);
    if (isPiece && deformer.ForcedTriangle(vert) < 0) {
      const float radius = averaging.avgPosDistFalloffRadius;
      // Full within the radius and none beyond twice that: with a radius of 3 and averagePos 0.8,
      // a vertex 4.5 away goes 0.4 of the way to the piece.
      const float nearness = Ramp(2 * radius, radius, glm::distance(Vec2(point), Vec2(anchor)));
      placed.position =
          Lerp(placed.position, piece.Transform(point), averaging.averagePos * nearness);
      // Unlike the position, the map is mixed by the same share at every distance.
      placed.offsetMap =
          placed.offsetMap * (1 - averaging.averageOffset) + piece * averaging.averageOffset;
    }
    mesh.Verts[vert] = placed.position;
    mesh.UVs[vert] = toUv.Transform(placed.position);
    mesh.mDeformOffset[vert] = placed.offsetMap;
  }
}

}  // namespace zq
