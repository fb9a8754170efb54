/*
 * Checks two size rules: how large an encoded picture may become when decoded for a tile, and how
 * the app's own animated frames are fitted to the OthersAnimated limits. Inputs are encoded in
 * memory, and the decoded result is compared by size and by content. The fitted frames are checked
 * for area, longest side and proportions.
 */
#include "core/picture_bounds.h"

#include <gtest/gtest.h>

#include "platform/media/picture_codec.h"
#include "tests/support/matchers.h"
#include "tests/support/pictures.h"

namespace {

namespace bounds = QV::PictureBounds;

TEST(PictureBounds, ATilePictureIsDecodedAsSmallAsFitsAndNoneIsEverLarge) {
  // clang-format off
  const struct { const char* name; Bytes file; std::optional<IVec2> decoded; } cases[] = {
    {"an ordinary thumbnail", media::EncodeJpeg(test::Lopsided(455, 256), 85), IVec2(455, 256)},
    {"a wide one, halved",    media::EncodeJpeg(test::Lopsided(1024, 256), 85), IVec2(512, 128)},
    {"a large one, by 8",     media::EncodeJpeg(test::Lopsided(2048, 2048), 85), IVec2(256, 256)},
    {"a small PNG",           media::EncodePng(test::Lopsided(300, 200)), IVec2(300, 200)},
    {"a large PNG",           media::EncodePng(test::Lopsided(400, 400)), std::nullopt},
    {"11000 x 11000",         test::ClaimingSize(media::EncodeJpeg(test::Lopsided(64, 64), 85), {11000, 11000}), std::nullopt},
    {"no picture",            Bytes(100, 7), std::nullopt},
  };
  // clang-format on
  for (const auto& [name, file, decoded] : cases) {
    // JPEGs can be reduced while decoding, so 2048 x 2048 comes out as 256 x 256. The 400 x 400
    // PNG is refused instead of shrunk, and the 64-pixel JPEG is refused for the size its header
    // claims.
    const std::optional<Picture> picture = bounds::DecodeForTile(file);
    ASSERT_EQ(picture.has_value(), decoded.has_value()) << name;
    if (!picture) continue;
    EXPECT_EQ(picture->Size(), *decoded) << name;
    EXPECT_THAT(*picture, test::IsLopsided(16)) << name;
  }
}

TEST(PictureBounds, TheAppsOwnAnimatedFramesStayWithinWhatOthersTake) {
  for (const IVec2& size :
       {IVec2(256, 144), IVec2(144, 256), IVec2(3, 144), IVec2(1152, 144), IVec2(2000, 144)}) {
    const IVec2 fitted = bounds::FitAnimatedFrame(size);
    EXPECT_LE(std::int64_t{fitted.x} * fitted.y, bounds::OthersAnimated.framePixels) << size.x;
    EXPECT_LE(std::max(fitted.x, fitted.y), bounds::OthersAnimated.frameSide) << size.x;
    // The last term allows one pixel of rounding in the width. For 3 x 144 that is 1/144, about
    // 0.007, while 5% of the ratio is only about 0.001.
    EXPECT_NEAR(static_cast<float>(fitted.x) / fitted.y, static_cast<float>(size.x) / size.y,
                0.05f * size.x / size.y + 1.0f / fitted.y)
        << size.x;
  }
  EXPECT_EQ(bounds::FitAnimatedFrame({256, 144}), IVec2(256, 144)) << "Ordinary ones stay";
}

}  // namespace
