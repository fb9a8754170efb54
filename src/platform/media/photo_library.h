// The user's photos, as the desktop offers them: a chooser for one picture, and what a picture
// file says about itself. Main thread only, for the chooser; the rest on any thread.
#pragma once

#include <string>

#include <boost/describe/enum.hpp>

#include "platform/host/desktop.h"
#include "platform/media/picture_codec.h"

namespace media {

/// How a photo was stored, relative to how it is seen.
enum class ImageOrientation {
  Unknown,
  Normal,
  FlipHorizontal,
  Rotate180,
  FlipVertical,
  Transpose,
  Rotate90,  ///< Seen upright after a quarter turn clockwise.
  Transverse,
  Rotate270,
};
BOOST_DESCRIBE_ENUM(ImageOrientation, Unknown, Normal, FlipHorizontal, Rotate180, FlipVertical,
                    Transpose, Rotate90, Transverse, Rotate270)

struct ImageProperties {
  /// As stored, before the orientation; 0 for a picture of another type than JPEG or PNG.
  int width = 0, height = 0;
  std::string mimeType;  ///< "image/jpeg", "image/png" or one of OtherImageType.
  ImageOrientation orientation = ImageOrientation::Unknown;
  int exifOrientation = 1;  ///< The same as its code, 1 to 8, for ApplyOrientation.
};

/// "image/webp", "image/heic", "image/heif", "image/bmp", "image/tiff" or "image/gif", from the
/// file's first bytes, or nothing.
std::optional<std::string_view> OtherImageType(ByteSpan file);

/// Throws std::runtime_error for a missing or unreadable file, and for one that is no picture.
ImageProperties GetImageProperties(const Path& file);

/// Opens the desktop's chooser on pictures, under `title`. `answer` gets the chosen file, or
/// nothing.
void PickImage(std::string title, host::FileAnswer answer);

}  // namespace media
