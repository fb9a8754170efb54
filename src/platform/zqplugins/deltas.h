// The coding of an animated thumbnail's frames as differences from the frame before. Files travel
// between devices, so the mapping may never change: docs/media.md describes it.
//
// Each call throws std::invalid_argument when the sizes of its arguments do not agree.
#pragma once

#include "platform/base/types.h"

namespace zq {

/// Replaces `newPixels` by its difference from `prevPixels`, as an opaque picture that is fit for
/// JPEG coding. Mid grey means no change.
void ConvertToDeltas(std::span<const Rgba8> prevPixels, std::span<Rgba8> newPixels);

/// The same by square blocks: one whose pixels change by less than `minChangePerBlock` on average,
/// each in its most changed channel, is coded as no change. Answers which blocks were updated, row
/// after row; those at the far edges may be smaller.
std::vector<bool> ConvertToDeltasThresh(std::span<const Rgba8> prevPixels,
                                        std::span<Rgba8> newPixels, IVec2 size,
                                        int minChangePerBlock, int blockSize);

/// Adds the differences to `prevPixels`, whose alpha stays as it is.
void ApplyDeltas(std::span<Rgba8> prevPixels, std::span<const Rgba8> deltaPixels);

}  // namespace zq
