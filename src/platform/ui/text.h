#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_layout.h"

namespace ui {

class GlyphSheet;

/// A text as plain geometry, to make a mesh of.
struct GlyphQuads {
  struct Vertex {
    Vec3 position;  ///< In the text object's own space.
    Vec2 uv;
    Color color;
  };
  /// Four a glyph, clockwise from its top left.
  std::vector<Vertex> vertices;
  /// White glyphs, and emoji in their colours. It is these quads' own, and never changes.
  render::TexturePtr texture;
};

/// Text in a rectangle, drawn at its true size in pixels.
class Text final : public Graphic, public Content {
 public:
  struct Outline {
    Color color{0, 0, 0, 1};
    float width = 2;
  };
  struct Shadow {
    Color color{0, 0, 0, 0.5f};
    Vec2 offset{0, -2};
  };

  std::string text;  ///< UTF-8.
  TextStyle style;
  std::optional<Outline> outline;
  std::optional<Shadow> shadow;
  /// Moves the lines within the rectangle, as a field does to keep its caret in view.
  Vec2 scroll;

  /// The lines as they are shown. `fontSize` is what best fit chose.
  const TextLayout& Layout() const;
  /// The lines as they would be in a rectangle of this size.
  TextLayout LayoutFor(Vec2 extent) const { return LayOutText(text, style, extent); }
  /// Where the positions of a layout start, in the object's own space.
  Vec2 LayoutOrigin() const;

  /// The glyphs as they are shown, without outline and shadow. Works while disabled too.
  /// With a `thickening` they are the white shapes of an outline that wide, which emoji lack.
  GlyphQuads Quads(std::optional<float> thickening = {}) const;

  /// The box in the world around the glyphs as they are shown, which may be much smaller than the
  /// rectangle; nothing without glyphs.
  std::optional<Rect> InkBox() const;

  float PreferredWidth() const override;
  float PreferredHeight(float width) const override;
  void Paint(Painter& painter) const override;

 private:
  mutable CachedLayout _shown;
  mutable CachedLayout _unwrapped;
  mutable CachedLayout _wrapped;
  mutable std::shared_ptr<GlyphSheet> _sheet;
};

}  // namespace ui
