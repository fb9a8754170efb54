#include "core/picture_bounds.h"

#include <algorithm>
#include <cmath>

#include "platform/media/picture_codec.h"

namespace QV::PictureBounds {
namespace {

/// The decoder's own reductions, from the least.
constexpr int JpegDivisors[] = {1, 2, 4, 8};

/// What the decoder makes of a side: a reduced JPEG keeps its incomplete blocks.
std::int64_t Reduced(int side, int divisor) { return (std::int64_t{side} + divisor - 1) / divisor; }

}  // namespace

std::optional<int> TileDivisor(const media::PictureInfo& info) {
  const std::span<const int> divisors = info.format == media::PictureFormat::Jpeg
                                            ? std::span(JpegDivisors)
                                            : std::span(JpegDivisors).first(1);
  for (const int divisor : divisors) {
    if (Reduced(info.size.x, divisor) * Reduced(info.size.y, divisor) <= TilePixels) return divisor;
  }
  return std::nullopt;
}

std::optional<Picture> DecodeForTile(ByteSpan file) {
  const std::optional<media::PictureInfo> info = media::ReadPictureInfo(file);
  if (!info || info->size.x < 1 || info->size.y < 1) return std::nullopt;
  const std::optional<int> divisor = TileDivisor(*info);
  if (!divisor) return std::nullopt;
  std::optional<Picture> picture =
      *divisor == 1 ? media::DecodePicture(file) : media::DecodeJpegReduced(file, *divisor);
  if (!picture || picture->IsEmpty()) return std::nullopt;
  return picture;
}

IVec2 FitAnimatedFrame(IVec2 size) {
  const std::int64_t pixels = std::int64_t{size.x} * size.y;
  const int longer = std::max(size.x, size.y);
  double scale = std::min(1.0, static_cast<double>(OthersAnimated.frameSide) / std::max(longer, 1));
  if (pixels * scale * scale > OthersAnimated.framePixels) {
    scale = std::sqrt(static_cast<double>(OthersAnimated.framePixels) / pixels);
  }
  if (scale >= 1) return size;
  // Rounded down, so that the frame stays within the bounds.
  return glm::max(IVec2(std::floor(size.x * scale), std::floor(size.y * scale)), IVec2(1));
}

}  // namespace QV::PictureBounds
