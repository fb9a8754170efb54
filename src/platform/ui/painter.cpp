/*
 * Gathers shapes into one mesh of screen-pixel triangles, split into batches by texture, material
 * and clip. Begin empties the buffers, Draw sets the placement and surroundings that the drawing
 * calls read while a graphic paints itself, and Finish uploads the buffers and adds one draw item
 * a batch. Boxes and glyphs end in Polygon, which alone appends vertices, so the four vertex
 * arrays stay equally long.
 */
#include "platform/ui/painter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/world.h"
#include "platform/ui/glyph_atlas.h"

namespace ui {
namespace {

/// Tells the shader to fetch nothing, so that plain colours fit into any batch.
constexpr Vec2 NoTexture{-1000, 0};

/// Up to this size in pixels, upright glyphs are drawn pixel for pixel.
constexpr float LargestCrispSize = 96;
/// Crisp glyphs have this many sizes, and sideways positions, to a pixel.
constexpr float StepsPerPixel = 4;
/// The others are stretched from one of this many sizes to each doubling.
constexpr float SizesPerOctave = 4;
/// Anything smaller than this many pixels is not worth drawing.
constexpr float SmallestGlyphSize = 1;

// To the nearest quarter: 13.3 becomes 13.25.
float RoundToStep(float pixels) { return std::round(pixels * StepsPerPixel) / StepsPerPixel; }

// Rounds up, so that below the cap a picture is shrunk rather than enlarged: 100 pixels is 2^6.64,
// which goes up to 2^6.75, about 107.6.
float StretchableSize(float pixels) {
  const float size = std::exp2(std::ceil(std::log2(pixels) * SizesPerOctave) / SizesPerOctave);
  return std::min(size, GlyphAtlas::MaxGlyphSize);
}

bool IsEvenAndUpright(const Placement& placement) {
  constexpr float Unevenness = 1e-3f;
  const glm::mat2& axes = placement.axes;
  // The positive x scale keeps out mirrored axes and a division by 0; a mirrored y makes the ratio
  // negative and fails as well.
  return placement.IsUpright() && axes[0].x > 0 && std::abs(axes[1].y / axes[0].x - 1) < Unevenness;
}

// Compares the upright box around the points, so a slanted shape may pass without reaching the
// clip.
template <class Points, class ToScreen>
bool Touches(const Rect& clip, const Points& points, ToScreen toScreen) {
  Vec2 min(std::numeric_limits<float>::max());
  Vec2 max = -min;
  for (const auto& point : points) {
    min = glm::min(min, toScreen(point));
    max = glm::max(max, toScreen(point));
  }
  return clip.width > 0 && clip.height > 0 && clip.Overlaps(Rect::FromCorners(min, max));
}

}  // namespace

void Painter::Begin() {
  _positions.clear();
  _colors.clear();
  _places.clear();
  _boxes.clear();
  _batches.clear();
}

void Painter::Draw(const Graphic& graphic, const Surroundings& surroundings) {
  const Mat4& toWorld = graphic.Owner().LocalToWorld();
  // The axes need no conversion, because the UI's world has one unit a pixel; just the origin
  // shifts.
  _placement = {glm::mat2(toWorld), WorldToScreen(toWorld[3])};
  _surroundings = surroundings;
  // A determinant of 0 means that the graphic is flattened to a line or a point.
  if (graphic.color.a * surroundings.alpha > 0 && glm::determinant(_placement.axes) != 0) {
    graphic.Paint(*this);
  }
}

void Painter::Finish(int sortingOrder, std::vector<render::DrawItem>& items) {
  _mesh->SetVertices(_positions);
  _mesh->SetColors(_colors);
  _mesh->SetUvs(0, _places);
  _mesh->SetUvs(1, _boxes);
  _mesh->SetSubMeshCount(static_cast<int>(_batches.size()));
  _materials.resize(_batches.size());

  // The vertices are in screen pixels, so this takes them back to the world: by (-400, -300) on a
  // screen of 800 by 600.
  const Mat4 screenToWorld = glm::translate(Mat4(1), ScreenToWorld({}));
  for (int i = 0; i < std::ssize(_batches); ++i) {
    _mesh->SetTriangles(_batches[i].triangles, i);
    items.push_back({_mesh, i, MaterialFor(i), screenToWorld, sortingOrder, _batches[i].clip});
  }
}

render::MaterialPtr Painter::MaterialFor(std::size_t batchIndex) {
  const Batch& batch = _batches[batchIndex];
  render::MaterialPtr& own = _materials[batchIndex];
  if (!own) own = render::MakeMaterial("ui");
  own->SetMainTexture(batch.texture);
  if (!batch.material) return own;

  // A copy in the toolkit's queue, or the camera would draw it out of turn.
  auto custom = std::make_shared<render::Material>(*batch.material);
  custom->SetQueue(own->Queue());
  // Without a texture in the batch, the custom material keeps its own.
  if (batch.texture) custom->SetMainTexture(batch.texture);
  return custom;
}

Painter::Batch& Painter::BatchFor(const Brush& brush) {
  const auto admits = [&](const Batch& batch) {
    if (batch.material != brush.material || batch.clip != _surroundings.clip) return false;
    // Under the toolkit's material, plain and textured brushes can share a batch, since plain
    // vertices carry NoTexture. A custom material needs the very same texture, or none on both
    // sides.
    return batch.texture == brush.texture || (!brush.material && !(batch.texture && brush.texture));
  };
  // Just the last batch may grow. Joining an earlier one would draw this shape beneath those added
  // since.
  if (_batches.empty() || !admits(_batches.back())) {
    _batches.push_back({.material = brush.material, .clip = _surroundings.clip});
  }
  Batch& batch = _batches.back();
  // A batch begun by plain shapes takes on the first texture that comes along; a second, different
  // one then opens a new batch.
  if (!batch.texture) batch.texture = brush.texture;
  return batch;
}

bool Painter::IsVisible(const Rect& local) const {
  return Touches(_surroundings.clip, CornersOf(local),
                 [this](Vec2 point) { return _placement.ToScreen(point); });
}

void Painter::Polygon(std::span<const Corner> corners, const Brush& brush) {
  const auto positionOf = [](const Corner& corner) { return corner.position; };
  // Leaves before BatchFor, so that a hidden polygon doesn't open a batch.
  if (corners.size() < 3 || !Touches(_surroundings.clip, corners, positionOf)) return;

  std::vector<int>& triangles = BatchFor(brush).triangles;
  const int first = static_cast<int>(_positions.size());
  // A fan around the first corner, which is why the polygon must be convex: four corners give 0 1
  // 2 and 0 2 3.
  for (int i = 2; i < std::ssize(corners); ++i) {
    triangles.insert(triangles.end(), {first, first + i - 1, first + i});
  }

  const RoundedBox& box = brush.box;
  for (const Corner& corner : corners) {
    _positions.emplace_back(corner.position, 0);
    _colors.emplace_back(Vec3(brush.color), brush.color.a * _surroundings.alpha);
    _places.emplace_back(brush.texture || brush.material ? corner.uv : NoTexture, corner.inBox);
    // The half size goes without the radius: 50 by 20 with a radius of 8 is stored as 42, 12, 8.
    _boxes.emplace_back(box.halfSize - box.radius, box.radius, box.strokeWidth);
  }
}

void Painter::Box(const Rect& local, Color color) {
  std::array<Corner, 4> corners;
  std::ranges::transform(CornersOf(local), corners.begin(),
                         [this](Vec2 point) { return Corner{_placement.ToScreen(point)}; });
  Polygon(corners, {color});
}

void Painter::Glyphs(std::span<const TextLayout::Glyph> glyphs, Vec2 start, float size, Color color,
                     std::optional<float> outline) {
  const Vec2 scale = _placement.Scale();
  const float pixels = size * std::max(scale.x, scale.y);
  // Written as a negation so that NaN leaves here too, as does a size of 0, by which the code
  // below divides.
  if (!(pixels >= SmallestGlyphSize)) return;

  const bool crisp = pixels <= LargestCrispSize && IsEvenAndUpright(_placement);
  GlyphKey key{.size = crisp ? RoundToStep(pixels) : StretchableSize(pixels)};
  // The outline grows with the picture: 2 units at size 20 are 4 pixels in a picture of size 40.
  key.outline =
      std::min(RoundToStep(outline.value_or(0) * key.size / size), GlyphAtlas::MaxOutline);
  // A crisp picture is already in screen pixels. The others are first brought from the picture's
  // size to the text's, then placed like the graphic.
  const glm::mat2 pictureAxes = crisp ? glm::mat2(1) : _placement.axes * (size / key.size);

  auto& atlas = engine::World::Current().Service<GlyphAtlas>();
  Brush brush;
  for (const TextLayout::Glyph& glyph : glyphs) {
    if (glyph.id.hasColors && outline) continue;
    Vec2 origin = _placement.ToScreen(start + glyph.origin);
    key.id = glyph.id;
    if (crisp) {
      // Rounding comes before the floor, so the shift stays below 1: 10.3 gives pixel 10 and shift
      // 0.25, while 10.9 gives pixel 11 and shift 0. Emoji go to whole pixels.
      const float x = glyph.id.hasColors ? std::round(origin.x) : RoundToStep(origin.x);
      origin = {std::floor(x), std::round(origin.y)};
      key.shift = x - origin.x;
    }
    const GlyphAtlas::Entry entry = atlas.Find(key);
    if (entry.box.width == 0) continue;

    const std::array<Vec2, 4> points = CornersOf(entry.box);
    const std::array<Vec2, 4> uvs = CornersOf(entry.uv);
    std::array<Corner, 4> corners;
    for (int i = 0; i < 4; ++i) corners[i] = {origin + pictureAxes * points[i], uvs[i]};
    // Asked after Find, which may replace the texture. The glyphs before it stay in a batch with
    // the old one.
    if (brush.texture != atlas.Texture()) brush.texture = atlas.Texture();
    brush.color = glyph.id.hasColors ? Color(1, 1, 1, color.a) : color;
    Polygon(corners, brush);
  }
}

}  // namespace ui
