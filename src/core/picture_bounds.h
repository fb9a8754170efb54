// How large a picture from another user may be, by where it is shown. The backend refuses to store
// larger ones, and the app does not decode them, so that a backend which let one through costs a
// viewer no more than an ordinary picture would. Any thread.
#pragma once

#include <optional>

#include "platform/base/picture.h"

namespace media {
struct PictureInfo;
}

namespace QV::PictureBounds {

// Still pictures: thumbnails, avatars and found pictures

/// The most pixels that a tile holds of one. A thumbnail is 256 pixels high.
inline constexpr std::int64_t TilePixels = 512 * 256;

/// The divisor, 1, 2, 4 or 8, by which the JPEG decoder brings the picture within TilePixels;
/// nothing when even 8 is not enough, and for a PNG that is above it, since a PNG cannot be
/// reduced while it is decoded.
std::optional<int> TileDivisor(const media::PictureInfo& info);

/// The picture reduced by its TileDivisor. Nothing for a file that is not a JPEG or a PNG, that is
/// damaged, or that is too large for a tile; none of these takes more memory than a tile's picture.
std::optional<Picture> DecodeForTile(ByteSpan file);

/// The longer side that the backend takes, by bucket. The app makes thumbnails 256 high and avatars
/// 200 wide, and stores photos with a side of 2048.
inline constexpr int ThumbnailSide = 4096;
inline constexpr int AvatarSide = 512;
inline constexpr int PhotoSide = 4096;

// Animated thumbnails, whose frames are decoded at their full size

struct Animated {
  int frameSide;                   ///< The longer side of a frame.
  std::int64_t framePixels;        ///< Of one frame.
  int frames;                      ///< Their number.
  std::int64_t pixelsInAllFrames;  ///< What the mashup bar packs into one texture.
  std::int64_t bytes;              ///< Of all frames, as JPEGs.
};

/// Far beyond anything that the app makes. They keep a file of one's own from costing endless time
/// or memory.
inline constexpr Animated OwnAnimated{8192, 32'000'000, 600, 32'000'000, 128 << 20};
/// What a file of another user's may hold. The app makes frames 144 high, 30 of them, and keeps
/// wider ones within these.
inline constexpr Animated OthersAnimated{1024, 256 * 256, 60, 60 * 256 * 256, 2 << 20};

/// The frame size that the app makes for one of `size`: the same shape, within OthersAnimated.
IVec2 FitAnimatedFrame(IVec2 size);

}  // namespace QV::PictureBounds
