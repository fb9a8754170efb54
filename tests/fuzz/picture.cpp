// Photos and thumbnails come from other people.
#include "platform/media/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::int64_t QuickPixels = 1'000'000;
  const ByteSpan file(data, size);
  const auto info = media::ReadPictureInfo(file);
  // One side is widened first, so the product of two large sides is computed in 64 bits and cannot
  // overflow an int.
  if (!info || std::int64_t{info->size.x} * info->size.y > QuickPixels) return 0;

  media::DecodeJpegReduced(file, 4);
  if (auto picture = media::DecodePicture(file)) {
    // Compared before the orientation is applied, which may swap the sides.
    if (picture->Size() != info->size) std::abort();
    media::ApplyOrientation(std::move(*picture), info->orientation);
  }
  return 0;
}
