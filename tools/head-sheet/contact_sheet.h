#pragma once

#include <span>
#include <string>

#include "platform/base/picture.h"

struct SheetTile {
  std::string label;
  Picture picture;
};

/// Lays out tiles of one size in reading order, in a grid that is about square, each above its
/// label.
Picture ContactSheet(std::span<const SheetTile> tiles);
