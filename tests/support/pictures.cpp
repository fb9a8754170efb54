/*
 * Supplies the portraits and synthetic pictures that tests feed in, alters JPEG bytes for special
 * cases, and measures how alike two pictures are. Lopsided and Quarters belong together: one
 * paints four colours, the other samples them in a fixed order, which reveals a flip or a turn.
 * Row 0 is the bottom of a picture throughout.
 */
#include "tests/support/pictures.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/base/package.h"
#include "platform/media/picture_codec.h"

namespace test {
namespace {

void RequireSameSize(const Picture& a, const Picture& b) {
  // Psnr and Correlation walk both pictures by one index and divide by values that need pixels, so
  // neither can start on unequal or empty ones.
  if (a.Size() != b.Size() || a.IsEmpty()) {
    throw std::invalid_argument(fmt::format("Cannot compare pictures of {} x {} and {} x {}",
                                            a.width, a.height, b.width, b.height));
  }
}

glm::dvec3 Channels(Rgba8 pixel) { return {pixel.r, pixel.g, pixel.b}; }

/// Each pixel's brightness less the mean.
std::vector<double> Contrasts(const Picture& picture) {
  std::vector<double> values;
  double sum = 0;
  // emplace_back returns the value just stored, so the sum grows in the same step. Two pixels of
  // brightness 0 and 30 end as -15 and 15.
  for (const Rgba8 pixel : picture.pixels) sum += values.emplace_back(pixel.r + pixel.g + pixel.b);
  for (double& value : values) value -= sum / static_cast<double>(values.size());
  return values;
}

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

}  // namespace

std::vector<Path> Portraits() {
  return {AssetPath("portraits/grace_hopper.jpg"), AssetPath("portraits/astronaut.png")};
}

std::vector<Path> TestFaces() {
  std::vector<Path> faces;
  for (const char* base : {"grace_hopper", "astronaut", "painted_sunny", "painted_robin"}) {
    // The list is empty only for the first base, which is therefore the one JPEG. Each base is
    // followed by its four variants, 20 files in all.
    faces.push_back(AssetPath(fmt::format("portraits/{}.{}", base, faces.empty() ? "jpg" : "png")));
    for (const char* variant : {"grey_grain", "small_blurred", "warm", "cool"}) {
      faces.push_back(AssetPath(fmt::format("portraits/faces/{}_{}.png", base, variant)));
    }
  }
  return faces;
}

Picture LoadPortrait(int index) {
  // An index outside the list throws here, before any file is opened.
  const Path file = Portraits().at(index);
  if (auto picture = media::LoadPicture(file)) return std::move(*picture);
  throw std::runtime_error("Cannot load " + file.string());
}

Bytes WithOrientation(Bytes jpeg, std::uint8_t code) {
  // clang-format off
  const Bytes segment{0xff, 0xe1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,
                      'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                      0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, code, 0, 0,
                      0, 0, 0, 0};
  // clang-format on
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

Bytes ClaimingSize(Bytes jpeg, IVec2 size) {
  // The frame header: FF C0 (or C1, C2), its length, the precision, then height and width.
  constexpr std::size_t HeightAt = 5, WidthAt = 7;
  // The bound keeps the last byte written, i + 8, inside the file.
  for (std::size_t i = 0; i + WidthAt + 1 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF || jpeg[i + 1] < 0xC0 || jpeg[i + 1] > 0xC2) continue;
    for (const auto& [at, value] : {std::pair(HeightAt, size.y), std::pair(WidthAt, size.x)}) {
      // High byte first: 540 is stored as 0x02 and 0x1C. Only 16 bits fit, so a side must not
      // exceed 65535. The picture data stays as it was, and only the claim changes.
      jpeg[i + at] = static_cast<std::uint8_t>(value >> 8);
      jpeg[i + at + 1] = static_cast<std::uint8_t>(value & 0xFF);
    }
    return jpeg;
  }
  throw std::invalid_argument("The file has no frame header");
}

Picture Lopsided(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const bool above = y >= height / 2;
    // With an odd width the right part is the wider one: 5 columns are split into 2 and 3.
    std::ranges::fill(picture.Row(y).first(width / 2), above ? Red : Blue);
    std::ranges::fill(picture.Row(y).subspan(width / 2), above ? Green : White);
  }
  return picture;
}

std::vector<Rgba8> Quarters(const Picture& picture) {
  if (picture.IsEmpty()) return {};
  // Sampled at a quarter and three quarters of each side, 2 and 6 in a picture of 8, far from the
  // seams where scaling or compression mixes colours. The order is top left, top right, bottom
  // left, bottom right.
  const IVec2 low = picture.Size() / 4;
  const IVec2 high = picture.Size() * 3 / 4;
  return {picture.At(low.x, high.y), picture.At(high.x, high.y), picture.At(low.x, low.y),
          picture.At(high.x, low.y)};
}

Picture Crop(const Picture& picture, IVec2 corner, IVec2 size) {
  // The corner is the part's lowest row and leftmost column, and the end lies just past it, so a
  // part may touch the picture's edge.
  const IVec2 end = corner + size;
  if (corner.x < 0 || corner.y < 0 || end.x > picture.width || end.y > picture.height) {
    throw std::out_of_range("The part does not lie within the picture");
  }
  Picture part(size.x, size.y);
  for (int y = 0; y < size.y; ++y) {
    std::ranges::copy(picture.Row(corner.y + y).subspan(corner.x, size.x), part.Row(y).begin());
  }
  return part;
}

double Psnr(const Picture& a, const Picture& b) {
  RequireSameSize(a, b);
  double squares = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const glm::dvec3 error = Channels(a.pixels[i]) - Channels(b.pixels[i]);
    squares += glm::dot(error, error);
  }
  // In decibels, with alpha left out. If every channel is off by 1 the result is about 48.1, and
  // equal pictures give infinity, which still passes a lower bound.
  return 10 * std::log10(255.0 * 255 * 3 * static_cast<double>(a.pixels.size()) / squares);
}

double Correlation(const Picture& a, const Picture& b) {
  RequireSameSize(a, b);
  const std::vector<double> first = Contrasts(a);
  const std::vector<double> second = Contrasts(b);
  const double scale = std::sqrt(Dot(first, first) * Dot(second, second));
  // Brightness shifts and contrast gains cancel: contrasts of -15, 15 against -30, 30 give 900 /
  // 900 = 1, and a negative gives -1. A picture of one flat colour has no contrast to compare and
  // yields 0.
  return scale > 0 ? Dot(first, second) / scale : 0;
}

int Difference(Rgba8 a, Rgba8 b) {
  // The worst channel counts, alpha included: differences of 2, 5, 0 and 0 give 5.
  return std::max(
      {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace test
