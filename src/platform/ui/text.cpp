/*
 * Draws a text through the painter and also offers it as plain quads with a texture of their own.
 * Both start from the cached layout, whose positions count from the rectangle's top left corner.
 * Paint leaves the glyph pictures to the painter, whereas Quads takes them from a GlyphSheet,
 * which is kept until the glyphs or the relative outline change.
 */
#include "platform/ui/text.h"

#include <limits>

#include "platform/base/maths.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/painter.h"

namespace ui {

/// The glyphs of one text, all in one texture, as large as they can be there.
class GlyphSheet {
 public:
  GlyphSheet(std::vector<GlyphId> ids, float outline) : glyphs(std::move(ids)), outline(outline) {
    // Repeats until a whole pass leaves the texture as it was, since adding glyphs may replace it.
    // If it is replaced although it already had the greatest side, the glyphs don't fit at this
    // size, so the next pass tries half: 128, then 64.
    for (render::TexturePtr before; before != atlas.Texture();) {
      if (before && before->Width() == GlyphAtlas::MaxSide) size /= 2;
      before = atlas.Texture();
      for (const GlyphId& id : glyphs) Find(id);
    }
  }

  GlyphAtlas::Entry Find(GlyphId id) { return atlas.Find({id, size, 0, outline * size}); }

  const std::vector<GlyphId> glyphs;
  const float outline;  // As a part of the size.
  GlyphAtlas atlas{512, {.mipmaps = true}};
  float size = 128;
};

void Text::Paint(Painter& painter) const {
  if (text.empty()) return;
  const TextLayout& layout = Layout();
  const Vec2 origin = LayoutOrigin();
  const float size = layout.fontSize;
  // Accents, outlines and shadows reach a little beyond the lines.
  const Rect reach =
      Rect::FromCorners(origin + layout.bounds.Min() - size, origin + layout.bounds.Max() + size);
  if (!painter.IsVisible(reach)) return;

  const auto faded = [this](Color effect) { return Color(Vec3(effect), effect.a * color.a); };
  // Without an outline this is 0 rather than absent, so the shadow is still a silhouette and
  // leaves emoji out.
  const float thickening = outline ? outline->width : 0;
  // Shadow, outline, then the text itself, as later glyphs cover earlier ones.
  if (shadow) {
    painter.Glyphs(layout.glyphs, origin + shadow->offset, size, faded(shadow->color), thickening);
  }
  if (outline) painter.Glyphs(layout.glyphs, origin, size, faded(outline->color), thickening);
  painter.Glyphs(layout.glyphs, origin, size, color);
}

const TextLayout& Text::Layout() const { return _shown.Get(text, style, Transform().Size()); }

Vec2 Text::LayoutOrigin() const {
  const Rect rect = Transform().LocalRect();
  // The y axis points up, so the top is at the greatest y and the lines run down from there.
  return Vec2(rect.x, rect.Max().y) + scroll;
}

std::optional<Rect> Text::InkBox() const {
  const GlyphQuads quads = Quads();
  if (quads.vertices.empty()) return std::nullopt;
  Vec2 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
  for (const GlyphQuads::Vertex& vertex : quads.vertices) {
    // Each corner goes to the world by itself, so the box also fits rotated text.
    const Vec2 point(Owner().TransformPoint(vertex.position));
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
  return Rect::FromCorners(min, max);
}

float Text::PreferredWidth() const {
  // Rounded up, so that a rectangle of this width still holds the line: 100.3 becomes 101.
  return std::ceil(_unwrapped.Get(text, style, Vec2(Unbounded)).bounds.width);
}

float Text::PreferredHeight(float width) const {
  return std::ceil(_wrapped.Get(text, style, {width, Unbounded}).bounds.height);
}

GlyphQuads Text::Quads(std::optional<float> thickening) const {
  const TextLayout& layout = Layout();
  std::vector<GlyphId> ids;
  ids.reserve(layout.glyphs.size());
  for (const TextLayout::Glyph& glyph : layout.glyphs) ids.push_back(glyph.id);
  // Relative to the font size, so the sheet's own size doesn't matter: 2 units at size 40 are
  // 0.05, or 6.4 pixels in a sheet of size 128.
  const float width = Clamp01(thickening.value_or(0) / layout.fontSize);
  if (!_sheet || _sheet->glyphs != ids || _sheet->outline != width) {
    // A new sheet instead of a changed one: quads handed out before keep their texture.
    _sheet = std::make_shared<GlyphSheet>(std::move(ids), width);
  }

  GlyphQuads quads{.texture = _sheet->atlas.Texture()};
  // From the sheet's pixels to canvas units: 0.3125 for a font size of 40 and a sheet of 128.
  const float scale = layout.fontSize / _sheet->size;
  for (const auto& [id, origin] : layout.glyphs) {
    const auto [box, uv] = _sheet->Find(id);
    if (box.width == 0 || (thickening && id.hasColors)) continue;
    for (int corner = 0; corner < 4; ++corner) {
      const Vec2 position = LayoutOrigin() + origin + CornersOf(box)[corner] * scale;
      quads.vertices.push_back({.position = Vec3(position, 0),
                                .uv = CornersOf(uv)[corner],
                                .color = id.hasColors ? Color(1, 1, 1, color.a) : color});
    }
  }
  return quads;
}

}  // namespace ui
