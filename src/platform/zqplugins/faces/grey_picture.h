/*
 * Holds brightness as one byte per pixel in a single block, which the conversion fills and the
 * detector and landmark model read through At.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace zq {

/// Brightness alone, top row first.
struct GreyPicture {
  IVec2 size;
  std::vector<std::uint8_t> pixels;

  explicit GreyPicture(IVec2 size)
      : size(size), pixels(static_cast<std::size_t>(size.x) * size.y) {}

  std::uint8_t& At(IVec2 place) { return pixels[Offset(place)]; }
  const std::uint8_t& At(IVec2 place) const { return pixels[Offset(place)]; }

 private:
  // Unchecked, so `place` must lie inside. In a picture 10 wide, (3, 2) is byte 23.
  std::size_t Offset(IVec2 place) const {
    return static_cast<std::size_t>(place.y) * size.x + place.x;
  }
};

}  // namespace zq
