/*
 * Checks sizes before handing arrays to the zq scaling routines, and measures, crops and turns
 * pictures with loops of its own. The ResampleImage overloads lead from texture to picture to
 * spans, and the last of these does the checking. Scaling calls refuse a size that doesn't fit,
 * whereas the luminance and crop functions cut their rectangle to the picture through Region.
 * Turns share one copying loop and differ in where they send each pixel.
 */
#include "core/image_tools.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/report.h"
#include "core/work_scheduler.h"

namespace QV::ImageStore {
namespace {

// The weights add up to 1, so a white picture measures 1 after the division by 255.
constexpr glm::dvec3 LuminanceWeights{0.299, 0.587, 0.114};

bool AssertFits(bool fits, std::string_view operation) {
  if (!fits) Report::Error(fmt::format("{}: the sizes do not fit the arrays", operation));
  return fits;
}

/// Whether the array has exactly this size, and something in it.
bool HasSize(const auto& array, IVec2 size) {
  // The product is taken in 64 bits, since 65536 by 65536 would overflow an int.
  return size.x > 0 && size.y > 0 && std::ssize(array) == std::int64_t{size.x} * size.y;
}

/// Whether the region at `corner` lies inside an array with rows of this width.
bool Holds(const auto& array, int width, IVec2 corner, IVec2 region) {
  // In 64 bits the sum can't wrap round. With rows of 8, a 4 by 2 region at (4, 2) ends at (8, 4)
  // and needs 32 elements. An empty region at the origin passes.
  const glm::i64vec2 end = glm::i64vec2(corner) + glm::i64vec2(region);
  return std::min({corner.x, corner.y, region.x, region.y}) >= 0 && end.x <= width &&
         end.y * width <= std::ssize(array);
}

/// The part of the rectangle that lies on the picture.
struct Region {
  // The far corner is clamped to lie no lower than `first`, so the size is never negative. In a
  // 100 by 80 picture, corner (-10, 70) with extent (30, 20) gives first (0, 70) and size (20,
  // 10).
  Region(const Picture& picture, IVec2 corner, IVec2 extent)
      : first(glm::clamp(corner, IVec2(0), picture.Size())),
        size(glm::clamp(corner + extent, first, picture.Size()) - first) {}

  bool IsEmpty() const { return size.x == 0 || size.y == 0; }
  // `y` counts from the region's first row, not the picture's.
  std::span<const Rgba8> Row(const Picture& picture, int y) const {
    return picture.Row(first.y + y).subspan(first.x, size.x);
  }

  // Has to be declared before `size`, whose initialiser reads it.
  IVec2 first;
  IVec2 size;
};

/// A picture of this size in which the pixel from (x, y) lies at `place(x, y)`.
template <class Place>
render::TexturePtr Rearrange(const Picture& source, IVec2 size, Place place) {
  // `place` has to send the source's pixels one to one onto this size, or some would be left unset
  // or land outside.
  Picture result(size.x, size.y);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const IVec2 to = place(x, y);
      result.At(to.x, to.y) = source.At(x, y);
    }
  }
  return std::make_shared<render::Texture>(std::move(result));
}

}  // namespace

void ResampleImage(render::Texture& texture, IVec2 size, Sampling sampling,
                   render::TextureOptions options) {
  // The options are not applied in this case either.
  if (texture.Size() == size) return;
  texture.SetPixels(ResampleImage(texture.Pixels(), size, sampling), options);
}

Picture ResampleImage(const Picture& source, IVec2 size, Sampling sampling) {
  // A negative side becomes 0, so the picture can be built; the call below then reports the size,
  // and the caller gets an empty picture.
  Picture result(std::max(size.x, 0), std::max(size.y, 0));
  ResampleImage(source.pixels, source.Size(), result.pixels, size, sampling);
  return result;
}

void ResampleImage(std::span<const Rgba8> source, IVec2 srcSize, std::span<Rgba8> destination,
                   IVec2 dstSize, Sampling sampling) {
  if (!AssertFits(HasSize(source, srcSize) && HasSize(destination, dstSize), __func__)) return;
  // Equal sizes are copied exactly, with no filtering.
  if (srcSize == dstSize) {
    std::ranges::copy(source, destination.begin());
  } else {
    zq::ResampleImage(source, srcSize, destination, dstSize, sampling, WorkScheduler::GetHandle());
  }
}

void DownsampleImageN(std::span<const Rgba8> source, IVec2 srcSize, int downsample,
                      std::span<Rgba8> destination) {
  const bool fits =
      downsample > 0 && HasSize(source, srcSize) && HasSize(destination, srcSize / downsample);
  if (AssertFits(fits, __func__)) zq::DownsampleImageN(source, srcSize, downsample, destination);
}

void DownsampleImage2x2(std::span<const Rgba8> source, int srcWidth, IVec2 srcDownsampleSize,
                        std::span<Rgba8> destination, IVec2 dstPos, int dstWidth) {
  // The source region starts at the array's first element and may be narrower than its rows. An
  // odd side loses its last pixel: 5 by 4 gives 2 by 2.
  const bool fits = Holds(source, srcWidth, {}, srcDownsampleSize) &&
                    Holds(destination, dstWidth, dstPos, srcDownsampleSize / 2);
  if (!AssertFits(fits, __func__)) return;
  zq::DownsampleImage2x2(source, srcWidth, srcDownsampleSize, destination, dstPos, dstWidth);
}

void DownsampleAccumulatImage2x2RGB(std::span<const Rgba8> source, IVec2 srcSize,
                                    std::span<Color> destination, IVec2 dstPos, int dstWidth,
                                    float scale) {
  const bool fits =
      Holds(source, srcSize.x, {}, srcSize) && Holds(destination, dstWidth, dstPos, srcSize / 2);
  if (!AssertFits(fits, __func__)) return;
  zq::DownsampleAccumulatImage2x2RGB(source, srcSize, destination, dstPos, dstWidth, scale);
}

void ResampleFrameVals(std::span<const float> source, std::span<float> destination, int nVals,
                       int nSrcFrames, int nDstFrames, Filter filter) {
  // Each frame is treated as a row of nVals numbers; zero frames or zero values are refused.
  const bool fits =
      HasSize(source, {nVals, nSrcFrames}) && HasSize(destination, {nVals, nDstFrames});
  if (!AssertFits(fits, __func__)) return;
  if (nSrcFrames == nDstFrames) {
    std::ranges::copy(source, destination.begin());
  } else {
    zq::ResampleFrameVals(source, destination, nVals, nSrcFrames, nDstFrames, filter);
  }
}

float GetImageLum(const render::Texture& texture) {
  return GetImageCropLum(texture, 0, 0, texture.Width(), texture.Height());
}

float GetImageCropLum(const render::Texture& texture, int xpos, int ypos, int xsize, int ysize) {
  const Region region(texture.Pixels(), {xpos, ypos}, {xsize, ysize});
  // Without this an empty rectangle would divide by zero below.
  if (region.IsEmpty()) return 0;
  glm::dvec3 sum(0);
  for (int y = 0; y < region.size.y; ++y) {
    for (const Rgba8 pixel : region.Row(texture.Pixels(), y)) {
      sum += glm::dvec3(pixel.r, pixel.g, pixel.b);
    }
  }
  // Weighting the channel sums once equals weighting each pixel. One black and one white pixel sum
  // to 255 per channel, and 255 / 255 / 2 / 1 gives 0.5.
  return static_cast<float>(glm::dot(sum, LuminanceWeights) / 255 / region.size.x / region.size.y);
}

render::TexturePtr GetCrop(const render::Texture& texture, int xpos, int ypos, int xsize,
                           int ysize) {
  const Region region(texture.Pixels(), {xpos, ypos}, {xsize, ysize});
  if (region.IsEmpty()) return nullptr;
  // The crop can be smaller than the rectangle asked for, so callers should read its size from the
  // result.
  Picture crop(region.size.x, region.size.y);
  for (int y = 0; y < crop.height; ++y) {
    std::ranges::copy(region.Row(texture.Pixels(), y), crop.Row(y).begin());
  }
  return std::make_shared<render::Texture>(std::move(crop),
                                           render::TextureOptions{render::TextureFormat::Rgb});
}

render::TexturePtr RotateTexture(const render::Texture& input, std::string_view rotRequest) {
  const Picture& source = input.Pixels();
  // The highest valid x and y, from which the turns count backwards.
  const IVec2 last = source.Size() - 1;
  const IVec2 turned(source.height, source.width);
  if (rotRequest == "Rotate180") {
    return Rearrange(source, source.Size(), [last](int x, int y) { return last - IVec2(x, y); });
  }
  if (rotRequest == "Rotate270") {
    // In a 3 by 2 picture, pixel (2, 0) goes to (1, 2): bottom right to top right.
    return Rearrange(source, turned, [last](int x, int y) { return IVec2(last.y - y, x); });
  }
  // Here the same pixel (2, 0) goes to (0, 0): bottom right to bottom left. An empty or unknown
  // request ends up here too.
  return Rearrange(source, turned, [last](int x, int y) { return IVec2(y, last.x - x); });
}

}  // namespace QV::ImageStore
