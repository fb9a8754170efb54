#include "gallery/gallery_layout.h"

#include <algorithm>
#include <cmath>

namespace gallery {

namespace {

/// The last row shows at most this share of the width, and never grows past its height.
constexpr float LastRowMaxScale = 0.95f;
/// The room that the last row leaves for each of its tiles.
constexpr float LastRowTileRoom = 10;

}  // namespace

GridLayout LayOutTiles(std::span<const Vec2> sizes, const GridMetrics& metrics,
                       std::span<const float> strips) {
  GridLayout layout;
  const float width = metrics.width;
  float top = -metrics.firstRowGap;
  std::vector<float> xs;  // Of the open row, at its height before fitting.
  float x = 0;

  const auto close = [&](bool last) {
    const int count = static_cast<int>(xs.size());
    if (count == 0) return;
    const float scale = last ? std::min(LastRowMaxScale, width / (x + LastRowTileRoom * count))
                             : (width / x) * ((width - metrics.gap * (count + 1)) / width);
    const float pictures = metrics.rowHeight * scale;
    const int first = static_cast<int>(layout.tiles.size()) - count;
    const auto strip = [&](int tile) { return strips.empty() ? 0.0f : strips[tile]; };
    float height = pictures;
    for (int j = 0; j < count; ++j) height = std::max(height, pictures + strip(first + j));
    for (int j = 0; j < count; ++j) {
      TilePlace& tile = layout.tiles[first + j];
      const float left = xs[j] * scale + metrics.gap * static_cast<float>(j + 1);
      const float bottom = top - metrics.gap - pictures - strip(first + j);
      tile.rect = Rect::FromCorners(Vec2(left, bottom),
                                    Vec2(left + tile.rect.width * scale, top - metrics.gap));
    }
    layout.rows.push_back({top - metrics.gap, height, first, count});
    top -= metrics.gap + height;
    if (layout.rows.size() == 1) top -= metrics.firstRowGap;
    xs.clear();
    x = 0;
  };

  for (const Vec2& size : sizes) {
    const float scaled = std::floor(size.x / size.y * metrics.rowHeight);
    xs.push_back(x);
    layout.tiles.push_back({static_cast<int>(layout.rows.size()), Rect{0, 0, scaled, 0}});
    x += scaled;
    // A row that is exactly full stays open: only one that passes the width closes.
    if (x > width) close(false);
  }
  close(true);
  layout.height = -top + metrics.gap;
  return layout;
}

}  // namespace gallery
