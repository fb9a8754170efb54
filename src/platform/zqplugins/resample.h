// Scaling of pictures and of value tracks. Pixels lie row by row without padding; the caller sees
// to it that the arrays have the stated sizes.
#pragma once

#include "platform/base/types.h"
#include "platform/zqplugins/work_scheduler.h"

namespace zq {

enum class Filter { Box, Triangle, Standard, Bell, BSpline, Lanczos, Mitchell };

struct Sampling {
  Filter filter = Filter::Lanczos;
  /// Whether the opposite edge lies beyond an edge; otherwise the edge repeats.
  bool tile = false;
  /// Whether the outer edges of source and result line up; otherwise their first samples do.
  bool halfPixelOffset = true;
};

void ResampleImage(std::span<const Rgba8> src, IVec2 srcSize, std::span<Rgba8> dst, IVec2 dstSize,
                   Sampling sampling, SchedulerHandle hWorkScheduler);

/// Resamples `nVals` interleaved tracks of one loop to another number of frames.
void ResampleFrameVals(std::span<const float> src, std::span<float> dst, int nVals, int nSrcFrames,
                       int nDstFrames, Filter filter);

/// Each pixel of `dst`, which has the size srcSize / downsample, is the mean of one square block.
void DownsampleImageN(std::span<const Rgba8> src, IVec2 srcSize, int downsample,
                      std::span<Rgba8> dst);

/// Halves the region that starts at the first pixel of `src` into `dst` at `dstPos`. The widths
/// are the lengths of the rows.
void DownsampleImage2x2(std::span<const Rgba8> src, int srcWidth, IVec2 srcDownsampleSize,
                        std::span<Rgba8> dst, IVec2 dstPos, int dstWidth);

/// Adds `scale` times the halved picture, as colours from 0 to 1, to `dst` at `dstPos`. Leaves
/// alpha alone.
void DownsampleAccumulatImage2x2RGB(std::span<const Rgba8> src, IVec2 srcSize, std::span<Color> dst,
                                    IVec2 dstPos, int dstWidth, float scale);

}  // namespace zq
