// What a viewer looks at first in a moving face, the mouth and the lids, measured on every test
// face: each figure has a margin, and the look itself is judged by eye with head-sheet --telling.
#include "tests/support/stage_fixture.h"

namespace {

class Telling : public test::StageFixture, public testing::WithParamInterface<Path> {
 protected:
  Telling() { stage.Open(GetParam()); }

  Character& Head() const { return scene.GetChar(0); }

  /// Where the pose last struck shows a landmark, in the scene.
  Vec3 Seen(int landmark) const {
    return Head().GetJustComputedBlendShapePersp(headSet.LandmarkToEngineVert(landmark));
  }

  /// The lowest point of the tongue that is drawn over the face.
  float TongueBottom() const {
    const render::Mesh& mesh = *Head().Owner().Require<render::MeshRenderer>().mesh;
    float lowest = std::numeric_limits<float>::infinity();
    for (const int vert : mesh.Triangles(HeadSet::TongueMaterial)) {
      lowest = std::min(lowest, Head().GetJustComputedBlendShapePersp(vert).y);
    }
    return lowest;
  }

  static Pose Emoji(std::string_view name) {
    static const std::vector<Pose> peaks = EmojiPeaks();
    return *std::ranges::find(peaks, name, &Pose::name);
  }

  static double Noted(std::string_view what, double figure) {
    fmt::print("{}: {:.3f}\n", what, figure);
    return figure;
  }

  const HeadSet& headSet = Character::GetHeadset();
};

std::string FaceName(const testing::TestParamInfo<Path>& info) {
  return info.param.stem().string();
}

TEST_P(Telling, TheTongueRestsOnTheLowerLipAndLeavesItsEdgeInSight) {
  for (const Pose& pose : {StandardPose("tongue"), ParsePose("farthest=Tongue:0,-1.5")}) {
    stage.Strike(pose);
    const float inner = Seen(66).y, outer = Seen(57).y;
    EXPECT_GE(Noted("lip left below the tongue", (TongueBottom() - outer) / (inner - outer)), 0.25)
        << pose.name;
  }
}

TEST_P(Telling, TheUpperLipKeepsItsHeightInAWideOpenMouth) {
  // The outer and the inner edge of the lip in the middle and half way to each corner.
  constexpr std::array<std::pair<int, int>, 3> Across{{{50, 61}, {51, 62}, {52, 63}}};
  const auto lipHeights = [&](const Pose& pose) {
    stage.Strike(pose);
    std::array<float, Across.size()> heights;
    for (std::size_t i = 0; i < Across.size(); ++i) {
      heights[i] = glm::distance(Vec2(Seen(Across[i].first)), Vec2(Seen(Across[i].second)));
    }
    return heights;
  };
  const auto atRest = lipHeights(StandardPose("rest"));
  for (const Pose& pose : {StandardPose("jaw"), Emoji("shock"), ParsePose("gape=Jaw:0,-1.4")}) {
    const auto heights = lipHeights(pose);
    for (std::size_t i = 0; i < Across.size(); ++i) {
      EXPECT_GE(Noted("upper lip", heights[i] / atRest[i]), 0.8) << pose.name << " " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, Telling, testing::ValuesIn(test::TestFaces()), FaceName);

}  // namespace
