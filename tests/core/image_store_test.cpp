/*
 * Encodes generated pictures and portraits, passes them through the image store and checks the
 * names, bytes, textures and files that come out. Most store tests go through Image, which
 * resolves either file bytes or a checksum as soon as it is built; AddImage then writes the bytes,
 * so that a later Image can find them by checksum alone. Textures still held are shared, so where
 * an Image goes out of scope decides whether the next lookup can reach the disk. The last tests
 * call the scaling, turning and measuring functions directly, without the store.
 */
#include "core/image_store.h"

#include <cmath>
#include <numbers>

#include <gmock/gmock.h>

#include "core/checksum.h"
#include "core/image_tools.h"
#include "core/storage.h"
#include "platform/base/crypto.h"
#include "platform/media/picture_codec.h"
#include "platform/zqplugins/jpeg.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/pictures.h"

namespace QV::ImageStore {
namespace {

using render::Texture;
using test::IsLopsided;
using test::Lopsided;
using testing::Each;
using testing::ElementsAre;

// Holds one picture as a caller of the store would. It starts with either bytes or a checksum, and
// the other one is empty until Resolve runs.
struct Image {
  explicit Image(Bytes file) : bytes(std::make_shared<const Bytes>(std::move(file))) { Resolve(); }
  explicit Image(std::string checksum) : checksum(std::move(checksum)) { Resolve(); }
  // The checksum and bytes are passed to be updated as well as read: a recompressed picture comes
  // back with new bytes and a new name. The texture stays null when nothing can be found or
  // decoded.
  void Resolve() { texture = GetOrCreateTexture(checksum, bytes, true); }

  std::string checksum;
  ImageBytes bytes;
  render::TexturePtr texture;
};

Bytes Jpeg(int width, int height) { return media::EncodeJpeg(Lopsided(width, height), 90); }
Bytes Png(int width, int height) { return media::EncodePng(Lopsided(width, height)); }

using Images = test::CoreFixture;

TEST_F(Images, ALargePhotoIsReducedAndComesBackFromTheDisk) {
  std::string checksum;
  {
    // The inner scope releases this texture before the checksum is looked up again, so the second
    // Image has to read the saved file.
    const Image image(Jpeg(6000, 4000));
    ASSERT_TRUE(image.texture);
    // The name is the checksum of the bytes as stored, not of the file passed in, with "-rc"
    // marking a recompressed picture.
    EXPECT_EQ(image.checksum, Storage::ChecksumBytes(*image.bytes) + "-rc");
    AddImage(image.checksum, image.bytes);
    checksum = image.checksum;
  }
  const Image loaded(checksum);
  ASSERT_TRUE(loaded.texture);
  EXPECT_EQ(loaded.checksum, checksum);
  // 4000 * 2048 / 6000 is 1365.3, which becomes 1365.
  EXPECT_EQ(loaded.texture->Size(), IVec2(2048, 1365));
  EXPECT_THAT(loaded.texture->Pixels(), IsLopsided(4));
}

// A new scene shows its photo as the scene will show it when it is opened again from its file.
TEST_F(Images, ARecompressedPhotoLooksAsItWillWhenItComesBackFromTheDisk) {
  for (const Bytes& file : {Jpeg(3000, 2000), ReadFile(test::Portraits()[1]).value()}) {
    const Image image(file);
    ASSERT_TRUE(image.texture);
    // Without a new encoding both sides would decode the same file, and the comparison would prove
    // nothing.
    ASSERT_NE(*image.bytes, file) << "It was encoded anew";
    AddImage(image.checksum, image.bytes);
    // The pixels are copied before the references are pruned. Without the pruning, the lookup
    // below could return the very texture that image still holds.
    const Picture shown = image.texture->Pixels();
    PruneAllTextureReferences();

    const Image loaded(image.checksum);
    ASSERT_TRUE(loaded.texture);
    EXPECT_EQ(loaded.texture->Size(), shown.Size());
    // Compared inside EXPECT_TRUE so that a failure prints the file size instead of every pixel.
    EXPECT_TRUE(loaded.texture->Pixels().pixels == shown.pixels) << file.size();
  }
}

TEST_F(Images, ASmallPngKeepsItsBytesAndIsSharedWhileItIsHeld) {
  // The alpha of 40 is there to be lost: the texture must come out opaque, although the stored
  // bytes remain as they were.
  const Bytes png = media::EncodePng(Picture(8, 6, {10, 20, 30, 40}));
  std::optional<Image> first(png);
  EXPECT_EQ(first->checksum, Storage::ChecksumBytes(png));
  EXPECT_THAT(first->texture->Pixels().pixels, Each(Rgba8{10, 20, 30, 255}));
  // Nothing has been written yet, so the checksum can lead to a texture only because first still
  // holds it.
  EXPECT_EQ(Image(first->checksum).texture, first->texture);

  first.reset();
  EXPECT_FALSE(Image(Storage::ChecksumBytes(png)).texture) << "It was never saved";
  // Bytes that were not recompressed keep their plain checksum as name. The file ends in .jpg even
  // though it contains a PNG.
  AddImage(Image(png).bytes);
  EXPECT_EQ(ReadFile(profile.Root() / "files/Images" / (Storage::ChecksumBytes(png) + ".jpg")),
            png);
}

TEST_F(Images, APhotoInUseIsNotDecodedAgain) {
  Image photo(Jpeg(64, 48));
  render::TexturePtr decoded;
  // The store already has a live texture for this checksum, so the call succeeds and leaves
  // decoded null.
  EXPECT_TRUE(GetOrCreateImageBytes(photo.checksum, photo.bytes, decoded, true));
  EXPECT_FALSE(decoded);
}

TEST_F(Images, AVeryThinPictureKeepsOneRow) {
  for (const Bytes& file : {Jpeg(10000, 1), Png(10000, 1)}) {
    // Scaled in proportion, the single row would be 1 * 2048 / 10000 = 0.2 high and vanish, so
    // each side is kept at one pixel or more.
    EXPECT_EQ(Image(file).texture->Size(), IVec2(2048, 1));
  }
  const Image tall(Png(1, 10000));
  // The number 100 is the height of the thumbnail: 1 x 10000 becomes 1 x 100, again with the width
  // held at one.
  ASSERT_TRUE(CreateThumb(tall.checksum, profile.Root() / "thumb", 100, 80));
  EXPECT_EQ(zq::GetJpegFileDims(profile.Root() / "thumb"), IVec2(1, 100));
}

TEST_F(Images, DamagedFilesGiveNoTexture) {
  const auto cut = [](Bytes file) { return Bytes(file.begin(), file.begin() + file.size() / 2); };
  // The cut files cover a JPEG wider than the 2048 texture limit as well as small ones; the rest
  // are noise, short and long, and an empty file.
  for (const Bytes& file : {cut(Jpeg(4000, 300)), cut(Jpeg(300, 300)), cut(Png(300, 300)),
                            SecureRandomBytes(100), SecureRandomBytes(300'000), Bytes()}) {
    EXPECT_FALSE(Image(file).texture);
  }
}

TEST_F(Images, ARecompressedNameAlwaysStandsForItsOwnBytes) {
  // A limit of 100 forces the 400 x 300 original to be reduced on each call.
  Tuner::Data.MaxImageStoreSize = 100;
  const Bytes original = Jpeg(400, 300);
  // Each call starts again from the original's bytes and checksum, and checks that the name it
  // gets back matches the bytes it gets back.
  const auto resolve = [&] {
    std::string checksum = Storage::ChecksumBytes(original);
    ImageBytes bytes = std::make_shared<const Bytes>(original);
    render::TexturePtr reduced;
    EXPECT_TRUE(GetOrCreateImageBytes(checksum, bytes, reduced, true));
    EXPECT_EQ(checksum, Storage::ChecksumBytes(*bytes) + "-rc");
    return bytes;
  };
  resolve();  // This copy is dropped without having been saved.
  // The second call must not return a name left over from the dropped copy without the bytes that
  // belong to it.
  const ImageBytes held = resolve();
  // This compares pointers, not contents: the original's checksum must lead to the same buffer
  // that is being held.
  EXPECT_EQ(Image(Storage::ChecksumBytes(original)).bytes, held);
}

TEST_F(Images, BytesThatWouldNotShrinkAreKeptUnderTheNewName) {
  // The lowered threshold makes the store try to recompress a file that is already encoded very
  // coarsely. It keeps the bytes but still adds the suffix.
  Tuner::Data.ImageStoreRecompressOver = 10;
  const Bytes rough = media::EncodeJpeg(test::LoadPortrait(), 5);
  const Image image(rough);
  EXPECT_EQ(*image.bytes, rough);
  EXPECT_EQ(image.checksum, Storage::ChecksumBytes(rough) + "-rc");
}

TEST_F(Images, ATextureOfTheAppBecomesAnImageWithinTheLimit) {
  Tuner::Data.MaxImageStoreSize = 100;
  Texture source(Lopsided(400, 200));
  // The old text must be replaced, not used for a lookup.
  std::string checksum = "stale";
  ImageBytes bytes;
  EXPECT_EQ(GetOrCreateTexture(source, checksum, bytes)->Size(), IVec2(100, 50));
  EXPECT_EQ(checksum, Storage::ChecksumBytes(*bytes) + "-rc");
}

TEST_F(Images, AForgedChecksumNeverBecomesAPath) {
  const std::string digest(32, 'a');
  const auto bytes = std::make_shared<const Bytes>(Png(4, 4));
  // In turn: a path upwards, the same behind a valid digest, an unknown suffix, capital letters,
  // and 31 characters instead of 32.
  for (const std::string& forged : {std::string("../../x"), digest + "/../../x", digest + "-x",
                                    std::string(32, 'A'), digest.substr(1)}) {
    EXPECT_THROW(GetImagePath(forged), std::invalid_argument);
    EXPECT_THROW(GetImageThumbPath(forged, 1), std::invalid_argument);
    // The path functions throw, but a lookup just gives no texture, and AddImage must return
    // without writing; the search for files below confirms that.
    EXPECT_FALSE(Image(forged).texture);
    AddImage(forged, bytes);
  }
  EXPECT_THAT(Storage::GetFilePathListRecursive(profile.Root(), "*.jpg"), testing::IsEmpty());
  EXPECT_EQ(GetImageThumbPath(digest + "-rc", 64), GetImagePath(digest + "-rc-t"));
}

TEST_F(Images, AThumbnailThatCannotBeWrittenIsAFailure) {
  const Image image(Jpeg(300, 200));
  const Path thumb = GetImageThumbPath(image.checksum, 50);
  ASSERT_TRUE(CreateThumb(image.checksum, thumb, 50, 90));
  // At a height of 50, 300 x 200 becomes 75 x 50.
  EXPECT_EQ(zq::GetJpegFileDims(thumb), IVec2(75, 50));
  // The thumbnail written above is a regular file, so nothing can be created beneath it.
  EXPECT_FALSE(CreateThumb(image.checksum, thumb / "below a file", 50, 90));
}

TEST_F(Images, ReducingInPlaceMeetsTheLimit) {
  // The limit is an upper bound, not a target: 90 x 130 is halved to 45 x 65 instead of being
  // fitted to 55 x 80.
  const std::pair<IVec2, IVec2> cases[] = {
      {{500, 500}, {80, 80}}, {{100, 40}, {80, 32}}, {{80, 60}, {80, 60}}, {{90, 130}, {45, 65}}};
  for (const auto& [from, to] : cases) {
    Texture texture(Lopsided(from.x, from.y));
    // The return value tells whether the texture changed, so 80 x 60, already within the limit,
    // gives false.
    EXPECT_EQ(DownsampleIncomingTexture(texture, 80), from != to);
    EXPECT_EQ(texture.Size(), to);
    EXPECT_THAT(texture.Pixels(), IsLopsided(1));
  }
}

TEST_F(Images, AJpegIsReducedByAnyDivisor) {
  const Bytes jpeg = Jpeg(803, 605);
  for (const int divisor : {1, 2, 3, 4, 5, 7, 8, 11, 16}) {
    const std::optional<Picture> picture = zq::LoadAndDownsampleJpegData(jpeg, divisor);
    ASSERT_TRUE(picture) << divisor;
    // Integer division rounds down: with divisor 16 the result is 50 x 37.
    EXPECT_EQ(picture->Size(), IVec2(803, 605) / divisor);
    EXPECT_THAT(*picture, IsLopsided(4)) << divisor;
  }
}

TEST_F(Images, EveryFilterKeepsAPhotoInPlace) {
  const Picture photo = test::LoadPortrait();
  Picture halved(photo.width / 2, photo.height / 2);
  // Plain averaging of 2 x 2 blocks is the reference. The box filter must match it exactly, the
  // others only closely.
  DownsampleImageN(photo.pixels, photo.Size(), 2, halved.pixels);
  EXPECT_EQ(ResampleImage(photo, halved.Size(), {Filter::Box}), halved);

  for (const Filter filter : {Filter::Triangle, Filter::Standard, Filter::Bell, Filter::BSpline,
                              Filter::Lanczos, Filter::Mitchell}) {
    const double aligned = test::Psnr(ResampleImage(photo, halved.Size(), {filter}), halved);
    // With both flags off the sampling is shifted, and it must score worse; this catches a filter
    // that moves the picture slightly.
    const Picture shifted = ResampleImage(photo, halved.Size(), {filter, false, false});
    EXPECT_GT(aligned, 27) << static_cast<int>(filter);
    EXPECT_GT(aligned, test::Psnr(shifted, halved)) << static_cast<int>(filter);
    // A single colour must survive enlargement unchanged, at the borders too, which fails if a
    // filter's weights do not add up to one.
    EXPECT_THAT(ResampleImage(Picture(3, 2, {9, 99, 255, 200}), {7, 9}, {filter}).pixels,
                Each(Rgba8{9, 99, 255, 200}));
  }
}

TEST_F(Images, AResampledLoopKeepsItsPhaseAcrossTheSeam) {
  // One full period without its end point: frame number frames would equal frame 0, so the
  // sequence loops without a repeated value.
  const auto wave = [](int frames) {
    std::vector<float> values;
    values.reserve(frames);
    for (int i = 0; i < frames; ++i) values.push_back(std::sin(2 * std::numbers::pi * i / frames));
    return values;
  };
  for (const int frames : {25, 90}) {
    std::vector<float> resampled(frames);
    // Forty frames become 25 or 90. Treating the ends as borders instead of joining them would
    // show as an error near the seam.
    ResampleFrameVals(wave(40), resampled, 1, 40, frames);
    EXPECT_THAT(resampled, testing::Pointwise(testing::FloatNear(0.01f), wave(frames)));
  }
}

TEST_F(Images, HalvingWritesAtItsPlaceAndNeverOutside) {
  const Picture source = Lopsided(4, 4);
  Picture target(3, 3);
  // The 4 x 2 source area becomes two pixels, written from column 1 of row 2 in a target 3 wide.
  // Column 0 must stay blank.
  DownsampleImage2x2(source.pixels, 4, {4, 2}, target.pixels, {1, 2}, 3);
  EXPECT_THAT(std::vector(target.Row(2).begin(), target.Row(2).end()),
              ElementsAre(Rgba8{}, test::Blue, test::White));

  std::vector<Color> sums(4, Color(0.25f));
  // Entry 2 is the red quarter: 0.25 + 0.5 * 1 = 0.75, while green and blue gain nothing. Alpha is
  // not accumulated.
  DownsampleAccumulatImage2x2RGB(source.pixels, {4, 4}, sums, {}, 2, 0.5f);
  EXPECT_THAT(sums[2], test::IsNear(Color(0.75f, 0.25f, 0.25f, 0.25f)));

  const test::LogCapture log;
  const Picture before = target;
  // Two rows starting at row 2 would need a fourth row, which the target lacks. The call must
  // write nothing at all and log a failure.
  DownsampleImage2x2(source.pixels, 4, {4, 4}, target.pixels, {1, 2}, 3);
  EXPECT_EQ(target, before);
  EXPECT_FALSE(log.Failures().empty());
}

TEST_F(Images, TurnsCropsAndMeasures) {
  using test::Blue, test::Green, test::Red, test::White;
  const Texture texture(Lopsided(8, 4));
  const auto turned = [&](const char* how) {
    return test::Quarters(RotateTexture(texture, how)->Pixels());
  };
  // The quarters read left to right, upper row first, starting from red, green, blue, white.
  // Rotate90 therefore turns clockwise and brings blue to the upper left.
  EXPECT_THAT(turned("Rotate90"), ElementsAre(Blue, Red, White, Green));
  EXPECT_THAT(turned("Rotate180"), ElementsAre(White, Blue, Green, Red));
  EXPECT_THAT(turned("Rotate270"), ElementsAre(Green, White, Red, Blue));

  // The requested 100 x 100 is cut to the 4 x 2 pixels that remain from that corner.
  EXPECT_EQ(GetCrop(texture, 4, 2, 100, 100)->Pixels(), Picture(4, 2, Green));
  // The area starts two pixels left of the picture. Those must not count as black, or red's weight
  // of 0.299 would be diluted.
  EXPECT_FLOAT_EQ(GetImageCropLum(texture, -2, 2, 6, 2), 0.299f);
  // A quarter each of red, green, blue and white: (0.299 + 0.587 + 0.114 + 1) / 4 = 0.5.
  EXPECT_FLOAT_EQ(GetImageLum(texture), 0.5f);
}

}  // namespace
}  // namespace QV::ImageStore
