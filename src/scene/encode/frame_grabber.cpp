#include "scene/encode/frame_grabber.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/perf.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"

namespace {

/// Rows of the frame that are halved from one read of the target, which stays in the cache.
constexpr int BandRows = 16;

std::uint8_t Mean(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a + b + 1) / 2);
}

Rgba8 Mean(Rgba8 a, Rgba8 b) {
  return {Mean(a.r, b.r), Mean(a.g, b.g), Mean(a.b, b.b), Mean(a.a, b.a)};
}

/// Each pixel of `frame`, from row `first` up, is the mean of the four of `band` under it, rounded
/// as a bilinear fetch between them rounds on the device: across each pair, then between them.
void HalveBand(const Picture& band, Picture& frame, int first) {
  for (int y = 0; y < band.height / 2; ++y) {
    const Rgba8* low = &band.At(0, 2 * y);
    const Rgba8* high = &band.At(0, 2 * y + 1);
    Rgba8* out = &frame.At(0, first + y);
    int x = 0;
#ifdef __SSE2__
    const auto load = [](const Rgba8* pixels) {
      return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
    };
    // Four pixels at a time, from eight of each row: the even ones with the odd ones.
    const auto across = [](__m128 left, __m128 right) {
      return _mm_avg_epu8(_mm_castps_si128(_mm_shuffle_ps(left, right, _MM_SHUFFLE(2, 0, 2, 0))),
                          _mm_castps_si128(_mm_shuffle_ps(left, right, _MM_SHUFFLE(3, 1, 3, 1))));
    };
    for (; x + 4 <= frame.width; x += 4) {
      const __m128i below = across(load(low + 2 * x), load(low + 2 * x + 4));
      const __m128i above = across(load(high + 2 * x), load(high + 2 * x + 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_avg_epu8(below, above));
    }
#endif
    for (; x < frame.width; ++x) {
      out[x] = Mean(Mean(low[2 * x], low[2 * x + 1]), Mean(high[2 * x], high[2 * x + 1]));
    }
  }
}

}  // namespace

int SuperSampling(IVec2 size, bool realTime, std::string_view operation) {
  if (std::max(size.x, size.y) <= Perf::GetMaxSuperSampleThumb(realTime) / 2) return 2;
  Log::Info("{}: Too high resolution to super-sample", operation);
  return 1;
}

const Picture& FrameGrabber::Grab(const render::RenderTexturePtr& target) {
  if (target->Size() == Size()) {
    target->ReadPixels(_frame);
  } else if (target->Size() == 2 * Size()) {
    // Halved here, a band at a time, there is only a quarter as much for the device to draw and
    // nothing more to wait for.
    for (int y = 0; y < _frame.height; y += BandRows) {
      const int rows = std::min(BandRows, _frame.height - y);
      if (_band.height != 2 * rows || _band.width != target->Width())
        _band = Picture(target->Width(), 2 * rows);
      target->ReadRows(2 * y, _band);
      HalveBand(_band, _frame, y);
    }
  } else {
    // A bilinear fetch between four pixels is their mean.
    if (!_halved) {
      _halved = std::make_shared<render::RenderTexture>(
          Size(), render::RenderTextureOptions{.depth = false});
    }
    render::Blit(target, _halved);
    _halved->ReadPixels(_frame);
  }
  return _frame;
}
