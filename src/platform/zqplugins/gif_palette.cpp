/*
 * Chooses a palette with libimagequant and maps colours to it. IndexOf shifts a colour by the
 * dither, cuts it down to a cube, and takes the answer from a table that fills as cubes are first
 * met. The palette never changes after construction, so an entry stays right once it is filled.
 */
#include "platform/zqplugins/gif_palette.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <libimagequant.h>

namespace zq {
namespace {

constexpr Rgba8 Black{0, 0, 0, 255};
constexpr Rgba8 White{255, 255, 255, 255};

/// From 1 to 10. Slower ones gain a tenth of a decibel.
constexpr int QuantizerSpeed = 6;
/// The cubes of the look-up table go by this many of each channel's highest bits.
constexpr int CubeBits = 6;

/// Levels added to the three channels: Bayer's pattern.
constexpr int Dither[4][4] = {
    {-3, 0, -2, 1},
    {2, -1, 3, -1},
    {-2, 1, -3, 0},
    {3, 0, 2, -1},
};

struct Destroy {
  void operator()(liq_attr* wishes) const { liq_attr_destroy(wishes); }
  void operator()(liq_image* image) const { liq_image_destroy(image); }
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};

// Takes a copy, since the alpha is overwritten.
std::vector<Rgba8> ChooseColors(Picture picture, bool preserveBlackAndWhite) {
  if (picture.IsEmpty()) throw std::invalid_argument("A GIF's palette needs a picture");
  for (Rgba8& pixel : picture.pixels) pixel.a = 255;
  const std::unique_ptr<liq_attr, Destroy> wishes(liq_attr_create());
  // At most 255 colours means indices 0 to 254. That leaves 255 for Transparent, and lets 1 +
  // index fit in a byte.
  liq_set_max_colors(wishes.get(), GifPalette::Transparent);
  liq_set_speed(wishes.get(), QuantizerSpeed);
  // The library reads these pixels in place, so `picture` must outlive `image`.
  const std::unique_ptr<liq_image, Destroy> image(
      liq_image_create_rgba(wishes.get(), picture.pixels.data(), picture.width, picture.height, 0));
  if (!image) throw std::runtime_error("Cannot choose a GIF's colours");
  if (preserveBlackAndWhite) {
    for (const Rgba8 kept : {Black, White}) {
      liq_image_add_fixed_color(image.get(), {kept.r, kept.g, kept.b, kept.a});
    }
  }

  const std::unique_ptr<liq_result, Destroy> result(liq_quantize_image(wishes.get(), image.get()));
  if (!result) throw std::runtime_error("Cannot choose a GIF's colours");
  const liq_palette& palette = *liq_get_palette(result.get());
  std::vector<Rgba8> colors;
  for (const liq_color& color : std::span(palette.entries, palette.count)) {
    colors.push_back({color.r, color.g, color.b, 255});
  }
  return colors;
}

/// The level that stands for a slice of a channel. Those of the end slices are 0 and 255.
std::uint8_t LevelOfSlice(int slice) {
  // Slice 32, which holds levels 128 to 131, becomes 129; slice 63 becomes 255.
  return static_cast<std::uint8_t>(slice * 255 / ((1 << CubeBits) - 1));
}

}  // namespace

GifPalette::GifPalette(const Picture& picture, bool preserveBlackAndWhite)
    : _colors(ChooseColors(picture, preserveBlackAndWhite)), _nearest(1 << 3 * CubeBits) {}

std::uint8_t GifPalette::IndexOf(Rgba8 color, int x, int y) const {
  // Black and White are opaque, so the comparison below needs the same alpha.
  color.a = 255;
  // Level 129 lies in slice 32; a dither of 3 moves it to 33, and one of -3 to 31.
  const int dither = color == Black || color == White ? 0 : Dither[y % 4][x % 4];
  const auto slice = [dither](int level) {
    // Without the clamp, 254 + 3 would give slice 64 and spill into the next channel's bits.
    return std::clamp(level + dither, 0, 255) >> (8 - CubeBits);
  };
  const int r = slice(color.r), g = slice(color.g), b = slice(color.b);

  std::atomic<std::uint8_t>& cube = _nearest[(r << CubeBits | g) << CubeBits | b];
  std::uint8_t entry = cube.load(std::memory_order_relaxed);
  // Two threads may fill the same cube at once, but both store the same value, so relaxed order is
  // enough.
  if (entry == 0) {
    // Searches from the cube's own colour, not the pixel's, so the entry does not depend on which
    // pixel came first.
    entry = 1 + Nearest({LevelOfSlice(r), LevelOfSlice(g), LevelOfSlice(b)});
    cube.store(entry, std::memory_order_relaxed);
  }
  return entry - 1;
}

std::uint8_t GifPalette::Nearest(Rgba8 color) const {
  const auto nearest = std::ranges::min_element(
      _colors, {}, [color](Rgba8 other) { return SquaredDistance(color, other); });
  return static_cast<std::uint8_t>(nearest - _colors.begin());
}

}  // namespace zq
