/*
 * Checks the mesh geometry that carries a deformation from a coarse control mesh to a finer one.
 * Affine maps are found for each triangle, limited, averaged at the vertices and optionally
 * smoothed, and CreateXYDeform then moves other vertices with them. Most tests use a unit square
 * with a flap whose tip is pulled outwards, so the expected stretch can be worked out by hand.
 */
#include "head/geo.h"

#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"

using QV::Geo;
using QV::Matrix2x3;
using test::IsNear;
using testing::ElementsAre;

namespace {

/// The unit square as two triangles, and a third that hangs on its right edge.
Geo SquareWithFlap() {
  Geo geo;
  geo.Verts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  geo.Tris = {0, 1, 2, 0, 2, 3, 1, 4, 2};
  geo.ForceUVs();
  return geo;
}

// Moves only the tip, so triangle 2 alone changes shape. From 2 to 6 its width grows from 1 to 5.
Geo WithFlapTipAt(float x) {
  Geo geo = SquareWithFlap();
  geo.Verts[4].x = x;
  return geo;
}

TEST(Geo, AffineTransformTakesOneTriangleOntoAnotherOrOnlyShiftsAFlatOne) {
  const std::array<Vec3, 3> from{{{1, 2, 0}, {4, 1, 0}, {2, 5, 0}}};
  const std::array<Vec3, 3> to{{{-3, 0, 0}, {1, 7, 0}, {0, -2, 0}}};
  const Matrix2x3 map = Geo::CalcAffineTransform(from[0], from[1], from[2], to[0], to[1], to[2]);
  for (int i = 0; i < 3; ++i) EXPECT_THAT(map.Transform(from[i]), IsNear(to[i]));

  // Two equal corners leave no area to solve for, so the map only shifts by to[0] - from[0], which
  // is (-4, -2).
  EXPECT_EQ(Geo::CalcAffineTransform(from[0], from[1], from[1], to[0], to[1], to[2]),
            (Matrix2x3{1, 0, 0, 1, -4, -2}));
}

TEST(Geo, FindsNeighboursAndRemovesTriangles) {
  Geo geo = SquareWithFlap();
  geo.CalcNeighbors();
  // Each triangle has three slots, one per edge, with -1 for an open edge. Slot 1 is the edge 1-2
  // of triangle 0: it borders triangle 2, where it is edge 2, as NEdges says.
  EXPECT_THAT(geo.NTris, ElementsAre(-1, 2, 1, 0, -1, -1, -1, -1, 0));
  EXPECT_THAT(geo.NEdges, ElementsAre(-1, 2, 0, 2, -1, -1, -1, -1, 1));
  EXPECT_EQ(geo.FindTri(2, 1, 4), 2);
  EXPECT_EQ(geo.FindTri(0, 1, 3), -1);

  geo.RemoveTrisReferencingVerts(std::array{3});
  EXPECT_THAT(geo.Tris, ElementsAre(0, 1, 2, 1, 4, 2));
}

TEST(Geo, ReportsAQuadThatIsNotTwoTriangles) {
  const test::LogCapture log;
  Geo geo = SquareWithFlap();
  // Four corners are stored for each triangle found in a quad. Quad 0 1 2 3 covers triangles 0 and
  // 1 and so appears twice, whereas 4 1 2 3 holds only triangle 2 and is logged.
  geo.AddTriQuads(std::array{0, 1, 2, 3}, std::array{4, 1, 2, 3, 0});
  EXPECT_THAT(geo.TriQuads, ElementsAre(0, 1, 2, 3, 0, 1, 2, 3, 4, 1, 2, 3));
  EXPECT_THAT(log.Failures(), ElementsAre("Quad 1 had 1 tris"));
}

TEST(Geo, VertexMapsAreLimitedAveragesThatSmoothingSpreads) {
  const Geo src = SquareWithFlap();
  const Geo dst = WithFlapTipAt(6);
  const Geo::AffineTransforms plain = Geo::CalcAffineTransforms(src, dst, 0, 3, false);
  // The triangle keeps its full stretch of 5, and the limit of 3 applies before averaging. Vertex
  // 1 therefore gets (1 + 3) / 2 = 2, and vertex 3, away from the flap, stays at 1.
  EXPECT_FLOAT_EQ(plain.mTriBase[2].m00, 5);
  EXPECT_FLOAT_EQ(plain.mVertSmooth[4].m00, 3);
  EXPECT_FLOAT_EQ(plain.mVertSmooth[1].m00, 2);
  EXPECT_FLOAT_EQ(plain.mVertSmooth[3].m00, 1);

  const Geo::AffineTransforms smooth = Geo::CalcAffineTransforms(src, dst, 2, 3, true);
  EXPECT_GT(smooth.mVertSmooth[3].m00, 1.1f);
  for (std::size_t v = 0; v < src.Verts.size(); ++v) {
    // Limits and smoothing change the stretch, but each map must still take its own vertex exactly
    // to its target.
    EXPECT_THAT(smooth.mVertSmooth[v].Transform(src.Verts[v]), IsNear(dst.Verts[v]));
  }
}

TEST(Geo, GhostTrianglesDriveInPlaceOfFlakyOnes) {
  Geo src = SquareWithFlap();
  src.AddFlakyTris(std::array{1, 2, 4});
  const Geo dst = WithFlapTipAt(6);
  // The flap is the only triangle at vertex 4, so without it nothing is left to average.
  EXPECT_EQ(Geo::CalcAffineTransforms(src, dst, 0, 9, false).mVertSmooth[4], Matrix2x3::zero());

  // The ghost triangle 0 4 3 widens from 2 to 6, hence the 3 at vertex 4. Vertex 0 is a corner of
  // it too but is not listed as driven, and so stays at 1.
  src.AddGhostTris(std::array{0, 4, 3}, std::array{4}, 1);
  const Geo::AffineTransforms maps = Geo::CalcAffineTransforms(src, dst, 0, 9, false);
  EXPECT_THAT(maps.areas, ElementsAre(1, 1, 0));
  EXPECT_FLOAT_EQ(maps.mVertSmooth[4].m00, 3);
  EXPECT_FLOAT_EQ(maps.mVertSmooth[0].m00, 1);
}

TEST(Geo, ADeformationFollowsTheControlMeshAndRefusesWhatItCannotReach) {
  Geo src = SquareWithFlap();
  const Geo dst = WithFlapTipAt(6);
  Geo fine;
  fine.Verts = {{0.5f, 0.5f, 0}, {1.5f, 0.25f, 0}};
  fine.ForceUVs();
  std::vector<Matrix2x3> offsets(2);
  fine.CreateXYDeform(src, dst, {.nDeformVerts = 2}, offsets);
  EXPECT_THAT(fine.Verts[0], IsNear(Vec3(0.5f, 0.5f, 0)));
  // This point lies in the flap, half a unit right of x = 1, and moves to 1 + 0.5 * 5 = 3.5.
  EXPECT_THAT(fine.Verts[1], IsNear(Vec3(3.5f, 0.25f, 0)));

  const Geo unmoved = fine;
  Geo bare = src;
  bare.Tris.clear();
  Geo shortDst = dst;
  shortDst.Verts.pop_back();
  // No triangles, meshes of different size, more vertices than exist, and too few offsets. All are
  // refused before a vertex is moved.
  const std::tuple<Geo*, const Geo*, int, std::size_t> refused[] = {
      {&bare, &dst, 2, 2}, {&src, &shortDst, 2, 2}, {&src, &dst, 3, 2}, {&src, &dst, 2, 1}};
  for (const auto& [from, to, count, room] : refused) {
    EXPECT_THROW(
        fine.CreateXYDeform(*from, *to, {.nDeformVerts = count}, std::span(offsets).first(room)),
        std::invalid_argument);
    EXPECT_EQ(fine.Verts, unmoved.Verts);
  }
}

TEST(Geo, PerspectiveEnlargesWhatIsNearAndCanBeUndone) {
  Geo geo;
  geo.Verts = {{1, 2, 5}, {1, 2, 10}};
  // Scales x and y by distance over depth: 10 / 5 doubles the first point, and at depth 10 nothing
  // changes. The removal below halves around x = 2, where the first point already lies, so only
  // its y shrinks.
  geo.ApplyPerspectiveDistance(10);
  EXPECT_THAT(geo.Verts, ElementsAre(Vec3(2, 4, 5), Vec3(1, 2, 10)));
  geo.RemovePerspectiveDistance(10, {2, 0, 0});
  EXPECT_THAT(geo.Verts, ElementsAre(Vec3(2, 2, 5), Vec3(1, 2, 10)));
}

}  // namespace
