#pragma once

#include <atomic>

#include "platform/base/picture.h"

namespace zq {

/// The colours of a GIF, and the way from any colour to one of them.
class GifPalette {
 public:
  /// The index that no colour has.
  static constexpr std::uint8_t Transparent = 255;

  /// Chooses the colours that suit the picture, whose alpha plays no part. Throws for an empty one.
  GifPalette(const Picture& picture, bool preserveBlackAndWhite);

  std::span<const Rgba8> Colors() const { return _colors; }

  /// The index that stands for `color` at this place. A faint pattern, the same in every frame,
  /// hides the steps in smooth shading; pure black and white are spared it. Any thread.
  std::uint8_t IndexOf(Rgba8 color, int x, int y) const;

 private:
  std::uint8_t Nearest(Rgba8 color) const;

  std::vector<Rgba8> _colors;
  /// For each small cube of colours, 1 + its nearest index; 0 until it is first asked for.
  mutable std::vector<std::atomic<std::uint8_t>> _nearest;
};

inline int SquaredDistance(Rgba8 a, Rgba8 b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

}  // namespace zq
