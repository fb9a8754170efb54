/*
 * Checks how weighted shapes are added to a head's positions, normals and lighting, and how bones
 * move a head and its shroud. Most of the tests use a tiny head of two vertices whose results can
 * be worked out by hand. There the light and the weights vary while the output arrays are reused.
 * A large generated head then compares the threaded path with the single run, and the last test
 * follows one head vertex and two shroud vertices through a half-weighted turn.
 */
#include "platform/zqplugins/blend_shapes.h"

#include "platform/base/maths.h"
#include "platform/zqplugins/skinning.h"
#include "tests/support/matchers.h"

namespace zq {
namespace {

using test::IsNear;

/// Two vertices, each wholly in a region of its own, and one shape beside the neutral one.
class BlendShapes : public testing::Test {
 protected:
  BlendShapes() {
    // The first lighting value: 10 on the neutral head; the shape adds 2 at half weight, 8 at full.
    for (const int vert : {0, 1}) {
      // Light is stored by shape, then vertex, then step, with nine values for each step. The
      // neutral head's value sits in its last step. The data object was made before these writes
      // and sees them, because it refers to the array.
      light[(vert * 2 + 1) * 9] = 10;
      light[((2 + vert) * 2 + 0) * 9] = 2;
      light[((2 + vert) * 2 + 1) * 9] = 8;
    }
  }

  // Stored as whole numbers and scaled by 0.5: the neutral vertices are (1, 0, 0) and (0, 1, 0),
  // and the shape moves both by (2, 0, 1).
  const std::vector<std::int16_t> positions{2, 0, 0, 0, 2, 0, /* offsets */ 4, 0, 2, 4, 0, 2};
  // Six numbers for each vertex, the normal first. The shape adds (0, 2, 0) to both normals.
  const std::vector<std::int8_t> frames{0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0,
                                        0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0};
  std::vector<std::int16_t> light = std::vector<std::int16_t>(2 * 2 * 2 * 9);
  const std::vector<float> lightScales{1, 0.5f};
  const ShapeData data{positions, frames, light, lightScales, 0.5f, 1, 1, 2, 2};

  const std::vector<float> meshWeights{1, 0, 0, 1};
  const MeshRegions regions{meshWeights, 2};
  const std::vector<Vec3> fittedPositions{{10, 0, 0}, {20, 0, 0}};
  // Turns x into y. The 99s are the matrices' shift, which must not show up in a result, since
  // offsets are directions.
  const std::vector<QV::Matrix2x3> quarterTurns{2, {0, 1, -1, 0, 99, 99}};
  const FittedHead fitted{fittedPositions, quarterTurns};

  std::array<Vec3, 2> outPositions, normals;
  std::array<Vec4, 2> tangents, uv1s, uv2s;
  const HeadChannels out{outPositions, normals, tangents, uv1s, uv2s};
};

TEST_F(BlendShapes, OffsetsActByRegionAndAreBentByTheFit) {
  const SchedulerHandle scheduler = CreateWorkScheduler();
  // The entry -1 is a gap, and shape 0 is the neutral head, which adds nothing even at full
  // weight. That leaves shape 1, at 0.5 in the first region and 0 in the second.
  SetBlendShapesRegionsDeformMT(data, regions, std::array{-1, 1, 0},
                                std::array{1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f}, fitted, out,
                                scheduler);
  DestroyWorkScheduler(scheduler);

  // Half the offset is (1, 0, 0.5). Bent by the quarter turn it becomes (0, 1, 0.5) and is added
  // to the fitted position; the second vertex stays where the fit put it.
  EXPECT_THAT(outPositions, testing::ElementsAre(Vec3(10, 1, 0.5f), Vec3(20, 0, 0)));
  // The normal gets half of (0, 2, 0). It is neither bent by the fit nor brought back to length 1.
  EXPECT_THAT(normals, testing::ElementsAre(Vec3(0, 1, 1), Vec3(0, 0, 1)));
}

TEST_F(BlendShapes, LightFollowsItsStepsAndRunsOnBeyondThem) {
  // Between steps the light is interpolated: 0.75 lies midway between 2 and 8, which gives 5.
  // Outside them the nearest stretch goes on in a straight line, so 1.5 adds another 6 to the 8,
  // and -0.5 gives -2.
  for (const auto& [weight, added] :
       {std::pair{0.25f, 1.0f}, {0.5f, 2}, {0.75f, 5}, {1, 8}, {1.5f, 14}, {-0.5f, -2}}) {
    SetBlendShapesNC(data, std::array{1}, std::array{weight}, out);
    EXPECT_FLOAT_EQ(uv1s[0].x, 10 + added * lightScales[1]) << weight;
    // Positions have no steps and follow the weight directly.
    EXPECT_THAT(outPositions[1], IsNear(Vec3(2 * weight, 1, weight)));
  }
}

// A narrow eye shows more of its closed lid's layer than the shapes reveal; its eyeball's layer
// shows as far as they reveal it.
TEST_F(BlendShapes, AFitShowsMoreOfTheClosedLidsLayerAndAsMuchOfTheEyeballs) {
  constexpr int Reveal = 2, Layer = 3;
  light[(1 * 2 + 1) * 9 + Layer] = 1;  // The second vertex is the eyeball's.
  for (const int vert : {0, 1}) light[((2 + vert) * 2 + 1) * 9 + Reveal] = 4;
  const std::vector<float> shares{3, 3};
  FittedHead narrowed = fitted;
  narrowed.lidRevealShares = shares;
  SetBlendShapesDeformNC(data, std::array{1}, std::array{1.0f}, narrowed, out);
  // The share of 3 multiplies what the shape reveals: 3 * 4 * 0.5 = 6. For the eyeball's vertex
  // the same share has no effect, and 2 remains.
  EXPECT_FLOAT_EQ(uv1s[0].z, 3 * 4 * lightScales[1]);
  EXPECT_FLOAT_EQ(uv1s[1].z, 4 * lightScales[1]);
}

TEST_F(BlendShapes, AddingOneByOneGivesTheSameAsSettingAtOnce) {
  SetBlendShapesRegionsDeformNC(data, regions, std::array{1}, std::array{0.25f, 0.75f}, fitted,
                                out);
  // A copy, because the calls below write to the same arrays.
  const std::array atOnce = outPositions;

  ZeroBlendShapeNC(data, out);
  AddBlendShapeNC(data, 1, 0.25f, out);
  // Adds 0.5 in the second region to the 0.25 that the whole head has, which makes the 0.75 from
  // above. These weights are exact in binary, so the comparison can be exact too.
  AddBlendShapeRegionsNC(data, regions, 1, 1, 0.5f, out);
  // The fit comes last: until then the array holds the bare sum of the offsets, which the fit
  // bends and adds to its own positions.
  ApplyBlendShapeNC(outPositions, fitted);
  EXPECT_EQ(outPositions, atOnce);
}

/// A head of several thousand vertices is posed in runs on several threads: every run gives each
/// of its vertices exactly what one run of the whole head gives it.
TEST(BlendShapesOfALargeHead, RunsOnThreadsGiveWhatOneRunGives) {
  // Four equal runs would leave one of the 3001 vertices over, so the runs have to cope with an
  // uneven split.
  constexpr int Verts = 3001, Shapes = 4, Steps = 2, Regions = 3;
  // Scatters the values over -100 to 100, which fits the smallest integer type used. 0 gives -100
  // and 1 gives -20.
  const auto value = [](std::size_t i) { return static_cast<int>(i * 7919 % 201) - 100; };
  std::vector<std::int16_t> positions(Shapes * Verts * 3), light(Shapes * Verts * Steps * 9);
  std::vector<std::int8_t> frames(Shapes * Verts * 6);
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = value(i);
  for (std::size_t i = 0; i < light.size(); ++i) light[i] = value(i + 1);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = value(i + 2);
  const std::vector<float> lightScales{1, 0.5f, 2, 0.25f};
  const ShapeData data{positions, frames, light, lightScales, 0.01f, 0.02f, 0.03f, Verts, Steps};
  std::vector<float> meshWeights(Verts * Regions);
  for (std::size_t i = 0; i < meshWeights.size(); ++i) meshWeights[i] = value(i + 3) / 100.0f;
  const MeshRegions regions{meshWeights, Regions};
  const std::vector<Vec3> basePositions(Verts, Vec3(1, 2, 3));
  const std::vector<QV::Matrix2x3> deforms(Verts, {0.9f, 0.1f, -0.2f, 1.1f, 0, 0});
  const FittedHead fitted{basePositions, deforms};
  // A gap in the list, and a shape that only some regions move.
  const std::array shapes{2, -1, 1, 3};
  // One row of three regions for each entry of the list. The second row belongs to the gap, and
  // the 1.4 goes beyond full weight.
  const std::array regionWeights{0.3f, 0.6f, 0.9f, 1.0f, 1.0f, 1.0f,
                                 0.7f, 0.0f, 0.2f, 0.0f, 0.0f, 1.4f};

  struct Channels {
    explicit Channels(int verts)
        : positions(verts), normals(verts), tangents(verts), uv1s(verts), uv2s(verts) {}
    HeadChannels Out() { return {positions, normals, tangents, uv1s, uv2s}; }
    // Compares the five channels exactly, without a tolerance.
    bool operator==(const Channels&) const = default;
    std::vector<Vec3> positions, normals;
    std::vector<Vec4> tangents, uv1s, uv2s;
  } onThreads(Verts), inOneRun(Verts);

  const SchedulerHandle scheduler = CreateWorkScheduler(4);
  SetBlendShapesRegionsDeformMT(data, regions, shapes, regionWeights, fitted, onThreads.Out(),
                                scheduler);
  DestroyWorkScheduler(scheduler);
  SetBlendShapesRegionsDeformNC(data, regions, shapes, regionWeights, fitted, inOneRun.Out());

  EXPECT_TRUE(onThreads == inOneRun);
  // Guards against two results that agree merely because nothing was posed.
  EXPECT_NE(onThreads.positions.front(), onThreads.positions.back());
}

TEST(Skinning, TheShroudSitsOnTheHeadAndItsEdgeIsSeenInOnePlace) {
  constexpr float CamDist = 20;
  const Mat4 orient = Trs({3, 1, 0}, Euler({10, 30, 5}), {0.2f, 0.3f, 0.25f});
  const Mat4 turn = Trs({0.5f, 0, 0}, Euler({0, 15, 0}), Vec3(1));
  const std::array halfTurned{0.5f};
  const std::array asset{Vec3(5, 0, -4)};
  // The first shroud vertex coincides with the head's vertex, the second lies away from it. Their
  // weights of 1 and 0 below make the first follow the head and the second not.
  const std::array shroudAsset{asset[0], Vec3(12, 0, -4)};
  std::array head{Vec3(6, 1, -4)};

  std::array<Vec3, 2> shroud;
  // Has to run before the head is turned: it takes the unturned head positions and applies the
  // bone itself. After the next call, which changes the head in place, the turn would count twice.
  TransformWeightedShroudNC({.weights = {std::array{1.0f, 0.0f}, 1},
                             .headWeights = {halfTurned, 1},
                             .mHeadBone = turn,
                             .mOrient = orient,
                             .mInvOrient = glm::inverse(orient),
                             .shroudBasePositions = shroudAsset,
                             .headPositions = head,
                             .headBasePositions = asset,
                             .shroudToHeadMap = std::array{0, 0},
                             .camDist = CamDist},
                            shroud);
  std::array<Vec3, 1> normals;
  std::array<Vec4, 1> tangents;
  TransformWeightedHeadBoneNC({halfTurned, 1}, turn, turn, head, normals, tangents);

  // A weight of one half puts the vertex midway between its unturned and its turned place.
  EXPECT_THAT(head[0], IsNear((Vec3(6, 1, -4) + TransformPoint(turn, {6, 1, -4})) / 2.0f));
  EXPECT_THAT(shroud[0], IsNear(head[0]));
  const Vec3 edge = TransformVector(orient, shroud[1]);
  // Projects the edge as seen from a camera 20 units away: at a depth of 10 the factor is 20 / (20
  // - 10) = 2. The edge may shift in depth, as long as it is seen where the asset has it.
  EXPECT_THAT(Vec2(edge) * CamDist / (CamDist - edge.z),
              IsNear(Vec2(TransformVector(orient, shroudAsset[1]))));
}

}  // namespace
}  // namespace zq
