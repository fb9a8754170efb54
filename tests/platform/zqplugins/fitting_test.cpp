/*
 * Checks two pieces of geometry against answers worked out by hand. The first test projects a
 * model of a face with a known turn, scale and distance, and expects the fit to recover them from
 * a rough estimate. The others carry points along with a square of two triangles whose corner is
 * pulled out, through a fixture that hands over the same mesh each time.
 */
#include "platform/base/maths.h"
#include "platform/zqplugins/orient_fit.h"
#include "platform/zqplugins/xy_deform.h"
#include "tests/support/matchers.h"

namespace zq {
namespace {

using QV::Matrix2x3;
using test::IsNear;

TEST(OrientFit, FindsTheTurnOfAFaceWhereverItIsInThePicture) {
  std::vector<Vec3> model{{0, -11.6f, 0.2f}, {0, -4.8f, 1.8f}, {0, -3.4f, 2.7f}, {0, 0.3f, 1}};
  for (const Vec3& point : {Vec3(1.8f, 0, 0), {4.5f, 0, -0.6f}, {7, 0, -4.2f}, {5.6f, -7, -3.7f}}) {
    // Each point off the middle is added with its mirror image, which gives 4 + 2 * 4 = 12 points.
    model.insert(model.end(), {point, point * Vec3(-1, 1, 1)});
  }
  constexpr float Scale = 0.05f, Distance = 70 * Scale;
  for (const Vec3& degrees : {Vec3(0, 0, 0), {8, -35, 20}, {-10, 25, -170}}) {
    const Quat turn = AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1}) *
                      AngleAxis(degrees.y, {0, 1, 0});
    std::vector<Vec2> image;
    for (const Vec3& point : model) {
      const Vec3 world = turn * point * Scale;
      // Perspective from a camera on the z axis: with a distance of 3.5, a point at z = 0.1 is
      // enlarged by 3.5 / 3.4, about 1.03. The shift stands for a face away from the middle.
      image.push_back(Vec2(world) * Distance / (Distance - world.z) + Vec2(0.4f, -0.3f));
    }

    // The start is wrong on purpose: scale 0.06 for 0.05, distance 2.1 for 3.5, roll 6 degrees
    // off, and no pitch or yaw at all.
    const Orientation estimate{Vec3(0.06f), {0, 0, glm::radians(degrees.z + 6)}, 35 * 0.06f};
    const Orientation found = FitOrientToPoints(image, model, estimate, {150, 1e-5f, 0.75f, 2});
    EXPECT_THAT(glm::degrees(found.vRot), IsNear(degrees, 3));
    EXPECT_THAT(found.vScale, IsNear(Vec3(Scale), 0.002f));
    EXPECT_LE(found.distance / found.vScale.z, 70.01f);
  }
}

/// A square of two triangles, of which one corner is pulled out and forwards.
class XYDeform : public testing::Test {
 protected:
  void Deform(std::vector<Vec3> points, const DeformAveraging& averaging = {}) {
    verts = std::move(points);
    uvs.resize(verts.size());
    offsetMaps.resize(verts.size());
    CreateXYDeformNC({tris, neighbours, square, pulled, triMaps, uvMaps, vertMaps, areas, forced},
                     false, averaging, {verts, uvs, offsetMaps, 0, static_cast<int>(verts.size())});
  }

  // Neighbours are listed by edge, -1 for none: the second edge of triangle 0, from corner 1 to 3,
  // is the third of triangle 1.
  const std::vector<int> tris{0, 1, 3, 1, 2, 3}, neighbours{-1, 1, -1, -1, -1, 0};
  const std::vector<Vec3> square{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const std::vector<Vec3> pulled{{0, 0, 0}, {2, 0, 0}, {4, 4, 2}, {0, 2, 0}};
  // The second map is x' = 2x + y - 2, y' = x + 2y - 2. It leaves (2, 0) and (0, 2) in place and
  // takes (2, 2) to (4, 4), so the triangles still meet along the diagonal.
  const std::vector<Matrix2x3> triMaps{Matrix2x3::identity(), {2, 1, 1, 2, -2, -2}};
  const std::vector<Matrix2x3> uvMaps{triMaps[0] * 0.1f, triMaps[1] * 0.1f};
  const std::vector<Matrix2x3> vertMaps{4, Matrix2x3::identity()};
  const std::vector<float> areas{4, 4};
  std::vector<int> forced;

  std::vector<Vec3> verts;
  std::vector<Vec2> uvs;
  std::vector<Matrix2x3> offsetMaps;
};

TEST_F(XYDeform, AVertexFollowsItsTriangleUnlessItIsForcedToAnother) {
  forced = {-1, -1, 0};
  Deform({{0.5f, 0.5f, 7}, {1.5f, 1.5f, 7}, {1.5f, 1.5f, 7}});
  // The second point goes to 2 * 1.5 + 1.5 - 2 = 2.5 and rises by 1, being halfway from the
  // diagonal to the corner raised by 2. The third starts at the same place but is forced to
  // triangle 0, which does not move.
  EXPECT_THAT(verts, testing::ElementsAre(IsNear(Vec3(0.5f, 0.5f, 7)), IsNear(Vec3(2.5f, 2.5f, 8)),
                                          IsNear(Vec3(1.5f, 1.5f, 7))));
  EXPECT_THAT(uvs[1], IsNear(Vec2(0.25f)));
}

TEST_F(XYDeform, ThereIsNoStepAtTheBorder) {
  // The square ends at x = 2. Its map moves the inner point by about 1 on each axis, so an outer
  // point left where it was would fail.
  Deform({{1.99f, 1, 0}, {2.01f, 1, 0}});
  EXPECT_THAT(verts[1], IsNear(verts[0], 0.05f));
}

TEST_F(XYDeform, AnAveragedPieceKeepsItsShapeAndGoesWithItsAnchor) {
  const std::array all{0, 1, 2, 3};
  Deform({{1.5f, 1.5f, 0}, {0.5f, 0.5f, 0}}, {.averagePos = 1,
                                              .averageOffset = 1,
                                              .averagePosAnchorVert = 0,
                                              .avgPosDistFalloffRadius = 5,
                                              .avgPosOrientVert2 = 1,
                                              .orientVertIndices = all,
                                              .avgPosFixedScale = 0.5f,
                                              .avgPosFixedScaleBlend = 1,
                                              .avgPosAspectRatio = 2,
                                              .avgPosYOffset = 1});
  // The anchor goes to (2.5, 2.5) with its triangle, then up by the offset of 1. The other point
  // keeps its distance of (-1, -1), scaled by 0.5 across and 0.5 / 2 = 0.25 upwards: (2.5 - 0.5,
  // 3.5 - 0.25).
  EXPECT_THAT(verts, testing::ElementsAre(IsNear(Vec3(2.5f, 3.5f, 0)), IsNear(Vec3(2, 3.25f, 0))));
  EXPECT_THAT(offsetMaps[1].TransformNoTranslate({1, 1, 1}), IsNear(Vec3(0.5f, 0.25f, 1)));
}

}  // namespace
}  // namespace zq
