/*
 * Paints an image as textured polygons, or as a single glyph if its sprite is a symbol.
 * Image::Paint chooses between a symbol, a plain area, a bordered sprite in nine parts and a whole
 * picture; all but the symbol go through a Stencil. The Stencil settles the frame and the shape of
 * the edge once, then cuts each patch to the fill amount and emits it. Patches must be laid out in
 * its Frame(), which may have been snapped to pixels. Sizes may be negative, for mirrored images,
 * so the calculations carry their signs along.
 */
#include "platform/ui/image.h"

#include <cmath>
#include <map>
#include <numbers>

#include <boost/container/static_vector.hpp>

#include "platform/base/log.h"
#include "platform/ui/painter.h"

namespace ui {
namespace {

/// A rectangle, less what two straight cuts took off it.
using Outline = boost::container::static_vector<Vec2, 8>;

constexpr Rect WholeTexture{0, 0, 1, 1};

/// Of an emoji, in font sizes: how wide it is, and how far its middle lies above the baseline.
constexpr float EmojiWidth = 1.245f;
constexpr float EmojiMiddle = 0.34f;

/// A part of the image's space, with the part of the texture that it shows.
struct Patch {
  Rect rect;
  Rect uv;
};

Rect Around(Vec2 center, Vec2 size) {
  return Rect::FromCorners(center - size / 2.0f, center + size / 2.0f);
}

/// What lies on the side of the line through `point` that `normal` points to.
Outline Cut(const Outline& outline, Vec2 point, Vec2 normal) {
  // Goes round the edges once, keeping the corners on the wanted side and adding a point where an
  // edge crosses the line. A cut adds at most one corner to a convex outline, so two cuts turn
  // four corners into six at most, within the capacity.
  Outline kept;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2& from = outline[i];
    const Vec2& to = outline[(i + 1) % outline.size()];
    const float fromSide = glm::dot(from - point, normal);
    const float toSide = glm::dot(to - point, normal);
    if (fromSide >= 0) kept.push_back(from);
    // Ends at distances 3 and -1 cross at 3 / 4 of the way. A corner exactly on the line gives a
    // product of 0 and is not added twice.
    if (fromSide * toSide < 0) kept.push_back(glm::mix(from, to, fromSide / (fromSide - toSide)));
  }
  return kept;
}

/// The rectangle with its sides on the pixel grid, and as many pixels wide wherever it is.
Rect SnapToPixels(const Rect& rect, const Placement& placement) {
  // Reads only the diagonal of the axes, so the placement must be upright.
  const Vec2 scale(placement.axes[0].x, placement.axes[1].y);
  // The size is rounded by itself, before the position. A span from 3.2 to 13.6 is 10 pixels wide
  // around 8.4, so it goes from 3 to 13. Thin lines keep at least one pixel.
  const Vec2 size = glm::max(glm::round(glm::abs(rect.Size() * scale)), 1.0f);
  const Vec2 corner = glm::round(placement.ToScreen(rect.Center()) - size / 2.0f);
  // Back in the image's units, with the sign of the size restored so that a mirrored rectangle
  // stays mirrored.
  return Around((corner + size / 2.0f - placement.origin) / scale,
                size / glm::abs(scale) * glm::sign(rect.Size()));
}

/// Draws the patches of one image, cut to its shape and its fill amount.
class Stencil {
 public:
  Stencil(const Image& image, const Rect& frame, Painter& painter)
      : _image(image),
        _painter(painter),
        _frame(frame),
        _brush{image.color, image.sprite.texture, image.material} {
    const bool upright = painter.Where().IsUpright();
    if (image.cornerRadius > 0 || image.strokeWidth > 0 || image.softness > 0 || !upright) {
      // Snapping needs upright axes; a tilted frame stays where it is and relies on its smooth
      // edge.
      if (upright) _frame = SnapToPixels(frame, painter.Where());
      ShapeEdge();
    }
  }

  const Rect& Frame() const { return _frame; }

  void Draw(const Patch& patch) const {
    // Emit divides by this size. Sliced images have such patches where a border is 0.
    if (patch.rect.width == 0 || patch.rect.height == 0) return;
    const std::array<Vec2, 4> corners = CornersOf(WithFringe(patch.rect));
    const Outline outline(corners.begin(), corners.end());

    const float amount = _image.fillAmount;
    if (amount >= 1) return Emit(outline, patch);
    // For a width of 200 and an amount of 0.25 the front is 50 from the minimum, and the normal
    // (-200, 0) keeps what lies before it. With a negative width both turn round, so the fill
    // still starts at the frame's minimum.
    const Vec2 front = _frame.Min() + amount * _frame.Size();
    switch (_image.fill) {
      case Fill::Rightwards:
        return Emit(Cut(outline, front, {-_frame.width, 0}), patch);
      case Fill::Upwards:
        return Emit(Cut(outline, front, {0, -_frame.height}), patch);
      case Fill::Clockwise:
        return EmitSector(outline, patch);
    }
  }

 private:
  void ShapeEdge() {
    const Vec2 scale = _painter.Where().Scale();
    const float pixelsPerUnit = std::min(scale.x, scale.y);
    // The edge is as wide as the softness, but at least one pixel.
    const float edgePixels = std::max(1.0f, _image.softness * pixelsPerUnit);
    // One unit of the box is the width of the edge. At a scale of 2 and a softness of 3 the edge
    // takes 6 pixels, so a frame 90 wide has a half size of 45 * 2 / 6 = 15.
    _toBox = scale / edgePixels;
    // Half the edge, in the image's units: 1.5 in that example. An upright edge of one pixel needs
    // none, as the frame's sides lie on the pixel grid.
    if (edgePixels > 1 || !_painter.Where().IsUpright()) _fringe = 0.5f / _toBox;

    RoundedBox& box = _brush.box;
    box.halfSize = glm::abs(_frame.Size()) / 2.0f * _toBox;
    // A radius that is too large ends at half the shorter side, which gives round ends.
    box.radius = std::min(
        {_image.cornerRadius * pixelsPerUnit / edgePixels, box.halfSize.x, box.halfSize.y});
    if (_image.strokeWidth > 0) {
      // Whole pixels and at least one, so that thin strokes neither vanish nor vary in width.
      box.strokeWidth = std::max(1.0f, std::round(_image.strokeWidth * pixelsPerUnit)) / edgePixels;
    }
  }

  /// Half of a smooth edge lies outside the frame.
  Rect WithFringe(const Rect& rect) const {
    constexpr float OnTheEdge = 1e-2f;
    const auto fringeWhere = [this](Vec2 side, Vec2 frameSide) {
      // Only sides on the frame's own border are moved outwards. Those between the patches of a
      // sliced image stay, or the patches would overlap.
      const Vec2 onEdge = glm::lessThan(glm::abs(side - frameSide), Vec2(OnTheEdge));
      return onEdge * _fringe * glm::sign(_frame.Size());
    };
    return Rect::FromCorners(rect.Min() - fringeWhere(rect.Min(), _frame.Min()),
                             rect.Max() + fringeWhere(rect.Max(), _frame.Max()));
  }

  /// More than half a turn is not convex, so each half of the image is cut by itself.
  void EmitSector(const Outline& outline, const Patch& patch) const {
    const Vec2 center = _frame.Center();
    const float angle = 2 * std::numbers::pi_v<float> * _image.fillAmount;
    // The hand starts at the top and points to (sin, cos); this normal points to the side it has
    // already swept. At a quarter the hand is at (1, 0) and the normal at (0, 1), which leaves the
    // upper right.
    const Vec2 behindHand(-std::cos(angle), std::sin(angle));
    const Outline right = Cut(outline, center, {1, 0});
    if (_image.fillAmount <= 0.5f) return Emit(Cut(right, center, behindHand), patch);
    // At 0.75 this is the whole right half, and the next call adds the lower left quarter.
    Emit(right, patch);
    Emit(Cut(Cut(outline, center, {-1, 0}), center, behindHand), patch);
  }

  void Emit(const Outline& outline, const Patch& patch) const {
    boost::container::static_vector<Corner, Outline::static_capacity> corners;
    for (const Vec2& point : outline) {
      // In the fringe the fraction falls below 0 or above 1, so the texture continues there at the
      // same scale.
      const Vec2 fraction = (point - patch.rect.Min()) / patch.rect.Size();
      corners.push_back({.position = _painter.Where().ToScreen(point),
                         .uv = patch.uv.Min() + fraction * patch.uv.Size(),
                         .inBox = (point - _frame.Center()) * _toBox});
    }
    _painter.Polygon({corners.data(), corners.size()}, _brush);
  }

  const Image& _image;
  Painter& _painter;
  Rect _frame;
  Brush _brush;
  Vec2 _toBox;
  Vec2 _fringe;
};

Rect AreaOf(const Sprite& sprite) {
  return sprite.area.value_or(Rect::FromCorners({}, sprite.texture->Size()));
}

Rect ToUv(const Rect& area, const Sprite& sprite) {
  const Vec2 size = sprite.texture->Size();
  return Rect::FromCorners(area.Min() / size, area.Max() / size);
}

/// The largest rectangle of the shape of `shape` in the middle of `room`.
Rect Inscribe(Vec2 shape, const Rect& room) {
  const Vec2 ratios = glm::abs(room.Size() / shape);
  // A shape of 2 by 1 in a room of 100 by 100 has the ratios 50 and 100, which gives 100 by 50.
  // The ratios are absolute, so the result is mirrored if the room is.
  return Around(room.Center(), room.Size() * std::min(ratios.x, ratios.y) / ratios);
}

void PaintPicture(const Image& image, const Rect& frame, Painter& painter) {
  const Rect area = AreaOf(image.sprite);
  // Contain shrinks the frame before the Stencil sees it, so rounded corners and fills follow the
  // picture and not the room around it.
  const Stencil stencil(image, image.fit == Fit::Contain ? Inscribe(area.Size(), frame) : frame,
                        painter);
  // Cover keeps the frame and shows less of the texture: a square frame shows the middle 100 by
  // 100 of an area of 200 by 100. Otherwise the area is stretched to the frame.
  const Rect shown = image.fit == Fit::Cover ? Inscribe(frame.Size(), area) : area;
  stencil.Draw({stencil.Frame(), ToUv(shown, image.sprite)});
}

/// The rectangle of a grid of three by three whose lines are the sides of `outer` and `inner`.
Rect Ninth(const Rect& outer, const Rect& inner, int column, int row) {
  // Columns and rows count from 0 at the minimum, so column 1 runs between the two sides of
  // `inner`.
  const std::array lines{outer.Min(), inner.Min(), inner.Max(), outer.Max()};
  return Rect::FromCorners({lines[column].x, lines[row].y},
                           {lines[column + 1].x, lines[row + 1].y});
}

void PaintSliced(const Image& image, const Rect& frame, Painter& painter) {
  const Stencil stencil(image, frame, painter);
  const Sprite& sprite = image.sprite;
  const Insets& border = sprite.border;
  const Rect outer = stencil.Frame();
  const Rect area = AreaOf(sprite);

  // Borders that would overlap get thinner.
  const Vec2 scale = glm::sign(outer.Size()) *
                     glm::min(glm::abs(outer.Size()) / border.Total(), 1 / sprite.pixelsPerUnit);
  // Each axis has its own scale. Borders of 20 and 20 in a width of 30, at one pixel per unit,
  // shrink by 30 / 40 to 15 each; the middle column is then empty, and Draw skips it.
  const Rect inner = Rect::FromCorners(outer.Min() + Vec2(border.left, border.bottom) * scale,
                                       outer.Max() - Vec2(border.right, border.top) * scale);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1 && !image.fillCenter) continue;
      stencil.Draw({Ninth(outer, inner, column, row),
                    ToUv(Ninth(area, border.Shrink(area), column, row), sprite)});
    }
  }
}

/// A symbol that the fonts lack is reported once, and shows nothing.
std::optional<GlyphId> GlyphOf(const Sprite& sprite) {
  static std::map<std::string, std::optional<GlyphId>> known;
  // A new entry starts without a glyph and stays so on failure, which is why a missing symbol is
  // not laid out again.
  const auto [entry, isNew] = known.try_emplace(sprite.symbol);
  if (isNew) {
    const TextStyle style{.font = sprite.isIcon ? Font::Icons : Font::Regular};
    const TextLayout layout = LayOutText(sprite.symbol, style, Vec2(Unbounded));
    // Text that comes out as several glyphs counts as missing too, since one id is all that can be
    // returned.
    if (layout.glyphs.size() == 1) {
      entry->second = layout.glyphs.front().id;
    } else {
      Log::Error("There is no symbol \"{}\"", sprite.symbol);
    }
  }
  return entry->second;
}

void PaintSymbol(const Image& image, const Rect& frame, Painter& painter) {
  const std::optional<GlyphId> id = GlyphOf(image.sprite);
  if (!id || !painter.IsVisible(frame)) return;

  Rect square = Inscribe({1, 1}, frame);
  if (painter.Where().IsUpright()) square = SnapToPixels(square, painter.Where());
  const float side = std::abs(square.width);
  // An emoji is fitted by its width: a side of 124.5 gives a font size of 100, with its middle 34
  // above the baseline. An icon fills a square of its font size.
  const float size = image.sprite.isIcon ? side : side / EmojiWidth;
  const Vec2 middle(side / 2, image.sprite.isIcon ? side / 2 : size * EmojiMiddle);
  const TextLayout::Glyph glyph{*id};
  // Glyphs are placed by their origin, so the way from there to the glyph's middle is taken off
  // the centre.
  painter.Glyphs({&glyph, 1}, square.Center() - middle, size, image.color);
}

}  // namespace

void Image::Paint(Painter& painter) const {
  const Rect frame = padding.Shrink(Transform().LocalRect());
  // Written as a negation, the test also turns away a fill amount that is not a number.
  if (frame.width == 0 || frame.height == 0 || !(fillAmount > 0)) return;

  // The order decides: a symbol wins over a texture, and a border over the image's fit.
  if (!sprite.symbol.empty()) return PaintSymbol(*this, frame, painter);
  if (!sprite.texture) {
    const Stencil stencil(*this, frame, painter);
    return stencil.Draw({stencil.Frame(), WholeTexture});
  }
  if (sprite.border != Insets()) return PaintSliced(*this, frame, painter);
  PaintPicture(*this, frame, painter);
}

}  // namespace ui
