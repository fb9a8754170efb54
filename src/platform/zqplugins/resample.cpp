#include "platform/zqplugins/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zq {
namespace {

// Filters, as functions of the distance from the centre, which is within their radius

float Box(float) { return 1; }
float Triangle(float t) { return 1 - t; }
float Standard(float t) { return (2 * t - 3) * t * t + 1; }
float Bell(float t) { return t < 0.5f ? 0.75f - t * t : 0.5f * (t - 1.5f) * (t - 1.5f); }

/// The family of cubics of Mitchell and Netravali.
float Cubic(float t, float b, float c) {
  if (t < 1) return (((12 - 9 * b - 6 * c) * t + (12 * b + 6 * c - 18)) * t * t + 6 - 2 * b) / 6;
  return ((((-b - 6 * c) * t + 6 * b + 30 * c) * t - 12 * b - 48 * c) * t + 8 * b + 24 * c) / 6;
}
float BSpline(float t) { return Cubic(t, 1, 0); }
float Mitchell(float t) { return Cubic(t, 1.0f / 3, 1.0f / 3); }

float Sinc(float t) {
  const float angle = std::numbers::pi_v<float> * t;
  return t == 0 ? 1 : std::sin(angle) / angle;
}
float Lanczos(float t) { return Sinc(t) * Sinc(t / 3); }

struct Kernel {
  float (*weight)(float distance);
  float radius;
};

/// In the order of Filter.
constexpr Kernel Kernels[] = {{Box, 0.5f},  {Triangle, 1}, {Standard, 1}, {Bell, 1.5f},
                              {BSpline, 2}, {Lanczos, 3},  {Mitchell, 2}};

struct Tap {
  int index;
  float weight;
};
using Taps = std::vector<Tap>;

/// For each sample of a resampled line, the source samples that it is the weighted mean of.
std::vector<Taps> PlanLine(int srcCount, int dstCount, Sampling sampling) {
  const Kernel kernel = Kernels[static_cast<int>(sampling.filter)];
  const double step = static_cast<double>(srcCount) / dstCount;
  const double stretch = std::max(step, 1.0);  // A reduction must also filter what it drops.
  const double reach = kernel.radius * stretch;
  const double offset = sampling.halfPixelOffset ? 0.5 : 0;
  const auto inside = [&](int index) {
    return sampling.tile ? (index % srcCount + srcCount) % srcCount
                         : std::clamp(index, 0, srcCount - 1);
  };

  std::vector<Taps> line(dstCount);
  for (int i = 0; i < dstCount; ++i) {
    const double centre = (i + offset) * step - offset;
    float total = 0;
    for (int at = static_cast<int>(std::floor(centre - reach)) + 1; at <= centre + reach; ++at) {
      const float weight = kernel.weight(static_cast<float>(std::abs(at - centre) / stretch));
      line[i].push_back({inside(at), weight});
      total += weight;
    }
    for (Tap& tap : line[i]) tap.weight /= total;
  }
  return line;
}

template <class T>
std::span<T> Row(std::span<T> pixels, int width, int y) {
  return pixels.subspan(static_cast<std::size_t>(y) * width);
}

Rgba8 ToPixel(Vec4 levels) {
  // Rounds half away from zero, as lround does, without the call that cost more than the rest of a
  // pixel: a half added in double is exact for any float within the range. Not-a-number is black.
  const auto round = [](float level) {
    const float clamped = level > 0 ? std::min(level, 255.0f) : 0.0f;
    return static_cast<std::uint8_t>(static_cast<double>(clamped) + 0.5);
  };
  return {round(levels.r), round(levels.g), round(levels.b), round(levels.a)};
}

/// Adds a row of pixels to a row of levels, channel by channel so that the compiler vectorises it.
void AddWeighted(std::span<const Rgba8> pixels, float weight, std::span<Vec4> sums) {
  const auto* channels = reinterpret_cast<const std::uint8_t*>(pixels.data());
  auto* levels = reinterpret_cast<float*>(sums.data());
  for (std::size_t i = 0; i < 4 * sums.size(); ++i) levels[i] += weight * channels[i];
}

/// The mean of the square whose first pixel is `corner`, in levels from 0 to 255.
Vec4 BlockMean(std::span<const Rgba8> src, int srcWidth, IVec2 corner, int side) {
  glm::u64vec4 sum(0);
  for (int y = 0; y < side; ++y) {
    for (const Rgba8 pixel : Row(src, srcWidth, corner.y + y).subspan(corner.x, side)) {
      sum += glm::u64vec4(pixel.r, pixel.g, pixel.b, pixel.a);
    }
  }
  return Vec4(glm::i64vec4(sum)) / (static_cast<float>(side) * side);
}

/// Calls `store(target, mean)` for each block of the region, with its place in `dst`.
template <class Target, class Store>
void ReduceBlocks(std::span<const Rgba8> src, int srcWidth, IVec2 region, int side,
                  std::span<Target> dst, IVec2 dstPos, int dstWidth, Store store) {
  const IVec2 blocks = region / side;
  for (int y = 0; y < blocks.y; ++y) {
    const std::span<Target> row = Row(dst, dstWidth, dstPos.y + y).subspan(dstPos.x);
    for (int x = 0; x < blocks.x; ++x) {
      store(row[x], BlockMean(src, srcWidth, IVec2(x, y) * side, side));
    }
  }
}

constexpr auto StorePixel = [](Rgba8& target, Vec4 mean) { target = ToPixel(mean); };

}  // namespace

void ResampleImage(std::span<const Rgba8> src, IVec2 srcSize, std::span<Rgba8> dst, IVec2 dstSize,
                   Sampling sampling, SchedulerHandle hWorkScheduler) {
  constexpr int RowsPerTask = 16;
  const std::vector<Taps> columns = PlanLine(srcSize.x, dstSize.x, sampling);
  const std::vector<Taps> rows = PlanLine(srcSize.y, dstSize.y, sampling);

  // Each row is filtered down and then across, so no picture of in-between values is needed.
  ParallelForRanges(hWorkScheduler, dstSize.y, RowsPerTask, [&](int begin, int end) {
    std::vector<Vec4> blend;
    for (int y = begin; y < end; ++y) {
      blend.assign(srcSize.x, Vec4(0));
      for (const Tap tap : rows[y]) AddWeighted(Row(src, srcSize.x, tap.index), tap.weight, blend);

      const std::span<Rgba8> row = Row(dst, dstSize.x, y);
      for (int x = 0; x < dstSize.x; ++x) {
        Vec4 levels(0);
        for (const Tap tap : columns[x]) levels += tap.weight * blend[tap.index];
        row[x] = ToPixel(levels);
      }
    }
  });
}

void ResampleFrameVals(std::span<const float> src, std::span<float> dst, int nVals, int nSrcFrames,
                       int nDstFrames, Filter filter) {
  const std::vector<Taps> frames =
      PlanLine(nSrcFrames, nDstFrames, {.filter = filter, .tile = true, .halfPixelOffset = false});
  for (int frame = 0; frame < nDstFrames; ++frame) {
    for (int track = 0; track < nVals; ++track) {
      float value = 0;
      for (const Tap tap : frames[frame]) value += tap.weight * Row(src, nVals, tap.index)[track];
      Row(dst, nVals, frame)[track] = value;
    }
  }
}

void DownsampleImageN(std::span<const Rgba8> src, IVec2 srcSize, int downsample,
                      std::span<Rgba8> dst) {
  ReduceBlocks(src, srcSize.x, srcSize, downsample, dst, {}, srcSize.x / downsample, StorePixel);
}

void DownsampleImage2x2(std::span<const Rgba8> src, int srcWidth, IVec2 srcDownsampleSize,
                        std::span<Rgba8> dst, IVec2 dstPos, int dstWidth) {
  ReduceBlocks(src, srcWidth, srcDownsampleSize, 2, dst, dstPos, dstWidth, StorePixel);
}

void DownsampleAccumulatImage2x2RGB(std::span<const Rgba8> src, IVec2 srcSize, std::span<Color> dst,
                                    IVec2 dstPos, int dstWidth, float scale) {
  const Vec4 weights(Vec3(scale / 255), 0);
  ReduceBlocks(src, srcSize.x, srcSize, 2, dst, dstPos, dstWidth,
               [weights](Color& target, Vec4 mean) { target += weights * mean; });
}

}  // namespace zq
