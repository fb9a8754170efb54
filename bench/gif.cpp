// Our GIF writer against FFmpeg's palettegen and paletteuse, on a portrait whose face moves.
#include "platform/zqplugins/gif.h"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "bench/goal.h"
#include "tests/support/movies.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int FrameRate = 15;
constexpr int FrameCount = 60;
constexpr float Tolerance = 10;
// How far our mean PSNR may fall below FFmpeg's before the comparison of sizes is refused.
constexpr double MaxDecibelsBehind = 1;

// Holds one set of frames for both writers, and saves them raw in the constructor so that FFmpeg
// can read them. The folder is declared before the raw file's path, which is made from it.
class Contest {
 public:
  Contest() {
    std::ofstream raw(_rawFrames, std::ios::binary);
    for (const Picture& frame : _frames) {
      // Only pixels are written, with no header, which is why FFmpeg must be told the format, the
      // size and the rate.
      raw.write(reinterpret_cast<const char*>(frame.pixels.data()),
                static_cast<std::streamsize>(std::span(frame.pixels).size_bytes()));
    }
  }
  ~Contest() { zq::DestroyWorkScheduler(_scheduler); }

  Path WriteOurs() const {
    Path file = _folder / "ours.gif";
    // Begin is given the first frame too, but the loop still writes every frame, that one
    // included.
    bool written = zq::AnimatedGifBeginWrite(file, _frames[0], _frames[0].Size(), true, true);
    for (const Picture& frame : _frames) {
      written &= zq::AnimatedGifFrameWrite(frame.pixels, 1.0f / FrameRate, Tolerance, _scheduler);
    }
    // End is called before `written` is looked at, so the GIF is ended even when a frame has
    // failed.
    if (!zq::AnimatedGifEnd() || !written) throw std::runtime_error("Our GIF was not written");
    return file;
  }

  Path WriteTheirs() const {
    Path file = _folder / "theirs.gif";
    const std::string size = fmt::format("{}x{}", _frames[0].width, _frames[0].height);
    // FFmpeg makes one palette from all the frames, then maps them to it, hence the split into two
    // streams. The `-y` lets timed rounds write over the same file.
    test::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                      size, "-r", std::to_string(FrameRate), "-i", _rawFrames, "-lavfi",
                      "vflip,split[a][b];[a]palettegen[p];[b][p]paletteuse", file});
    return file;
  }

  double MeanPsnr(const Path& gif) const {
    const std::vector<Picture> shown = test::DecodeFrames(gif);
    double sum = 0;
    // `at` throws when the GIF has fewer frames than were written; frames beyond the count are
    // ignored.
    for (int i = 0; i < FrameCount; ++i) sum += test::Psnr(shown.at(i), _frames[i]);
    return sum / FrameCount;
  }

 private:
  const std::vector<Picture> _frames = test::SwayingPortrait(FrameCount);
  const test::TempFolder _folder;
  const Path _rawFrames = _folder / "frames.rgba";
  const zq::SchedulerHandle _scheduler = zq::CreateWorkScheduler();
};

double MeasureBytes() {
  const Contest contest;
  const Path ours = contest.WriteOurs(), theirs = contest.WriteTheirs();
  const double ourPsnr = contest.MeanPsnr(ours), theirPsnr = contest.MeanPsnr(theirs);
  fmt::print("  {} bytes at {:.1f} dB against {} bytes at {:.1f} dB\n", file_size(ours), ourPsnr,
             file_size(theirs), theirPsnr);
  // Against 35 dB from FFmpeg, 34.2 dB still counts but 33.9 dB throws, so a small file cannot win
  // by looking bad.
  if (ourPsnr < theirPsnr - MaxDecibelsBehind) {
    throw std::runtime_error("Our GIF looks too much worse for its size to count");
  }
  return static_cast<double>(file_size(ours)) / static_cast<double>(file_size(theirs));
}

double MeasureTime() {
  // Made outside the timed work, so drawing the frames and saving them raw costs neither side.
  const Contest contest;
  return bench::Ratio(
      [&] {
        test::RunProgram({"ffmpeg", "-version"});  // So that both sides pay for its start.
        contest.WriteOurs();
      },
      [&] { contest.WriteTheirs(); }, {.minRounds = 3});
}

// Both limits are 1: our file may be no larger than FFmpeg's, and its writing no slower.
const bench::Goal gifBytes("gif-bytes", 1, MeasureBytes);
const bench::Goal gifTime("gif-time", 1, MeasureTime);

}  // namespace
