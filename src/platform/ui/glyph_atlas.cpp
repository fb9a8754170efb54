/*
 * Draws glyphs with Cairo when they are first asked for, and packs the pictures in rows into a
 * square texture. Find answers from its table, or else has Draw make the picture and Allocate
 * reserve its place. When the texture is full, StartTexture replaces it and clears the table, so
 * an entry goes with the texture that was current when it was returned. Cairo's y points down and
 * the atlas's up; ToPicture flips the rows and Draw the corner.
 */
#include "platform/ui/glyph_atlas.h"

#include <cmath>
#include <cstring>

#include <boost/container_hash/hash.hpp>

#include "platform/ui/fonts.h"

namespace ui {
namespace {

using Surface = fonts::Owned<cairo_surface_t, cairo_surface_destroy>;
using Pen = fonts::Owned<cairo_t, cairo_destroy>;

/// White, so that filtering does not darken the edges of the glyphs.
constexpr Rgba8 Blank{255, 255, 255, 0};
/// Light text on a dark ground looks thin when it is blended in the screen's encoding.
constexpr float CoverageGamma = 0.85f;
// Blank pixels right of and above each picture, so that filtering at its edge does not pick up a
// neighbour.
constexpr int Gap = 1;
// Each mipmap level halves the gap: 8 pixels are still 1 at the third level.
constexpr int GapForMipmaps = 8;

struct GlyphPicture {
  Picture picture;
  IVec2 corner;  // Its bottom left, from the glyph's origin.
};

// Measuring and drawing both go through here, so the measured extents are those of the shape that
// is drawn.
Pen NewPen(const Surface& surface, const GlyphKey& key) {
  const fonts::Face& face = fonts::FaceOf(key.id.face);
  const fonts::Owned<cairo_font_options_t, cairo_font_options_destroy> options(
      cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(
      options.get(), face.wantsHinting ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);

  Pen pen(cairo_create(surface.get()));
  cairo_set_font_face(pen.get(), face.shapes);
  cairo_matrix_t size;
  // The narrowing applies to the width alone: at size 32, a face with 0.9 is set 28.8 wide and 32
  // high.
  cairo_matrix_init_scale(&size, key.size * face.narrowing, key.size);
  cairo_set_font_matrix(pen.get(), &size);
  cairo_set_font_options(pen.get(), options.get());
  cairo_set_source_rgb(pen.get(), 1, 1, 1);
  return pen;
}

Surface NewSurface(IVec2 size) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y));
}

/// Cairo's pixels are premultiplied, and its top row comes first.
Picture ToPicture(const Surface& surface, IVec2 size, bool hasColors) {
  static const auto boldened = [] {
    std::array<std::uint8_t, 256> table;
    // Raises the middle and leaves the ends alone: 128 becomes 142, while 0 and 255 stay.
    for (int i = 0; i < 256; ++i) table[i] = std::lround(255 * std::pow(i / 255.0f, CoverageGamma));
    return table;
  }();

  // Cairo requires this before its pixels are read directly.
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  Picture picture(size.x, size.y, Blank);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      std::uint32_t argb = 0;
      // The format is a 32-bit integer in the machine's own byte order, so read as a whole it has
      // alpha in the top bits everywhere.
      std::memcpy(&argb, data + y * stride + x * sizeof argb, sizeof argb);
      const std::uint8_t alpha = argb >> 24;
      // Leaves the pixel Blank, and keeps the division below from dividing by zero.
      if (alpha == 0) continue;
      const auto straight = [&](int shift) -> std::uint8_t {
        // A channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127.
        return std::min(255u, ((argb >> shift) & 0xff) * 255 / alpha);
      };
      picture.At(x, size.y - 1 - y) = {straight(16), straight(8), straight(0),
                                       hasColors ? alpha : boldened[alpha]};
    }
  }
  return picture;
}

GlyphPicture Draw(const GlyphKey& key) {
  cairo_glyph_t glyph{key.id.index, 0, 0};
  cairo_text_extents_t ink{};
  // One pixel is enough here, as the extents do not depend on the surface's size.
  cairo_glyph_extents(NewPen(NewSurface({1, 1}), key).get(), &glyph, 1, &ink);
  // A space, for example, has no ink. Its empty picture makes Find store a blank entry.
  if (ink.width <= 0 || ink.height <= 0) return {};

  // The extra pixel leaves room for the smoothed edge.
  const float margin = key.outline + 1;
  const Vec2 inkCorner(ink.x_bearing + key.shift, ink.y_bearing);
  const IVec2 topLeft = glm::floor(inkCorner - margin);
  const IVec2 bottomRight = glm::ceil(inkCorner + Vec2(ink.width, ink.height) + margin);
  // Half the largest side leaves room for the gap, so a picture fits into an empty texture of the
  // largest size at the latest. A larger one loses what is beyond, at its right and bottom.
  const IVec2 size = glm::min(bottomRight - topLeft, GlyphAtlas::MaxSide / 2);

  const Surface surface = NewSurface(size);
  const Pen pen = NewPen(surface, key);
  glyph = {key.id.index, key.shift - topLeft.x, static_cast<double>(-topLeft.y)};
  if (key.id.hasColors) {
    cairo_show_glyphs(pen.get(), &glyph, 1);
  } else {
    // As a path, since Cairo would show a glyph at whole pixels only.
    cairo_glyph_path(pen.get(), &glyph, 1);
    cairo_fill_preserve(pen.get());
    // A stroke lies half inside the path, so it takes twice the width to thicken the shape by the
    // outline.
    cairo_set_line_width(pen.get(), 2 * key.outline);
    cairo_set_line_join(pen.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(pen.get());
  }
  // With a top at -20 and a height of 25, the picture reaches 5 below the baseline, and its corner
  // is at 20 - 25 = -5.
  return {ToPicture(surface, size, key.id.hasColors), {topLeft.x, -topLeft.y - size.y}};
}

}  // namespace

GlyphAtlas::GlyphAtlas(int side, render::TextureOptions options) : _options(options) {
  StartTexture(side);
}

GlyphAtlas::Entry GlyphAtlas::Find(const GlyphKey& key) {
  if (const auto known = _entries.find(key); known != _entries.end()) return known->second;

  const auto [picture, corner] = Draw(key);
  // Blanks are remembered too, so they are not drawn again, and they take no room.
  if (picture.IsEmpty()) return _entries[key] = {};

  // This may replace the texture and clear the table, so the pixels, the side and the entry must
  // come after it.
  const IVec2 place = Allocate(picture.Size());
  _texture->SetPixels(place, picture);
  const Vec2 side = _texture->Size();
  return _entries[key] = {
             .box = Rect::FromCorners(corner, corner + picture.Size()),
             .uv = Rect::FromCorners(Vec2(place) / side, Vec2(place + picture.Size()) / side)};
}

IVec2 GlyphAtlas::Allocate(IVec2 size) {
  const IVec2 cell = size + (_options.mipmaps ? GapForMipmaps : Gap);
  const int side = _texture->Width();
  // Closes the row: the next one starts above its tallest cell, and its own height counts from 0
  // again.
  if (_next.x + cell.x > side) _next = {0, _next.y + std::exchange(_rowHeight, 0)};
  if (_next.y + cell.y > side || cell.x > side) {
    // The new texture is empty and up to twice as large, so the repeated call ends once the cell
    // fits.
    StartTexture(std::min(2 * side, MaxSide));
    return Allocate(size);
  }
  _rowHeight = std::max(_rowHeight, cell.y);
  return std::exchange(_next, _next + IVec2(cell.x, 0));
}

void GlyphAtlas::StartTexture(int side) {
  _texture = std::make_shared<render::Texture>(Picture(side, side, Blank), _options);
  _texture->name = "Glyphs";
  if (_options.mipmaps) _texture->filter = render::Filter::Trilinear;
  _entries.clear();
  _next = {};
  _rowHeight = 0;
}

std::size_t GlyphAtlas::Hash::operator()(const GlyphKey& key) const {
  // `hasColors` is left out, which is allowed: equal keys still hash alike, and the comparison of
  // keys tells the others apart.
  return boost::hash_value(std::tie(key.id.face, key.id.index, key.size, key.shift, key.outline));
}

}  // namespace ui
