// Bringing pictures of any size within a limit. Whole factors go cheaply, in the JPEG decoder or
// by averaging blocks; the resampler is left with a factor of 1.5 at most.

#include <algorithm>
#include <cmath>
#include <new>

#include "core/hooks.h"
#include "core/image_tools.h"
#include "core/report.h"
#include "platform/media/picture_codec.h"
#include "platform/zqplugins/jpeg.h"

namespace QV::ImageStore {
namespace {

int LongerSide(IVec2 size) { return std::max(size.x, size.y); }
int ShorterSide(IVec2 size) { return std::min(size.x, size.y); }

/// The smallest divisor that brings both sides, rounded down, within the limit.
int DivisorFor(IVec2 size, int limit) { return LongerSide(size) / (limit + 1) + 1; }

/// The largest side that is left to the resampler.
int ResamplerLimit(int limit) { return 3 * limit / 2; }

/// A limit may be tuned from afar; this keeps the arithmetic sound whatever it is.
int SaneLimit(int limit) { return std::clamp(limit, 1, 1 << 20); }

/// The size of the same shape whose longer side is `limit`.
IVec2 FitWithin(IVec2 size, int limit) {
  const float exact = static_cast<float>(limit) * ShorterSide(size) / LongerSide(size);
  const int shorter = std::max(static_cast<int>(std::lround(exact)), 1);
  return size.x > size.y ? IVec2(limit, shorter) : IVec2(shorter, limit);
}

/// When memory runs out, frees the face model and tries once more.
template <class Make>
auto WithMemoryRetry(Make make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    Hooks::Current().unloadFaceModel();
    return make();
  }
}

/// Of a picture that is above the limit.
Picture Reduce(const Picture& picture, int limit) {
  const IVec2 size = picture.Size();
  const int divisor = std::min(DivisorFor(size, ResamplerLimit(limit)), ShorterSide(size));
  if (divisor <= 1) return ResampleImage(picture, FitWithin(size, limit));

  Picture averaged(size.x / divisor, size.y / divisor);
  DownsampleImageN(picture.pixels, size, divisor, averaged.pixels);
  if (LongerSide(averaged.Size()) <= limit) return averaged;
  return ResampleImage(averaged, FitWithin(averaged.Size(), limit));
}

int JpegDivisor(IVec2 size, int limit, bool highQuality) {
  const int divisor = DivisorFor(size, limit);
  const bool fitsExactly = size / divisor == IVec2(limit);
  return highQuality && !fitsExactly ? DivisorFor(size, ResamplerLimit(limit)) : divisor;
}

/// Nothing unless the bytes are a JPEG that is large enough to be reduced by the decoder.
std::optional<Picture> DecodeLargeJpeg(ByteSpan bytes, int limit, bool highQuality) {
  const std::optional<IVec2> size = zq::GetJpegDataDims(bytes);
  const int divisor = size ? JpegDivisor(*size, limit, highQuality) : 1;
  if (divisor == 1) return std::nullopt;

  std::optional<Picture> picture = zq::LoadAndDownsampleJpegData(bytes, divisor);
  if (!picture || LongerSide(picture->Size()) <= limit) return picture;
  return ResampleImage(*picture, FitWithin(*size, limit));
}

DecodedTexture Decode(ByteSpan bytes, bool hasMipmaps, int limit, bool highQuality) {
  const auto makeTexture = [hasMipmaps](Picture picture) {
    return std::make_shared<render::Texture>(
        std::move(picture), render::TextureOptions{render::TextureFormat::Rgb, hasMipmaps});
  };
  if (std::optional<Picture> reduced = DecodeLargeJpeg(bytes, limit, highQuality)) {
    return {makeTexture(std::move(*reduced)), true};
  }

  std::optional<Picture> picture = media::DecodePicture(bytes);
  if (!picture) return {};
  if (LongerSide(picture->Size()) <= limit) return {makeTexture(std::move(*picture)), false};
  return {makeTexture(Reduce(*picture, limit)), true};
}

}  // namespace

DecodedTexture LoadDownsampledTextureFromBytes(ByteSpan bytes, bool hasMipmaps, int maxTextureSize,
                                               bool highQuality) {
  try {
    return WithMemoryRetry(
        [&] { return Decode(bytes, hasMipmaps, SaneLimit(maxTextureSize), highQuality); });
  } catch (const std::bad_alloc&) {
    return {};
  }
}

DecodedTexture CreateTextureFromBytes(ByteSpan bytes, bool hasMipmaps, int maxTextureSize) {
  return LoadDownsampledTextureFromBytes(bytes, hasMipmaps, maxTextureSize, true);
}

bool DownsampleIncomingTexture(render::Texture& texture, int maxTextureSize) {
  const int limit = SaneLimit(maxTextureSize);
  if (LongerSide(texture.Size()) <= limit) return false;
  Picture reduced = WithMemoryRetry([&] { return Reduce(texture.Pixels(), limit); });
  texture.SetPixels(std::move(reduced), {render::TextureFormat::Rgb, texture.Options().mipmaps});
  return true;
}

bool DecompressJpeg(ByteSpan jpeg, IVec2 size, std::span<Rgba8> destination) {
  return Report::Assert(std::ssize(destination) == std::int64_t{size.x} * size.y,
                        "DecompressJpeg: the size does not fit the array") &&
         Report::Assert(zq::DecompressJpeg(jpeg, size, destination), "DecompressJpeg failed");
}

}  // namespace QV::ImageStore
