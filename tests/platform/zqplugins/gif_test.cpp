/*
 * Writes GIFs, stills as well as animations, and reads them back with a separate decoder to check
 * colours, size, timing and failures. An animation is begun, given its frames one by one and
 * ended, in that order; no file is passed after the beginning, so the writer keeps the open one
 * between calls. The tests write to one path, where each new animation replaces the last.
 */
#include "platform/zqplugins/gif.h"

#include "platform/base/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/movies.h"
#include "tests/support/temp_folder.h"

namespace zq {
namespace {

using namespace test;

class Gifs : public testing::Test {
 protected:
  /// Answers the size of the file.
  std::uintmax_t Write(const std::vector<Picture>& frames, float dt, float tolerance = 8,
                       bool transparentDeltas = true) {
    EXPECT_TRUE(AnimatedGifBeginWrite(file, frames[0], frames[0].Size(), transparentDeltas, true));
    // The first frame is written here too, although the beginning has already been given it.
    for (const Picture& frame : frames) {
      EXPECT_TRUE(AnimatedGifFrameWrite(frame.pixels, dt, tolerance, NoScheduler));
    }
    EXPECT_TRUE(AnimatedGifEnd());
    return std::filesystem::file_size(file);
  }

  TempFolder folder;
  const Path file = folder / "a.gif";
};

TEST_F(Gifs, AStillIsFaithfulAndKeepsBlackAndWhiteExact) {
  Picture picture = LoadPortrait(1);
  // Keeps red away from both ends, so the two pixels set below are the only pure white and pure
  // black ones.
  for (Rgba8& pixel : picture.pixels) pixel.r = std::clamp<std::uint8_t>(pixel.r, 20, 235);
  picture.At(4, 3) = White;
  picture.At(5, 2) = Black;
  ASSERT_TRUE(WriteGif(file, picture, true));

  const std::vector<Picture> frames = DecodeFrames(file);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_GT(Psnr(frames[0], picture), 34);
  EXPECT_EQ(frames[0].At(4, 3), White);
  EXPECT_EQ(frames[0].At(5, 2), Black);
}

TEST_F(Gifs, DeltasSaveRoomAndLeaveNoTrail) {
  const std::vector<Picture> frames = SwayingPortrait(8);
  const auto whole = Write(frames, 0.1f, 8, false);
  const auto exact = Write(frames, 0.1f, 0);
  // Written last, because the frames decoded below are those left in the file.
  const auto tolerant = Write(frames, 0.1f, 10);
  EXPECT_LT(exact, whole / 2);
  EXPECT_LT(tolerant, exact);

  const std::vector<Picture> shown = DecodeFrames(file);
  ASSERT_EQ(shown.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_GT(Psnr(shown[i], frames[i]), 34) << i;
  // The bytes after the name give a loop count of zero, which repeats for ever. The length is
  // spelled out because a zero would end the string early.
  EXPECT_THAT(*ReadTextFile(file), testing::HasSubstr(std::string("NETSCAPE2.0\3\1\0\0", 15)));
}

TEST_F(Gifs, LastAsLongAsTheirFramesAtAnyRate) {
  for (const auto& [rate, expected] : {std::pair{15, "60 4.000000"}, {30, "120 4.000000"}}) {
    // GIF delays are whole hundredths of a second, and 1/15 s is 6.67 of them. Rounding each frame
    // alone to 7 would make 60 frames last 4.2 s, so the remainder has to be carried on.
    Write(std::vector(4 * rate, Lopsided(8, 8)), 1.0f / static_cast<float>(rate));
    EXPECT_EQ(Probe(file, "stream=nb_read_frames:format=duration"), expected);
  }
  Write(std::vector(400, Lopsided(8, 8)), 0.01f);
  // 400 frames of one hundredth come out as 200 that last equally long in total.
  EXPECT_EQ(Probe(file, "stream=nb_read_frames:format=duration"), "200 4.000000");
}

TEST_F(Gifs, ThatFailSaySoAndLeaveNoFile) {
  const LogCapture log;
  const Picture picture = Lopsided(8, 8);
  EXPECT_FALSE(AnimatedGifBeginWrite(folder / "no/folder.gif", picture, {8, 8}, true, true));
  EXPECT_FALSE(AnimatedGifFrameWrite(picture.pixels, 0.1f, 8, NoScheduler));
  EXPECT_FALSE(WriteGif(file, {}, true));

  // The size asks for 72 pixels and the picture has 64. Beginning still succeeds; the frame fails,
  // then the end fails too and the file is removed.
  ASSERT_TRUE(AnimatedGifBeginWrite(file, picture, {9, 8}, true, true));
  EXPECT_FALSE(AnimatedGifFrameWrite(picture.pixels, 0.1f, 8, NoScheduler));
  EXPECT_FALSE(AnimatedGifEnd());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Root()));
  // One for each of the five calls above that answer false.
  EXPECT_EQ(log.Failures().size(), 5u);
}

}  // namespace
}  // namespace zq
