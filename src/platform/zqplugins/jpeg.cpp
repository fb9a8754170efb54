/*
 * Reads a JPEG's size from its header, lets the decoder do as much of the reduction as it can, and
 * crops or resamples the rest. The functions that take a file read it whole and pass its bytes to
 * those that take data.
 */
#include "platform/zqplugins/jpeg.h"

#include <algorithm>
#include <bit>

#include "platform/base/files.h"
#include "platform/media/picture_codec.h"
#include "platform/zqplugins/resample.h"

namespace zq {
namespace {

/// The decoder itself divides by the powers of two up to this.
constexpr unsigned MaxDecoderDivisor = 8;

/// Drops the incomplete blocks of a reduced JPEG: the column on the right, the row at the bottom.
Picture KeepTopLeft(const Picture& picture, IVec2 size) {
  Picture kept(size.x, size.y);
  // Rows run from the bottom, so the ones to drop come first: going from 51 rows to 50, kept row 0
  // is row 1 of the picture.
  const int dropped = picture.height - size.y;
  for (int y = 0; y < size.y; ++y) {
    std::ranges::copy(picture.Row(y + dropped).first(size.x), kept.Row(y).begin());
  }
  return kept;
}

}  // namespace

std::optional<Picture> LoadAndDownsampleJpegData(ByteSpan jpeg, int downsample) {
  const std::optional<IVec2> fullSize = GetJpegDataDims(jpeg);
  if (!fullSize || downsample < 1) return std::nullopt;
  const IVec2 size = *fullSize / downsample;
  if (size.x == 0 || size.y == 0) return std::nullopt;

  // A downsample of 6 gives 4, and 20 gives 8.
  const int divisor = std::min(std::bit_floor<unsigned>(downsample), MaxDecoderDivisor);
  std::optional<Picture> decoded =
      divisor == 1 ? media::DecodePicture(jpeg) : media::DecodeJpegReduced(jpeg, divisor);
  if (!decoded || decoded->Size() == size) return decoded;
  // Here the sizes differ only by rounding, so cropping avoids a needless resampling.
  if (divisor == downsample) return KeepTopLeft(*decoded, size);

  Picture reduced(size.x, size.y);
  // A width of 1000 with a downsample of 6 arrives as 250 and leaves as 166.
  ResampleImage(decoded->pixels, decoded->Size(), reduced.pixels, size, {}, NoScheduler);
  return reduced;
}

std::optional<Picture> LoadAndDownsampleJpegFile(const Path& file, int downsample) {
  const std::optional<Bytes> jpeg = ReadFile(file);
  return jpeg ? LoadAndDownsampleJpegData(*jpeg, downsample) : std::nullopt;
}

bool DecompressJpeg(ByteSpan jpeg, IVec2 size, std::span<Rgba8> dst) {
  // An empty answer also differs from `size`, so data that is not a JPEG ends here, before any
  // decoding.
  if (GetJpegDataDims(jpeg) != size) return false;
  const std::optional<Picture> picture = media::DecodePicture(jpeg);
  // Checked before the copy, so `dst` is untouched on failure.
  if (!picture || picture->pixels.size() != dst.size()) return false;
  std::ranges::copy(picture->pixels, dst.begin());
  return true;
}

std::optional<IVec2> GetJpegDataDims(ByteSpan jpeg) {
  const std::optional<media::PictureInfo> info = media::ReadPictureInfo(jpeg);
  // Other formats that the codec recognises are refused here.
  if (!info || info->format != media::PictureFormat::Jpeg) return std::nullopt;
  return info->size;
}

std::optional<IVec2> GetJpegFileDims(const Path& file) {
  const std::optional<Bytes> jpeg = ReadFile(file);
  return jpeg ? GetJpegDataDims(*jpeg) : std::nullopt;
}

}  // namespace zq
