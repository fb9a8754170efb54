/*
 * Checks that a picture can be coded as differences from the one before it and restored.
 * ConvertToDeltas overwrites the new picture with the differences and ApplyDeltas adds them onto
 * the old one, so the tests copy what they still have to compare.
 */
#include "platform/zqplugins/deltas.h"

#include "platform/media/picture_codec.h"
#include "tests/support/matchers.h"
#include "tests/support/movies.h"

namespace zq {
namespace {

using namespace test;

// Files that are already shared depend on these numbers.
TEST(Deltas, KeepTheirMapping) {
  // 128 stands for no change. Small steps are exact: 99 to 74 is coded 128 - 25 = 103. Larger ones
  // share codes: 0 to 26 gets the same 153 as 0 to 25, and so comes back as 25.
  const struct {
    Rgba8 before, after, coded, decoded;
  } fixture[] = {
      {{9, 9, 9, 255}, {9, 10, 8, 0}, {128, 129, 127, 255}, {9, 10, 8, 255}},
      {{0, 99, 0, 255}, {25, 74, 26, 255}, {153, 103, 153, 255}, {25, 74, 25, 255}},
      {{0, 200, 0, 255}, {80, 100, 200, 255}, {192, 54, 240, 255}, {80, 101, 199, 255}},
      {{0, 255, 3, 255}, {255, 0, 254, 255}, {255, 1, 254, 255}, {255, 0, 254, 255}},
  };
  for (auto [before, after, coded, decoded] : fixture) {
    ConvertToDeltas({&before, 1}, {&after, 1});
    EXPECT_EQ(after, coded);
    ApplyDeltas({&before, 1}, {&coded, 1});
    EXPECT_EQ(before, decoded);
  }
}

TEST(Deltas, LeaveOutBlocksThatHardlyChange) {
  const Picture before(6, 5, {100, 100, 100, 255});
  Picture frame(6, 5, {103, 97, 100, 255});
  frame.At(5, 4).b = 105;

  // The 6 by 5 picture makes two by two blocks, cut short at the right and bottom. Differences of
  // 3 stay below the threshold; the 5 in blue at (5, 4) gets its whole block coded.
  EXPECT_THAT(ConvertToDeltasThresh(before.pixels, frame.pixels, frame.Size(), 4, 4),
              testing::ElementsAre(false, false, false, true));
  EXPECT_EQ(frame.At(3, 4), (Rgba8{128, 128, 128, 255}));
  EXPECT_EQ(frame.At(5, 4), (Rgba8{131, 125, 133, 255}));
  EXPECT_THROW(ConvertToDeltasThresh(before.pixels, frame.pixels, {6, 6}, 4, 4),
               std::invalid_argument);
}

TEST(Deltas, SurviveJpegWithoutDriftAndAreSmall) {
  const std::vector<Picture> frames = SwayingPortrait(15);
  const Bytes first = media::EncodeJpeg(frames[0], 75);
  Picture shown = media::DecodePicture(first).value();
  for (const Picture& frame : std::span(frames).subspan(1)) {
    Picture delta = frame;
    // The difference is taken from what the viewer has been shown, not from the previous source
    // frame, so the losses of JPEG do not add up.
    ConvertToDeltasThresh(shown.pixels, delta.pixels, delta.Size(), 4, 4);
    const Bytes coded = media::EncodeJpeg(delta, 75);
    ApplyDeltas(shown.pixels, media::DecodePicture(coded).value().pixels);
    EXPECT_GT(Psnr(shown, frame), 33);
    EXPECT_LT(coded.size(), first.size() / 2);
  }
}

}  // namespace
}  // namespace zq
