// The two formats behind picture_codec.h. Each answers nothing for a file that is not its own.
#pragma once

#include "platform/media/picture_codec.h"

namespace media::detail {

inline bool IsAcceptableSize(std::uint32_t width, std::uint32_t height) {
  return std::uint64_t{width} * height <= MaxPicturePixels;
}

std::optional<PictureInfo> ReadJpegInfo(ByteSpan file);
std::optional<PictureInfo> ReadPngInfo(ByteSpan file);
std::optional<Picture> DecodePng(ByteSpan file);

}  // namespace media::detail
