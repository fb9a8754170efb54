#pragma once

#include "platform/media/movie/mp4_recorder.h"
#include "tests/support/pictures.h"

namespace test {

inline constexpr int CountingRate = 30;
inline constexpr IVec2 CountingSize{96, 64};

/// Writes a movie of Lopsided frames, each with its number in a row of marks along the bottom.
inline Path WriteCountingMovie(const Path& file, int frameCount) {
  media::Mp4Recorder recorder(file, {.size = CountingSize});
  for (int number = 0; number < frameCount; ++number) {
    Picture frame = Lopsided(CountingSize.x, CountingSize.y);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 64; ++x) frame.At(x, y) = (number >> x / 8) & 1 ? White : Black;
    }
    const float seconds = static_cast<float>(number) / CountingRate;
    recorder.CommitFrame(frame.pixels, static_cast<std::int64_t>(seconds * 1e9f));
  }
  return recorder.FinishWriting().Get();
}

inline int NumberOn(const Picture& frame) {
  int number = 0;
  for (int bit = 0; bit < 8; ++bit) number |= (frame.At(bit * 8 + 4, 4).g > 127) << bit;
  return number;
}

}  // namespace test
