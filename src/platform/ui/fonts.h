// The typefaces behind text layout and glyph pictures. Private to the toolkit.
#pragma once

#include <memory>

#include <pango/pangocairo.h>

#include "platform/ui/text_layout.h"

namespace ui::fonts {

/// All text is set at this size and then scaled, so that every size breaks its lines alike and
/// no further font has to be loaded.
inline constexpr float DesignSize = 64;

template <auto Free>
struct Deleter {
  void operator()(auto* pointer) const { Free(pointer); }
};
/// Owns an object of a C library.
template <class T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

using Layout = Owned<PangoLayout, g_object_unref>;

/// An empty layout in this font, at the design size.
Layout NewLayout(Font font);

struct Face {
  cairo_font_face_t* shapes;
  double narrowing;  ///< By which the font configuration scales its widths.
  /// Whether it looks better with its heights moved onto the pixel grid.
  bool wantsHinting;
};

/// The number that stands for a layout's font in a GlyphId, for as long as the process runs.
std::uint32_t NumberOf(PangoFont* font);
const Face& FaceOf(std::uint32_t number);

}  // namespace ui::fonts
