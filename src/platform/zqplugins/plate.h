// A picture of floats to measure and retouch. Positions are in pixels from the bottom left corner,
// so the centre of the first pixel is (0.5, 0.5).
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "platform/base/maths.h"
#include "platform/base/picture.h"

namespace zq {

inline float Luma(Vec3 color) { return glm::dot(color, Vec3(0.299f, 0.587f, 0.114f)); }
inline Vec3 ToColor(Rgba8 pixel) { return Vec3(pixel.r, pixel.g, pixel.b) / 255.0f; }

/// Between the four nearest of the values that `at(x, y)` gives; the edges run on for ever.
auto Bilinear(IVec2 size, Vec2 position, const auto& at) {
  const Vec2 inside = glm::clamp(position - 0.5f, Vec2(0), Vec2(size - 1));
  const IVec2 low = glm::max(IVec2(inside), 0);
  const IVec2 high = glm::min(low + 1, size - 1);
  const Vec2 share = inside - Vec2(low);
  return LerpUnclamped(LerpUnclamped(at(low.x, low.y), at(high.x, low.y), share.x),
                       LerpUnclamped(at(low.x, high.y), at(high.x, high.y), share.x), share.y);
}

inline Vec3 Sample(const Picture& picture, Vec2 position) {
  return Bilinear(picture.Size(), position,
                  [&](int x, int y) { return ToColor(picture.At(x, y)); });
}

/// Whole pixels, from `min` up to but without `max`.
struct PixelBox {
  IVec2 min, max;

  /// Those within `margin` of the points, as far as a picture of this size has them.
  static PixelBox Around(std::span<const Vec2> points, float margin, IVec2 size) {
    Vec2 low(size), high(0);
    for (const Vec2& point : points) {
      low = glm::min(low, point - margin);
      high = glm::max(high, point + margin);
    }
    const IVec2 min = glm::clamp(glm::floor(low), Vec2(0), Vec2(size - 1));
    return {min, IVec2(glm::clamp(glm::ceil(high), Vec2(min + 1), Vec2(size)))};
  }

  IVec2 Size() const { return max - min; }

  /// Calls `visit(x, y, centre)` for each pixel.
  void ForEach(const auto& visit) const {
    for (int y = min.y; y < max.y; ++y) {
      for (int x = min.x; x < max.x; ++x) visit(x, y, Vec2(x, y) + 0.5f);
    }
  }
};

template <class T>
class Plate {
 public:
  explicit Plate(IVec2 size, T fill = T(0))
      : _size(size), _values(static_cast<std::size_t>(size.x) * size.y, fill) {}

  IVec2 Size() const { return _size; }
  T& At(int x, int y) { return _values[static_cast<std::size_t>(y) * _size.x + x]; }
  const T& At(int x, int y) const { return _values[static_cast<std::size_t>(y) * _size.x + x]; }

  T Sample(Vec2 position) const {
    return Bilinear(_size, position, [this](int x, int y) { return At(x, y); });
  }

 private:
  IVec2 _size;
  std::vector<T> _values;
};

using ColorPlate = Plate<Vec3>;

/// The mean of the colours whose brightness ranks between these two shares; black for none.
inline Vec3 MeanOfRanks(std::vector<Vec3> colors, float from, float to) {
  if (colors.empty()) return Vec3(0);
  std::ranges::stable_sort(colors, {}, Luma);
  const int count = static_cast<int>(colors.size());
  const int first = std::min(static_cast<int>(Clamp01(from) * count), count - 1);
  const int end = std::clamp(static_cast<int>(Clamp01(to) * count), first + 1, count);
  Vec3 sum(0);
  for (int i = first; i < end; ++i) sum += colors[i];
  return sum / static_cast<float>(end - first);
}

}  // namespace zq
