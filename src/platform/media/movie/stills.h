// Pictures in the other formats that the desktop's chooser offers: WebP, HEIC and HEIF, BMP, TIFF
// and GIF. Any thread.
#pragma once

#include <optional>

#include "platform/base/picture.h"

namespace media {

/// The pixels, bottom row first (of a GIF, its first frame), or nothing for a file in none of
/// these formats or one that is damaged or cut.
std::optional<Picture> DecodeStill(ByteSpan file);

}  // namespace media
