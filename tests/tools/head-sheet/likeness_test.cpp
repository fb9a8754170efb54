// Whether the heads look like their photos and their poses like what they are called, as measured
// in the drawn pictures by the face finder.
#include "tests/support/stage_fixture.h"

namespace {

using QV::Facetrack;

/// A drawn picture, and the landmarks that the finder sees in it: in pixels from the top left.
struct Sighting {
  Picture picture;
  std::array<Vec2, Facetrack::DlibLandmarkCount> points;

  float Between(int a, int b) const { return glm::distance(points[a], points[b]); }
  float EyeSpan() const { return Between(Facetrack::LeftEyeOutside, Facetrack::RightEyeOutside); }
  float LipGap() const { return Between(62, 66); }
  float MouthWidth() const { return Between(48, 54); }

  /// The part of `source` that landmarks `first` to `last` cover here, and a margin.
  Picture Around(const Picture& source, int first, int last, float margin = 0) const {
    Vec2 min = points[first], max = min;
    for (int i = first; i <= last; ++i) {
      min = glm::min(min, points[i]);
      max = glm::max(max, points[i]);
    }
    const IVec2 from = glm::floor(min - margin), to = glm::ceil(max + margin);
    return test::Crop(source, {from.x, source.height - to.y}, to - from);
  }
};

class Likeness : public test::StageFixture, public testing::WithParamInterface<int> {
 protected:
  Likeness() {
    stage.Open(test::Portraits()[GetParam()]);
    rest = See("rest");
  }

  Sighting See(std::string_view pose) {
    stage.Strike(StandardPose(pose));
    Sighting sighting{stage.Draw()};
    EXPECT_TRUE(Facetrack::DlibLoad());
    EXPECT_EQ(Facetrack::DlibFindFaces(Facetrack::Upright(sighting.picture), {0, 1024}, 1,
                                       sighting.points),
              1)
        << pose;
    return sighting;
  }

  /// Puts a figure into the test's output, where it shows how much room there is.
  static double Noted(std::string_view what, double figure) {
    fmt::print("{}: {:.3f}\n", what, figure);
    return figure;
  }

  Sighting rest;
};

TEST_P(Likeness, AtRestTheFaceIsThePhoto) {
  const auto browsToNose = [&](const Picture& picture) { return rest.Around(picture, 17, 47); };
  const Picture& photo = scene.GetImageTexture()->Pixels();
  EXPECT_GE(Noted("decibels", test::Psnr(browsToNose(rest.picture), browsToNose(photo))), 32);
}

TEST_P(Likeness, TheJawPartsTheLips) {
  EXPECT_GE(Noted("opening", (See("jaw").LipGap() - rest.LipGap()) / rest.EyeSpan()), 0.12);
}

TEST_P(Likeness, ASmileWidensTheMouth) {
  EXPECT_GE(Noted("widening", See("smile").MouthWidth() / rest.MouthWidth()), 1.05);
}

TEST_P(Likeness, ATurnMovesTheNose) {
  const Vec2 moved = See("turn").points[Facetrack::NoseTip] - rest.points[Facetrack::NoseTip];
  EXPECT_GE(Noted("movement", std::abs(moved.x) / rest.EyeSpan()), 0.06);
}

TEST_P(Likeness, ABlinkHidesBothEyes) {
  const Sighting blink = See("blink");
  for (const int first : {Facetrack::LeftEyeOutside, Facetrack::RightEyeInside}) {
    const auto eye = [&](const Picture& picture) {
      return rest.Around(picture, first, first + 5, 0.02f * rest.EyeSpan());
    };
    EXPECT_LE(Noted("correlation", test::Correlation(eye(blink.picture), eye(rest.picture))), 0.6);
  }
}

TEST_P(Likeness, EveryOtherPoseIsStillAFace) {
  for (const char* pose : {"brows", "look", "tongue"}) See(pose);
}

INSTANTIATE_TEST_SUITE_P(Portraits, Likeness, testing::Values(0, 1));

}  // namespace
