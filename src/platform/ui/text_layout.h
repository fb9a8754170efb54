// From a string to glyphs in lines. Lengths are canvas units; nothing here depends on the
// resolution, or on how the user has set up their fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rect_transform.h"

namespace ui {

/// Each falls back on others for Chinese, Japanese, Korean and emoji.
enum class Font {
  Regular,
  Medium,
  Bold,
  Caption,  ///< Heavy and condensed.
  Icons,    ///< Shows the name of a Material icon as that icon.
};

struct TextStyle {
  Font font = Font::Regular;
  float size = 28;
  Vec2 alignment = Align::Left;
  float lineHeight = 1.25f;  ///< Times the size.
  /// Whether lines break at the rectangle's width.
  bool wraps = true;
  /// Whether a text that does not fit ends in "…". Otherwise it runs over.
  bool ellipsis = false;
  /// Takes the largest whole size from `minSize` to `size` at which the text fits with no word
  /// broken.
  bool bestFit = false;
  float minSize = 10;

  bool operator==(const TextStyle&) const = default;
};

/// A shape of one typeface.
struct GlyphId {
  std::uint32_t face = 0;
  std::uint32_t index = 0;
  bool hasColors = false;

  bool operator==(const GlyphId&) const = default;
};

/// Positions are measured from the top left corner of the extent, y up.
struct TextLayout {
  struct Glyph {
    GlyphId id;
    Vec2 origin;  ///< On the baseline.
  };
  /// A place where a caret can stand.
  struct Stop {
    std::size_t offset = 0;  ///< In bytes.
    Vec2 position;           ///< At the bottom of its line.
  };

  float fontSize = 0;
  float lineHeight = 0;
  Rect bounds;  ///< Around the lines.
  std::vector<Glyph> glyphs;
  std::vector<Stop> stops;  ///< In the text's order. Only when asked for, and then never empty.
};

enum class CaretStops { Without, With };

/// An extent that no text reaches.
inline constexpr float Unbounded = 1e5f;

/// No more of a text is set. Breaking an endless word takes quadratic time, and a text from
/// outside must not stall the app.
inline constexpr int MaxCharacters = 1000;

/// Sets `text` in a rectangle of size `extent`. Any bytes will do.
TextLayout LayOutText(std::string_view text, const TextStyle& style, Vec2 extent,
                      CaretStops stops = CaretStops::Without);

/// Sets a text again only when something has changed.
class CachedLayout {
 public:
  explicit CachedLayout(CaretStops stops = CaretStops::Without) : _stops(stops) {}

  const TextLayout& Get(const std::string& text, const TextStyle& style, Vec2 extent);

 private:
  CaretStops _stops;
  std::string _text;
  std::string _language;
  TextStyle _style;
  Vec2 _extent;
  std::optional<TextLayout> _layout;
};

/// The language whose forms Chinese characters take, such as "ja" or "zh-TW".
const std::string& TextLanguage();
void SetTextLanguage(std::string language);

/// `text` with U+FFFD in place of whatever is not UTF-8.
std::string ToValidUtf8(std::string_view text);

}  // namespace ui
