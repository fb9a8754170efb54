// Faults of the drawn head that numbers alone would not show.
#include "tests/support/stage_fixture.h"

namespace {

constexpr int Smiling = 1;

// The channels are added as ints, so the sum can't wrap; the mean is rounded down.
int Brightness(Rgba8 pixel) { return (pixel.r + pixel.g + pixel.b) / 3; }

class HeadLook : public test::StageFixture {
 protected:
  void Open(const Picture& photo) {
    render::Texture texture(photo);
    scene.CreateFromTexture(texture, true);
    stage.CreateHeads();
    ASSERT_EQ(scene.GetCharCount(), 1);
  }

  Picture Draw(std::string_view pose) {
    stage.Strike(StandardPose(pose));
    return stage.Draw();
  }

  /// Where the landmark is in the photo.
  IVec2 Place(int landmark) const {
    // Landmarks are shares of the photo's size: 0.5 of a width of 512 is column 256.
    return scene.GetChar(0).Landmarks[landmark] * scene.GetTextureSize();
  }

  /// Between the corners of the mouth, from the upper lip to the chin.
  Picture Mouth(const Picture& picture) const {
    // Heights count from the bottom, so the chin gives the lower edge and the upper lip the top.
    const IVec2 corner(Place(49).x, Place(8).y);
    return test::Crop(picture, corner, IVec2(Place(53).x, Place(51).y) - corner);
  }
};

TEST_F(HeadLook, ThePhotosTeethAreGoneOnceItsMouthIsShut) {
  Open(test::LoadPortrait(Smiling));
  const auto teeth = [](const Picture& mouth) {
    // Green tells teeth from lips, which may be as bright in red: (230, 120, 120) does not count.
    return std::ranges::count_if(mouth.pixels, [](Rgba8 pixel) { return pixel.g > 215; });
  };
  const auto inPhoto = teeth(Mouth(scene.GetImageTexture()->Pixels()));
  // Enough bright pixels that the bound below means something: 31 in the photo allow at most 5 at
  // rest.
  ASSERT_GT(inPhoto, 30);
  EXPECT_LT(teeth(Mouth(Draw("rest"))), inPhoto / 5);
}

TEST_F(HeadLook, AGreyPhotoHasADeepGreyMouth) {
  Picture grey = test::LoadPortrait();
  for (Rgba8& pixel : grey.pixels) pixel.r = pixel.g = pixel.b = Brightness(pixel);
  Open(grey);

  for (const Rgba8 pixel : Mouth(Draw("tongue")).pixels) ASSERT_NEAR(pixel.r, pixel.b, 3);
  const auto dark = [&](std::string_view pose) {
    return std::ranges::count_if(Mouth(Draw(pose)).pixels,
                                 [](Rgba8 pixel) { return Brightness(pixel) < 50; });
  };
  // Compared with the shut mouth, so that a dark line between the lips or a shadow doesn't pass
  // for depth.
  EXPECT_GT(dark("jaw"), dark("rest") + 300);
}

TEST_F(HeadLook, AHeadThatThePhotoCutsOffIsNotDistortedAndStaysInsideIt) {
  Open(test::Crop(test::LoadPortrait(), {150, 250}, {230, 250}));
  const Picture& photo = scene.GetImageTexture()->Pixels();
  // Leaves out everything below the tip of the nose, as the rest pose may move the lips.
  const auto aboveNose = [&](const Picture& picture) {
    return test::Crop(picture, {0, Place(30).y}, picture.Size() - IVec2(0, Place(30).y));
  };
  // 35 decibels is a root mean square error of about 4.5 levels out of 255.
  EXPECT_GT(test::Psnr(aboveNose(Draw("rest")), aboveNose(photo)), 35);

  stage.Strike(StandardPose("turn"));
  // Twice the photo's width leaves half a width free on either side: for a photo 230 wide, columns
  // 0 to 114 of 460.
  const Picture wide =
      scene.CreateSceneTexture(HeadScene::WholeScene, 2 * photo.width, photo.height, false, false)
          ->Pixels();
  // One column short of the photo's edge, so 114 columns in that example, which keeps blending at
  // the edge out of the comparison.
  const Picture beside = test::Crop(wide, {0, 0}, {photo.width / 2 - 1, photo.height});
  // The background is flat, so any part of the turned head that reaches past the photo's left edge
  // differs from the first pixel.
  EXPECT_THAT(beside.pixels, testing::Each(beside.At(0, 0)));
}

}  // namespace
