/*
 * Checks how landmarks are moved onto edges that can be seen in the picture. Each test draws ovals
 * on plain skin, places the landmarks of an eye or mouth a known distance off, and compares where
 * they end up.
 */
#include "platform/zqplugins/faces/feature_edges.h"

#include "tests/support/matchers.h"

namespace zq {
namespace {

constexpr Rgba8 Skin{225, 165, 130, 255};

/// Skin with something drawn on it. Its top row comes first, so landmarks are its own pixels.
class FeatureEdges : public testing::Test {
 protected:
  void DrawOval(Vec2 centre, Vec2 radii, Rgba8 color) {
    for (int y = 0; y < drawing.height; ++y) {
      for (int x = 0; x < drawing.width; ++x) {
        if (glm::length((Vec2(x, y) + 0.5f - centre) / radii) < 1) drawing.At(x, y) = color;
      }
    }
  }

  // The six points run from the left corner over the upper lid to the right corner and back along
  // the lower lid, which makes an eye 60 wide and 18 high.
  void MarkEye(int first, Vec2 centre) {
    for (const Vec2& offset : {Vec2(-30, 0), {-10, -9}, {10, -9}, {30, 0}, {10, 9}, {-10, 9}}) {
      landmarks[first++] = centre + offset;
    }
  }

  Picture drawing{300, 200, Skin};
  // Made before anything is drawn, so it relies on seeing later changes to the pixels of
  // `drawing`, which must also be declared first.
  const FacePicture picture{drawing.pixels, drawing.width, drawing.height, false, false};
  std::array<Vec2, 68> landmarks;
};

TEST_F(FeatureEdges, ALargeEyeIsOpenedUpAndAnOrdinaryOneLeftAlone) {
  DrawOval({80, 60}, {42, 20}, test::White);
  DrawOval({220, 60}, {28, 9}, test::White);
  MarkEye(36, {80, 60});
  MarkEye(42, {220, 60});
  const std::array found = landmarks;

  WidenEyeOpenings(picture, landmarks);
  EXPECT_NEAR(landmarks[39].x - landmarks[36].x, 84, 6);
  // Less than the oval's full height of 40, because the lid points lie to the side of its middle.
  EXPECT_NEAR(landmarks[41].y - landmarks[37].y, 36, 6);
  EXPECT_TRUE(std::equal(landmarks.begin() + 42, landmarks.end(), found.begin() + 42));
}

TEST_F(FeatureEdges, ShutLipsMoveOntoTheirLineAndPartedOnesDoNot) {
  DrawOval({150, 150}, {60, 1.5f}, test::Black);
  for (const auto& [gap, upperLip] : {std::pair{2.0f, 150.0f}, {12, 147}}) {
    landmarks[48] = {100, 153};
    landmarks[54] = {200, 153};
    for (const int step : {-1, 0, 1}) {
      // The numbers run round the mouth, so 61 to 63 go right along the upper lip and 67 to 65 lie
      // below them. With a gap of 2 the upper lip starts at 152 and must move to the dark line at
      // 150; with 12 it stays at 147.
      landmarks[62 + step] = {150 + 15 * step, 153 - gap / 2};
      landmarks[66 - step] = {150 + 15 * step, 153 + gap / 2};
    }
    FindLipLine(picture, landmarks);
    EXPECT_NEAR(landmarks[62].y, upperLip, 1) << gap;
  }
}

}  // namespace
}  // namespace zq
