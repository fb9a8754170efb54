/*
 * Writes short animations as tile files and reads them back as single frames and as an atlas.
 * Write() makes the file and the fixture's tile loads it, several times over in some tests. The
 * rest takes a valid file apart, spoils one thing in it and expects Load() to refuse it, with
 * stricter bounds for files of other users.
 */
#include "scene/encode/video_tile.h"

#include "core/image_tools.h"
#include "core/stored_file.h"
#include "platform/media/picture_codec.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/movies.h"
#include "tests/support/pictures.h"

namespace {

namespace Storage = QV::Storage;
using test::Psnr;

class VideoTile : public test::CoreFixture {
 protected:
  // Needs at least one frame, since the first sets the size for them all.
  void Write(const std::vector<Picture>& frames) {
    QV::VideoTile writer;
    writer.BeginCreate(frames[0].width, frames[0].height, 75);
    for (const Picture& frame : frames) writer.AddFrame(frame);
    writer.EndCreate(file);
  }

  // Levels go 50, 90, 130, 170, 210, far enough apart to tell frames from each other after
  // compression. A seventh frame would wrap round to 34.
  static std::vector<Picture> Greys(int count) {
    std::vector<Picture> frames;
    for (std::uint8_t level = 50; count-- > 0; level += 40)
      frames.emplace_back(64, 48, Rgba8{level, level, level, 255});
    return frames;
  }

  test::LogCapture log;
  const Path file = profile.Root() / "thumb.vt";
  QV::VideoTile tile;
};

TEST_F(VideoTile, PlaysInAnyOrderAndDoesNotDrift) {
  std::vector<Picture> frames = test::SwayingPortrait(30);
  for (Picture& frame : frames) frame = QV::ImageStore::ResampleImage(frame, {123, 144});
  Write(frames);
  ASSERT_TRUE(tile.Load(file));
  // Fetched once: SetFrame() draws into this same texture, so the pointer stays good for every
  // frame below.
  const render::TexturePtr texture = tile.GetTexture();
  // Jumps forwards and backwards as well as to a neighbour, so a frame may not depend on the one
  // shown before it.
  for (const int frame : {7, 29, 22, 0, 1}) {
    tile.SetFrame(frame, true);
    EXPECT_GT(Psnr(texture->Pixels(), frames[frame]), 27) << frame;
  }

  const Picture shown = texture->Pixels();
  // Checked before the absent frames are asked for, so that whatever those log does not count.
  EXPECT_THAT(log.Failures(), testing::IsEmpty());
  // These are the numbers just outside 0 to 29; the picture shown must stay.
  for (const int absent : {-1, 30}) tile.SetFrame(absent, true);
  EXPECT_EQ(texture->Pixels(), shown);
}

TEST_F(VideoTile, PacksItsFramesIntoASquareAtlas) {
  const std::vector<Picture> frames = Greys(5);
  Write(frames);
  ASSERT_TRUE(tile.Load(file));
  tile.ConvertToTiled(false, false);
  EXPECT_EQ(IVec2(tile.GetTilesPerSideX(), tile.GetTilesPerSideY()), IVec2(3, 2));
  // The texture is 3 by 3 tiles, 3 * 64 by 3 * 48, although five frames fill two rows. Pixel (64,
  // 48) starts column 1 of row 1, which is frame 3 + 1 = 4.
  EXPECT_EQ(tile.GetTexture()->Size(), IVec2(192, 144));
  EXPECT_THAT(tile.GetTexture()->Pixels().At(64, 48), test::IsColor(frames[4].pixels[0], 4));

  // Loading again starts from the frames of the file, not from the atlas made above.
  ASSERT_TRUE(tile.Load(file));
  tile.ConvertToTiled(true, true);
  // Every other frame is kept at half the size: frames 0 and 2, each 32 wide, so pixel (32, 0)
  // starts frame 2.
  EXPECT_EQ(tile.GetTileFrameCount(), 2);
  EXPECT_EQ(tile.GetWidth(), 32);
  EXPECT_THAT(tile.GetTexture()->Pixels().At(32, 0), test::IsColor(frames[2].pixels[0], 4));
}

TEST_F(VideoTile, RefusesAFileThatLies) {
  Write(Greys(2));
  const Bytes sound = ReadFile(file).value();
  Storage::InputStream stream(sound);
  // The header comes first in the stream and the picture data after it; the spoilt files below are
  // put together in the same order.
  const auto header = Storage::LoadStream<QV::VideoTileHeader>(stream).value();
  const Bytes data = Storage::LoadStreamBytes(stream).value();

  // Each fault changes the header alone and leaves the data as it was, so the two no longer agree
  // or the header breaks a limit.
  const std::pair<const char*, void (*)(QV::VideoTileHeader&)> faults[] = {
      {"version", [](auto& h) { h.version = 2; }},
      {"no frames", [](auto& h) { h.frameLengths = {}; }},
      {"countless frames", [](auto& h) { h.frameLengths.resize(100'000); }},
      {"too long", [](auto& h) { ++h.frameLengths[1]; }},
      {"negative length", [](auto& h) { h.frameLengths[1] = -1; }},
      {"huge", [](auto& h) { h.width = h.height = 60'000; }},
      {"negative size", [](auto& h) { h.height = -48; }},
      {"another size", [](auto& h) { h.width = 32; }},
  };
  for (const auto& [name, spoil] : faults) {
    // A fresh copy each time, so that the faults do not add up.
    QV::VideoTileHeader spoilt = header;
    spoil(spoilt);
    Bytes bytes = Storage::SaveToBytes(spoilt, Storage::Flags::Default);
    Storage::SaveStreamBytes(data, bytes, Storage::Flags::Default);
    ReplaceFile(file, bytes);
    EXPECT_FALSE(tile.Load(file)) << name;
  }
  // One byte missing at the end is enough.
  ReplaceFile(file, std::span(sound).first(sound.size() - 1));
  EXPECT_FALSE(tile.Load(file));
  EXPECT_FALSE(tile.Load(profile.Root() / "missing.vt"));
}

TEST_F(VideoTile, TakesAFileOfAnotherUserOnlyWithinItsBounds) {
  const auto others = [&] { return tile.Load(file, QV::PictureBounds::OthersAnimated); };
  Write(Greys(3));
  EXPECT_TRUE(others()) << "An ordinary one";

  // A later frame of another size, which would be decoded into a frame's buffer.
  const Bytes written = ReadFile(file).value();
  Storage::InputStream stream(written);
  QV::VideoTileHeader header = Storage::LoadStream<QV::VideoTileHeader>(stream).value();
  Bytes data = Storage::LoadStreamBytes(stream).value();
  const Bytes other = media::EncodeJpeg(Picture(32, 48), 75);
  // Cuts off the third frame, so that the other picture takes its place.
  data.resize(header.frameLengths[0] + header.frameLengths[1]);
  data.insert(data.end(), other.begin(), other.end());
  // The length is made to match, which leaves the size of the picture as the one thing wrong.
  header.frameLengths[2] = static_cast<int>(other.size());
  Bytes bytes = Storage::SaveToBytes(header, Storage::Flags::Default);
  Storage::SaveStreamBytes(data, bytes, Storage::Flags::Default);
  ReplaceFile(file, bytes);
  EXPECT_FALSE(others()) << "A frame of another size";

  const std::vector<Picture> wide(2, Picture(320, 240));
  Write(wide);
  EXPECT_FALSE(others()) << "Frames larger than a tile needs";
  EXPECT_TRUE(tile.Load(file)) << "which one's own may be";
  // Tiny frames, so that their number is what counts.
  Write(std::vector<Picture>(61, Picture(16, 16)));
  EXPECT_FALSE(others()) << "Too many frames";
}

}  // namespace
