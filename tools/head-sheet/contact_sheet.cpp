/*
 * Draws each tile's label with Pango, turns it into a grey picture, and pastes it with the tile's
 * own picture into one sheet. Row 0 of a Picture is its bottom row, so both the text and the order
 * of the grid rows are turned over on the way.
 */
#include "tools/head-sheet/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <pango/pangocairo.h>

#include "platform/base/maths.h"

namespace {

constexpr int Gap = 8;
constexpr int LabelHeight = 36;
constexpr const char* LabelFont = "Roboto Medium 20px";
// Shared by labels and sheet, so that a label's box does not stand out from the gaps.
constexpr std::uint8_t Ground = 24;

// `type_identity_t` keeps `release` out of the deduction of T, which lets a lambda without
// captures convert to the function pointer.
template <class T>
std::unique_ptr<T, void (*)(T*)> Owned(T* object, std::type_identity_t<void (*)(T*)> release) {
  return {object, release};
}

/// White text, centred on the ground.
Picture Label(const std::string& text, int width) {
  const auto surface =
      Owned(cairo_image_surface_create(CAIRO_FORMAT_A8, width, LabelHeight), cairo_surface_destroy);
  const auto cairo = Owned(cairo_create(surface.get()), cairo_destroy);
  const auto font =
      Owned(pango_font_description_from_string(LabelFont), pango_font_description_free);
  const auto layout = Owned(pango_cairo_create_layout(cairo.get()),
                            [](PangoLayout* done) { g_object_unref(done); });
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_text(layout.get(), text.c_str(), -1);

  IVec2 size;
  pango_layout_get_pixel_size(layout.get(), &size.x, &size.y);
  cairo_move_to(cairo.get(), (width - size.x) / 2.0, (LabelHeight - size.y) / 2.0);
  pango_cairo_show_layout(cairo.get(), layout.get());
  cairo_surface_flush(surface.get());

  Picture label(width, LabelHeight);
  const std::uint8_t* ink = cairo_image_surface_get_data(surface.get());
  // Cairo stores the top row first, so the rows are filled from the last one down. Its rows may be
  // padded, hence the step by stride and not by width.
  for (int y = LabelHeight - 1; y >= 0; --y, ink += cairo_image_surface_get_stride(surface.get())) {
    std::transform(ink, ink + width, label.Row(y).begin(), [](std::uint8_t coverage) {
      // Coverage 0 gives the ground, 24, and coverage 255 gives white, so the edges of letters
      // blend into the sheet.
      const auto grey = static_cast<std::uint8_t>(Lerp<float>(Ground, 255, coverage / 255.0f));
      return Rgba8{grey, grey, grey, 255};
    });
  }
  return label;
}

// Nothing is clipped: the part must fit into the whole at this corner.
void Paste(const Picture& part, IVec2 corner, Picture& whole) {
  for (int y = 0; y < part.height; ++y)
    std::ranges::copy(part.Row(y), &whole.At(corner.x, corner.y + y));
}

}  // namespace

Picture ContactSheet(std::span<const SheetTile> tiles) {
  if (tiles.empty()) return {};
  const int count = static_cast<int>(tiles.size());
  // Five tiles give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows.
  const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
  const int rows = (count + columns - 1) / columns;
  // The first picture sets the cell for all, which is why the tiles must share one size.
  const IVec2 cell = tiles.front().picture.Size() + IVec2(Gap, LabelHeight + Gap);

  Picture sheet(columns * cell.x + Gap, rows * cell.y, {Ground, Ground, Ground, 255});
  for (int i = 0; i < count; ++i) {
    const auto& [label, picture] = tiles[i];
    // Tile 0 belongs at the top, which is the highest row: of five tiles, tile 0 lands in row 1
    // and tile 4 in row 0, column 1.
    const IVec2 corner = IVec2(i % columns, rows - 1 - i / columns) * cell + IVec2(Gap, 0);
    Paste(Label(label, picture.width), corner, sheet);
    Paste(picture, corner + IVec2(0, LabelHeight), sheet);
  }
  return sheet;
}
