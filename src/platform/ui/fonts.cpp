/*
 * Loads the app's fonts into one Pango context, and hands out empty layouts and font numbers from
 * it. NewLayout describes a typeface and its fallbacks; NumberOf turns a font that Pango chose for
 * some text into an index, and FaceOf returns the Cairo face behind that index for drawing. They
 * share one Library, made at first use. The numbers are positions in its two parallel vectors, so
 * entries may only be appended, to both at once.
 */
#include "platform/ui/fonts.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <pango/pangofc-fontmap.h>

#include "platform/base/package.h"

namespace ui::fonts {
namespace {

using Description = Owned<PangoFontDescription, pango_font_description_free>;

// Pango tries the families of a list in order, so these serve the characters that the main family
// lacks.
constexpr std::string_view Fallbacks = "Noto Sans CJK SC, DejaVu Sans, Noto Color Emoji";
constexpr std::string_view IconFamily = "Material Icons";

struct Typeface {
  std::string_view family;
  PangoWeight weight;
};

Typeface TypefaceOf(Font font) {
  switch (font) {
    // clang-format off
    case Font::Regular: return {"Roboto",   PANGO_WEIGHT_NORMAL};
    case Font::Medium:  return {"Roboto",   PANGO_WEIGHT_MEDIUM};
    case Font::Bold:    return {"Roboto",   PANGO_WEIGHT_BOLD};
    case Font::Caption: return {"Roboto",   PANGO_WEIGHT_HEAVY};
    case Font::Icons:   return {IconFamily, PANGO_WEIGHT_NORMAL};
      // clang-format on
  }
  throw std::invalid_argument("There is no such font");
}

PangoContext* NewContext() {
  const Path file = AssetPath("fonts/fonts.conf");
  const Owned<FcConfig, FcConfigDestroy> config(FcConfigCreate());
  // The configuration starts out empty, so the fonts are those that this file leads to.
  if (!FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config.get())) {
    throw std::runtime_error("The fonts of " + file.string() + " cannot be loaded");
  }
  const Owned<PangoFontMap, g_object_unref> map(
      pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
  // The map takes its own reference to the configuration, and the context one to the map, so the
  // local owners may let go on return.
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map.get()), config.get());

  const Owned<cairo_font_options_t, cairo_font_options_destroy> options(
      cairo_font_options_create());
  // Without hinting and rounding, advances grow in proportion to the size, so a layout made at the
  // design size can be scaled to any other.
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);

  PangoContext* context = pango_font_map_create_context(map.get());
  pango_cairo_context_set_font_options(context, options.get());
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

double NarrowingOf(cairo_scaled_font_t* font) {
  cairo_matrix_t matrix;
  cairo_scaled_font_get_font_matrix(font, &matrix);
  // A font matrix of 57.6 across and 64 down gives 0.9.
  return matrix.xx / matrix.yy;
}

/// Never freed: Pango's own threads may still be matching fonts when the process ends.
struct Library {
  static Library& Get() {
    static auto* library = new Library;
    return *library;
  }

  PangoContext* context = NewContext();
  std::vector<PangoFont*> fonts;
  std::vector<Face> faces;  // Of those fonts.
};

}  // namespace

Layout NewLayout(Font font) {
  const auto [family, weight] = TypefaceOf(font);
  const Description description(pango_font_description_new());
  pango_font_description_set_family(description.get(),
                                    fmt::format("{}, {}", family, Fallbacks).c_str());
  pango_font_description_set_weight(description.get(), weight);
  // An absolute size is not subject to the screen's resolution: 64 times Pango's scale of 1024 is
  // 65536.
  pango_font_description_set_absolute_size(description.get(), DesignSize * PANGO_SCALE);

  PangoContext* context = Library::Get().context;
  // The context is shared, so the language is set again for each layout. Pango takes it into
  // account when it chooses fonts and shapes.
  pango_context_set_language(context, pango_language_from_string(TextLanguage().c_str()));
  Layout layout(pango_layout_new(context));
  pango_layout_set_font_description(layout.get(), description.get());
  return layout;
}

std::uint32_t NumberOf(PangoFont* font) {
  auto& [context, fonts, faces] = Library::Get();
  const auto number = static_cast<std::uint32_t>(std::ranges::find(fonts, font) - fonts.begin());
  // A font that is not found yields the end's position, which is also the index that it gets when
  // it is appended.
  if (number == fonts.size()) {
    const Description description(pango_font_describe(font));
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    // Fonts are told apart by address, and this reference keeps the address from passing to
    // another font. It also keeps alive the Cairo face, which is only borrowed below.
    fonts.push_back(PANGO_FONT(g_object_ref(font)));
    faces.push_back(
        {.shapes = scaled ? cairo_scaled_font_get_font_face(scaled) : nullptr,
         .narrowing = scaled ? NarrowingOf(scaled) : 1,
         .wantsHinting = pango_font_description_get_family(description.get()) != IconFamily});
  }
  return number;
}

// A number that NumberOf did not give out throws. The reference holds until NumberOf adds another
// font, as the vector may then move its elements.
const Face& FaceOf(std::uint32_t number) { return Library::Get().faces.at(number); }

}  // namespace ui::fonts
