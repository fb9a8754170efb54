// JPEG files decoded straight to a smaller size. Pixels are as stored, bottom row first.
#pragma once

#include <optional>

#include "platform/base/picture.h"

namespace zq {

/// Nothing unless it is a JPEG.
std::optional<IVec2> GetJpegDataDims(ByteSpan jpeg);
std::optional<IVec2> GetJpegFileDims(const Path& file);

/// The picture at its size divided by `downsample`, rounded down, without ever holding it in full.
/// Nothing when the file is damaged or a side would vanish.
std::optional<Picture> LoadAndDownsampleJpegData(ByteSpan jpeg, int downsample);
std::optional<Picture> LoadAndDownsampleJpegFile(const Path& file, int downsample);

/// False when the file is damaged or has another size.
bool DecompressJpeg(ByteSpan jpeg, IVec2 size, std::span<Rgba8> dst);

}  // namespace zq
