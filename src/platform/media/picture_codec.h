// JPEG and PNG. Files hold the top row first and pictures the bottom row: these flip. Any thread.
#pragma once

#include <optional>

#include "platform/base/picture.h"

namespace media {

enum class PictureFormat { Jpeg, Png };

/// Larger pictures are refused before any memory is taken for them.
inline constexpr std::int64_t MaxPicturePixels = 128'000'000;

struct PictureInfo {
  PictureFormat format;
  IVec2 size;           ///< As stored, before the orientation.
  int orientation = 1;  ///< The EXIF code, 1 to 8; 1 is upright.
  bool hasAlpha = false;
};

/// What the header says, or nothing when it is neither format.
std::optional<PictureInfo> ReadPictureInfo(ByteSpan file);

/// The pixels as stored, or nothing for a damaged or cut file.
std::optional<Picture> DecodePicture(ByteSpan file);

/// A JPEG at 1/2, 1/4 or 1/8 of its size (rounded up), which is much quicker than in full.
std::optional<Picture> DecodeJpegReduced(ByteSpan file, int divisor);

/// The picture turned upright from this EXIF orientation.
Picture ApplyOrientation(Picture picture, int orientation);

/// `quality` is 1 to 100; alpha is dropped. Both throw for a picture that the format cannot hold.
Bytes EncodeJpeg(const Picture& picture, int quality);
Bytes EncodePng(const Picture& picture);

/// DecodePicture of a file.
std::optional<Picture> LoadPicture(const Path& file);
/// Throws when the file cannot be written.
void SavePng(const Picture& picture, const Path& file);

}  // namespace media
