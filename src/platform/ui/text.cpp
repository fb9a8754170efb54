#include "platform/ui/text.h"

#include "platform/ui/glyph_atlas.h"
#include "platform/ui/painter.h"

namespace ui {

/// The glyphs of one text, all in one texture, as large as they can be there.
class GlyphSheet {
 public:
  explicit GlyphSheet(std::vector<GlyphId> ids) : glyphs(std::move(ids)) {
    for (render::TexturePtr before; before != atlas.Texture();) {
      if (before && before->Width() == GlyphAtlas::MaxSide) size /= 2;
      before = atlas.Texture();
      for (const GlyphId& id : glyphs) atlas.Find({id, size});
    }
  }

  const std::vector<GlyphId> glyphs;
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
  const float thickening = outline ? outline->width : 0;
  if (shadow) {
    painter.Glyphs(layout.glyphs, origin + shadow->offset, size, faded(shadow->color), thickening);
  }
  if (outline) painter.Glyphs(layout.glyphs, origin, size, faded(outline->color), thickening);
  painter.Glyphs(layout.glyphs, origin, size, color);
}

const TextLayout& Text::Layout() const { return _shown.Get(text, style, Transform().Size()); }

Vec2 Text::LayoutOrigin() const {
  const Rect rect = Transform().LocalRect();
  return Vec2(rect.x, rect.Max().y) + scroll;
}

float Text::PreferredWidth() const {
  return std::ceil(_unwrapped.Get(text, style, Vec2(Unbounded)).bounds.width);
}

float Text::PreferredHeight(float width) const {
  return std::ceil(_wrapped.Get(text, style, {width, Unbounded}).bounds.height);
}

GlyphQuads Text::Quads() const {
  const TextLayout& layout = Layout();
  std::vector<GlyphId> ids;
  for (const TextLayout::Glyph& glyph : layout.glyphs) ids.push_back(glyph.id);
  if (!_sheet || _sheet->glyphs != ids) _sheet = std::make_shared<GlyphSheet>(std::move(ids));

  GlyphQuads quads{.texture = _sheet->atlas.Texture()};
  const float scale = layout.fontSize / _sheet->size;
  for (const auto& [id, origin] : layout.glyphs) {
    const auto [box, uv] = _sheet->atlas.Find({id, _sheet->size});
    if (box.width == 0) continue;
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
