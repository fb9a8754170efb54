/*
 * Has Pango lay a text out at a fixed design size and scales its measures to the size wanted.
 * LayOutText bounds the sizes, then a Typesetter trims the text, breaks it into lines, shortens
 * them if asked, and walks them to place glyphs and caret stops. Every measure depends on the
 * current size, so BreakLines has to run before anything is measured. CachedLayout keeps the last
 * result with the inputs it came from, among them the language that the whole file shares.
 */
#include "platform/ui/text_layout.h"

#include <cmath>

#include "platform/ui/fonts.h"

namespace ui {
namespace {

/// Lines are centred on the capitals of the main typeface, whatever script is in them.
constexpr float CapitalHeight = 0.71f;
/// Lets a text fit a rectangle of its own measured size, in spite of rounding.
constexpr float Tolerance = 0.05f;

std::string language = "en";

std::string Admissible(std::string_view text) {
  constexpr std::size_t MostBytesPerCharacter = 4;
  // Cutting by bytes first spares validating a huge text. In valid UTF-8 a character that this cut
  // splits has at least MaxCharacters whole ones before it, so the cut below removes what is left
  // of it.
  std::string valid = ToValidUtf8(text.substr(0, MaxCharacters * MostBytesPerCharacter));
  if (g_utf8_strlen(valid.c_str(), -1) > MaxCharacters) {
    valid.resize(g_utf8_offset_to_pointer(valid.c_str(), MaxCharacters) - valid.c_str());
  }
  return valid;
}

/// A shaped text that can be broken into lines at any size.
class Typesetter {
 public:
  Typesetter(std::string_view text, const TextStyle& style, Vec2 extent)
      : _style(style), _extent(extent), _layout(fonts::NewLayout(style.font)) {
    // Pango copies the text, so the temporary may go. The offsets in the caret stops count bytes
    // of this trimmed text.
    pango_layout_set_text(_layout.get(), Admissible(text).c_str(), -1);
  }

  TextLayout Set(CaretStops stops) {
    // BestSize leaves the layout at the last size it tried, so the lines are broken again at the
    // one chosen. Here a word may be broken as a last resort, since even the smallest size may be
    // too large for it.
    BreakLines(_style.bestFit ? BestSize() : _style.size, PANGO_WRAP_WORD_CHAR);
    const std::vector<PangoLayoutLine*> lines = _style.ellipsis ? ShortenedLines() : Lines();

    const Vec2 size = SizeOf(lines);
    const Vec2 corner = (_extent - size) * _style.alignment - Vec2(0, _extent.y);
    TextLayout result{.fontSize = _size,
                      .lineHeight = LineHeight(),
                      .bounds = {corner.x, corner.y, size.x, size.y}};

    // Starts at the top edge and comes down by one line before each is placed.
    float bottom = result.bounds.Max().y;
    for (PangoLayoutLine* line : lines) {
      bottom -= LineHeight();
      const Vec2 start((_extent.x - WidthOf(line)) * _style.alignment.x, bottom);
      AddGlyphs(line, start, result.glyphs);
      if (stops == CaretStops::With) AddStops(line, start, result.stops);
    }
    return result;
  }

 private:
  // Halves the range of whole sizes: from 10 to 28 it tries 19 first, then 24 if that fits. The
  // lower end is never tried, so it is also the answer when nothing fits.
  float BestSize() {
    float fitting = std::min(std::ceil(_style.minSize), _style.size);
    float largest = std::floor(_style.size);
    while (fitting < largest) {
      // Rounding up makes the middle larger than `fitting`; rounded down, two neighbouring sizes
      // would repeat for ever.
      const float middle = std::ceil((fitting + largest) / 2);
      // With this mode a word that is too long sticks out instead of breaking, so the width test
      // rejects the size.
      BreakLines(middle, PANGO_WRAP_WORD);
      if (glm::all(glm::lessThanEqual(SizeOf(Lines()), _extent + Tolerance))) {
        fitting = middle;
      } else {
        largest = middle - 1;
      }
    }
    return fitting;
  }

  void BreakLines(float size, PangoWrapMode mode) {
    // The size comes first because PangoWidth converts with it. Line pointers fetched before a
    // change to the layout must not be used after it.
    _size = size;
    pango_layout_set_wrap(_layout.get(), mode);
    pango_layout_set_width(_layout.get(), _style.wraps ? PangoWidth() : -1);
  }

  /// The lines that fit. The last takes the rest of the text, for Pango to end in an ellipsis.
  std::vector<PangoLayoutLine*> ShortenedLines() {
    std::vector<PangoLayoutLine*> all = Lines();
    // One line is kept even in a rectangle lower than that. An extent 100 high with lines of 35
    // keeps two.
    const float room = std::clamp((_extent.y + Tolerance) / LineHeight(), 1.0f, Unbounded);
    const std::size_t count = std::min(all.size(), static_cast<std::size_t>(room));
    if (count == all.size() && SizeOf(all).x <= _extent.x + Tolerance) return all;

    // With an ellipsis set, Pango makes one line of each paragraph. So the lines before the last
    // are fixed with breaks of their own, and the last gets the rest of its paragraph to be cut at
    // the width.
    const std::string_view text = pango_layout_get_text(_layout.get());
    std::string shortened;
    for (std::size_t i = 0; i + 1 < count; ++i) {
      const std::string_view line = text.substr(all[i]->start_index, all[i]->length);
      shortened.append(line.substr(0, line.find_last_not_of(' ') + 1)).push_back('\n');
    }
    const std::string_view rest = text.substr(all[count - 1]->start_index);
    // The rest of the paragraph may fit although later ones are dropped, so the sign is added by
    // hand: "a\nb" in one line becomes "a…".
    shortened.append(rest.substr(0, rest.find('\n'))).append(count < all.size() ? "…" : "");

    // `text` points into the layout's own string, so `shortened` has to be complete before this
    // replaces it.
    pango_layout_set_text(_layout.get(), shortened.c_str(), -1);
    pango_layout_set_width(_layout.get(), PangoWidth());
    pango_layout_set_ellipsize(_layout.get(), PANGO_ELLIPSIZE_END);
    std::vector<PangoLayoutLine*> lines = Lines();
    lines.resize(std::min(lines.size(), count));
    return lines;
  }

  void AddGlyphs(PangoLayoutLine* line, Vec2 start, std::vector<TextLayout::Glyph>& glyphs) const {
    // Puts the baseline where the capitals have equal room above and below: at size 20 and a line
    // height of 25 they are 14.2 high, so it lies 5.4 above the line's bottom.
    Vec2 pen = start + Vec2(0, (LineHeight() - CapitalHeight * _size) / 2);
    for (const GSList* link = line->runs; link; link = link->next) {
      const auto& run = *static_cast<const PangoGlyphItem*>(link->data);
      PangoFont* font = run.item->analysis.font;
      for (const PangoGlyphInfo& info : std::span(run.glyphs->glyphs, run.glyphs->num_glyphs)) {
        if (font && info.glyph != PANGO_GLYPH_EMPTY) {
          // Glyph 0 is a typeface's sign for a character that it lacks.
          const std::uint32_t index = info.glyph & PANGO_GLYPH_UNKNOWN_FLAG ? 0 : info.glyph;
          // Pango's y runs down, the layout's up.
          const Vec2 offset(ToUnits(info.geometry.x_offset), -ToUnits(info.geometry.y_offset));
          glyphs.push_back({{fonts::NumberOf(font), index, info.attr.is_color != 0}, pen + offset});
        }
        // The pen also moves past glyphs that are not drawn, so what follows a blank keeps its
        // place.
        pen.x += ToUnits(info.geometry.width);
      }
    }
  }

  void AddStops(PangoLayoutLine* line, Vec2 start, std::vector<TextLayout::Stop>& stops) const {
    const char* text = pango_layout_get_text(_layout.get());
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(_layout.get(), nullptr);
    // After a break in the text itself, this lies beyond the last stop by the break, so both
    // places are kept.
    const char* at = text + line->start_index;
    // Where a line wraps, the caret stands at the start of the next.
    if (!stops.empty() && text + stops.back().offset == at) stops.pop_back();

    const char* end = at + line->length;
    // The attributes are indexed by character over the whole text, while lines are given in bytes,
    // so the count starts at the line's first character.
    for (long character = g_utf8_pointer_to_offset(text, at);; at = g_utf8_next_char(at)) {
      // The end of the line gets a stop whatever its attribute, so even an empty line has one.
      if (attributes[character++].is_cursor_position || at == end) {
        int x = 0;
        pango_layout_line_index_to_x(line, static_cast<int>(at - text), FALSE, &x);
        stops.push_back({static_cast<std::size_t>(at - text), start + Vec2(ToUnits(x), 0)});
      }
      if (at == end) return;
    }
  }

  std::vector<PangoLayoutLine*> Lines() const {
    std::vector<PangoLayoutLine*> lines;
    for (GSList* link = pango_layout_get_lines_readonly(_layout.get()); link; link = link->next) {
      lines.push_back(static_cast<PangoLayoutLine*>(link->data));
    }
    return lines;
  }

  Vec2 SizeOf(const std::vector<PangoLayoutLine*>& lines) const {
    float width = 0;
    for (PangoLayoutLine* line : lines) width = std::max(width, WidthOf(line));
    return {width, LineHeight() * static_cast<float>(lines.size())};
  }

  float WidthOf(const PangoLayoutLine* line) const {
    float width = 0;
    for (const GSList* link = line->runs; link; link = link->next) {
      const auto& run = *static_cast<const PangoGlyphItem*>(link->data);
      width += ToUnits(pango_glyph_string_get_width(run.glyphs));
    }
    return width;
  }

  int PangoWidth() const {
    constexpr float Widest = 1e9f;
    const float width = (_extent.x + Tolerance) / ToUnits(1);
    // Pango takes a negative width to mean no limit, so a rectangle without width gives 0. The
    // upper bound keeps the conversion within an int.
    return width > 0 ? static_cast<int>(std::min(width, Widest)) : 0;
  }

  // When `_size` equals the design size, PANGO_SCALE Pango units make one canvas unit; at twice
  // that size they make two.
  float ToUnits(int pango) const { return pango * (_size / (fonts::DesignSize * PANGO_SCALE)); }
  float LineHeight() const { return _size * _style.lineHeight; }

  TextStyle _style;
  Vec2 _extent;
  fonts::Layout _layout;
  float _size = 0;
};

}  // namespace

TextLayout LayOutText(std::string_view text, const TextStyle& style, Vec2 extent,
                      CaretStops stops) {
  TextStyle sound = style;
  // A comparison with NaN is false, so NaN becomes 1 too. Sizes above zero keep PangoWidth from
  // dividing by zero.
  sound.size = style.size > 1 ? style.size : 1;
  sound.minSize = style.minSize > 1 ? style.minSize : 1;
  return Typesetter(text, sound, extent).Set(stops);
}

// The reference points into the cache, so a later call with other inputs changes what it shows.
const TextLayout& CachedLayout::Get(const std::string& text, const TextStyle& style, Vec2 extent) {
  if (!_layout || text != _text || style != _style || extent != _extent || language != _language) {
    _layout = LayOutText(text, style, extent, _stops);
    _text = text;
    _style = style;
    _extent = extent;
    _language = language;
  }
  return *_layout;
}

const std::string& TextLanguage() { return language; }

void SetTextLanguage(std::string newLanguage) { language = std::move(newLanguage); }

std::string ToValidUtf8(std::string_view text) {
  // An empty view may hold a null pointer, which GLib does not accept here.
  if (text.empty()) return {};
  // GLib allocates the result, which is freed here once the returned string has copied it.
  const fonts::Owned<char, g_free> valid(g_utf8_make_valid(text.data(), std::ssize(text)));
  return valid.get();
}

}  // namespace ui
