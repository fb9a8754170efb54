/*
 * Turns RGBA frames into palette indices and hands them to a GifFile. A still picture gets a
 * GifWriter of its own, while an animation keeps one in openGif from begin to end. A frame first
 * has its delay settled, then its rows are coded in parallel, then it is stored. The writer
 * remembers the index that shows at each pixel, and later frames are compared with that.
 */
#include "platform/zqplugins/gif.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/base/log.h"
#include "platform/zqplugins/gif_file.h"
#include "platform/zqplugins/gif_palette.h"

namespace zq {
namespace {

/// In hundredths of a second. Browsers show a frame with less for a tenth.
constexpr int MinDelay = 2;
constexpr int MaxDelay = 0xffff;
constexpr int RowsPerJob = 32;

struct GifOptions {
  bool loops = false;
  bool transparentDeltas = false;
  bool preserveBlackAndWhite = false;
};

class GifWriter {
 public:
  GifWriter(const Path& path, const Picture& paletteImage, IVec2 size, const GifOptions& options)
      : _size(size),
        _transparentDeltas(options.transparentDeltas),
        _palette(paletteImage, options.preserveBlackAndWhite),
        _file(path, size, _palette.Colors(), options.loops),
        _shown(static_cast<std::size_t>(size.x) * size.y, GifPalette::Transparent),
        _frame(_shown.size()) {}

  void AddFrame(std::span<const Rgba8> pixels, float seconds, float tolerance,
                SchedulerHandle hWorkScheduler) {
    if (pixels.size() != _frame.size()) {
      throw std::invalid_argument("The frame does not have the size of the GIF");
    }
    // This comes before any coding, so a frame that is left out does not alter _shown, and its
    // time stays owed.
    const std::optional<int> delay = TakeDelay(seconds);
    if (!delay) return;
    // Each job writes only its own rows of _shown and _frame.
    ParallelFor(
        hWorkScheduler, _size.y, [&](int y) { CodeRow(pixels, y, tolerance); }, RowsPerJob);
    _file.AddFrame(_frame, *delay);
  }

  void Finish() { _file.Finish(); }

 private:
  /// Nothing for a frame that is too brief to show.
  std::optional<int> TakeDelay(float seconds) {
    // At 60 frames a second each adds 1.67. The first shows for 2 and leaves -0.33, the second
    // brings 1.33 and is left out, and the third brings 3 and shows for 3.
    _owedHundredths += seconds * 100.0;
    const int delay = static_cast<int>(std::clamp<long>(std::lround(_owedHundredths), 0, MaxDelay));
    // Coding the first frame replaces every Transparent in _shown, as IndexOf never gives that
    // index.
    const bool isFirst = _shown.front() == GifPalette::Transparent;
    if (delay < MinDelay && !isFirst) return std::nullopt;
    _owedHundredths -= std::max(delay, MinDelay);
    return std::max(delay, MinDelay);
  }

  /// `y` counts from the top.
  void CodeRow(std::span<const Rgba8> pixels, int y, float tolerance) {
    const std::size_t width = _size.x;
    const auto source = pixels.subspan((_size.y - 1 - y) * width, width);
    const auto shown = std::span(_shown).subspan(y * width, width);
    const auto coded = std::span(_frame).subspan(y * width, width);
    const std::span<const Rgba8> colors = _palette.Colors();
    // Distances are whole numbers, so cutting the fraction changes nothing: a tolerance of 2.5
    // gives 6, not 6.25.
    const auto limit = static_cast<int>(tolerance * tolerance);

    for (int x = 0; x < _size.x; ++x) {
      const std::uint8_t wanted = _palette.IndexOf(source[x], x, y);
      // The comparison is with the palette colour on screen, not with the last frame's pixel, so a
      // slow fade cannot drift beyond the tolerance unnoticed.
      const bool stays =
          _transparentDeltas && shown[x] != GifPalette::Transparent &&
          (wanted == shown[x] || SquaredDistance(source[x], colors[shown[x]]) <= limit);
      coded[x] = stays ? GifPalette::Transparent : wanted;
      if (!stays) shown[x] = wanted;
    }
  }

  IVec2 _size;
  bool _transparentDeltas;
  // The order matters: the palette must exist before _file is built from its colours.
  GifPalette _palette;
  GifFile _file;
  std::vector<std::uint8_t> _shown;  // What a viewer has on screen, top row first.
  std::vector<std::uint8_t> _frame;
  double _owedHundredths = 0;
};

std::optional<GifWriter> openGif;

GifWriter& OpenGif() {
  if (!openGif) throw std::logic_error("No GIF is being written");
  return *openGif;
}

}  // namespace

bool WriteGif(const Path& path, const Picture& picture, bool preserveBlackAndWhite) {
  return Log::Guarded([&] {
    GifWriter writer(path, picture, picture.Size(),
                     {.preserveBlackAndWhite = preserveBlackAndWhite});
    writer.AddFrame(picture.pixels, 0, 0, NoScheduler);
    writer.Finish();
  });
}

bool AnimatedGifBeginWrite(const Path& path, const Picture& paletteImage, IVec2 movieSize,
                           bool transparentDeltas, bool preserveBlackAndWhite) {
  const GifOptions options{.loops = true,
                           .transparentDeltas = transparentDeltas,
                           .preserveBlackAndWhite = preserveBlackAndWhite};
  // The old writer is destroyed before the new one is built; if that throws, no GIF is open.
  return Log::Guarded([&] { openGif.emplace(path, paletteImage, movieSize, options); });
}

bool AnimatedGifFrameWrite(std::span<const Rgba8> imagePixels, float dt, float tolerance,
                           SchedulerHandle hWorkScheduler) {
  return Log::Guarded([&] { OpenGif().AddFrame(imagePixels, dt, tolerance, hWorkScheduler); });
}

bool AnimatedGifEnd() {
  const bool finished = Log::Guarded([] { OpenGif().Finish(); });
  openGif.reset();
  return finished;
}

}  // namespace zq
