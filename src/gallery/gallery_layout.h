// Where the tiles of a gallery go: justified rows, each as high as the row before it has room for.
// Plain numbers in canvas units, y up from the top of the grid, so that it can be weighed alone.
#pragma once

#include <span>
#include <vector>

#include "platform/base/types.h"

namespace gallery {

struct GridMetrics {
  float width = 720;      ///< Of the screen.
  float rowHeight = 256;  ///< Of a row before it is fitted to the width.
  float gap = 10;         ///< Between tiles, and between rows.
  /// Extra room above the first row and below it, as the featured gallery has.
  float firstRowGap = 0;
};

struct TilePlace {
  int row = 0;
  Rect rect;  ///< Within the grid: x from its left edge, y negative downwards from its top.
};

struct RowPlace {
  float top = 0;  ///< Negative: how far below the grid's top.
  float height = 0;
  int firstTile = 0;
  int tileCount = 0;
};

struct GridLayout {
  std::vector<TilePlace> tiles;
  std::vector<RowPlace> rows;
  float height = 0;  ///< Of the content.
};

/// `sizes` are the pictures' widths and heights, none of them 0. A row takes tiles until their
/// width at the row's height passes the screen's; it is then scaled to fill the width with gaps
/// between the tiles. The last row is not stretched, so a lone tile stays a tile.
///
/// `strips`, empty or one a tile, are heights of labels under the pictures: each tile is taller
/// than its scaled picture by its own, unscaled, so that the picture keeps its shape, and a row is
/// as high as its tallest tile.
GridLayout LayOutTiles(std::span<const Vec2> sizes, const GridMetrics& metrics,
                       std::span<const float> strips = {});

}  // namespace gallery
