// Pixels in memory.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

/// An 8-bit RGBA picture with straight alpha: bottom row first, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgba8> pixels;

  Picture() = default;
  Picture(int width, int height, Rgba8 fill = {})
      : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill) {}

  bool IsEmpty() const { return pixels.empty(); }
  IVec2 Size() const { return {width, height}; }

  /// `y` counts from the bottom.
  Rgba8& At(int x, int y) { return pixels[Offset(y) + x]; }
  const Rgba8& At(int x, int y) const { return pixels[Offset(y) + x]; }
  std::span<Rgba8> Row(int y) { return std::span(pixels).subspan(Offset(y), width); }
  std::span<const Rgba8> Row(int y) const { return std::span(pixels).subspan(Offset(y), width); }

  bool operator==(const Picture&) const = default;

 private:
  std::size_t Offset(int y) const { return static_cast<std::size_t>(y) * width; }
};
