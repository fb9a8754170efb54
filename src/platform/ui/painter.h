// What graphics draw with. It gathers their polygons into one mesh, in as few batches as their
// textures, materials and masks allow.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/render/drawable.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace ui {

/// The way from a graphic's own space to screen pixels.
struct Placement {
  glm::mat2 axes{1};
  Vec2 origin;

  Vec2 ToScreen(Vec2 local) const { return origin + axes * local; }
  /// Pixels a unit along each of the graphic's axes.
  Vec2 Scale() const { return {glm::length(axes[0]), glm::length(axes[1])}; }
  /// Whether its axes run along the screen's, in either direction.
  bool IsUpright() const { return axes[0].y == 0 && axes[1].x == 0; }
};

/// An outline with a smooth edge, around the origin. Its unit is the width of that edge.
struct RoundedBox {
  static constexpr float Endless = 1e4f;

  Vec2 halfSize{Endless};
  float radius = 0;
  float strokeWidth = 4 * Endless;
};

struct Brush {
  Color color{1};
  render::SampledPtr texture;    ///< Null for the plain colour.
  render::MaterialPtr material;  ///< Null for the toolkit's.
  RoundedBox box;
};

struct Corner {
  Vec2 position;  ///< In screen pixels.
  Vec2 uv;
  Vec2 inBox;  ///< In the space of the brush's box.
};

/// The corners of a rectangle, clockwise from its top left.
inline std::array<Vec2, 4> CornersOf(const Rect& rect) {
  return {Vec2(rect.x, rect.Max().y), rect.Max(), Vec2(rect.Max().x, rect.y), rect.Min()};
}

class Painter {
 public:
  // For a canvas

  void Begin();
  void Draw(const Graphic& graphic, const Surroundings& surroundings);
  void Finish(int sortingOrder, std::vector<render::DrawItem>& items);

  // For the graphic that is being drawn

  const Placement& Where() const { return _placement; }
  /// Whether any of this rectangle of its own space may show.
  bool IsVisible(const Rect& local) const;

  /// A convex polygon.
  void Polygon(std::span<const Corner> corners, const Brush& brush);
  /// A plain rectangle of its own space.
  void Box(const Rect& local, Color color);
  /// Glyphs of this size, with their origins counted from `start`. With an `outline`, even of 0,
  /// they are silhouettes that are thicker by so much, and emoji are left out.
  void Glyphs(std::span<const TextLayout::Glyph> glyphs, Vec2 start, float size, Color color,
              std::optional<float> outline = {});

 private:
  struct Batch {
    render::SampledPtr texture;
    render::MaterialPtr material;
    Rect clip;
    std::vector<int> triangles;
  };

  Batch& BatchFor(const Brush& brush);
  render::MaterialPtr MaterialFor(std::size_t batchIndex);

  Placement _placement;
  Surroundings _surroundings;

  std::vector<Vec3> _positions;
  std::vector<Color> _colors;
  std::vector<Vec4> _places;
  std::vector<Vec4> _boxes;
  std::vector<Batch> _batches;

  render::MeshPtr _mesh = std::make_shared<render::Mesh>();
  std::vector<render::MaterialPtr> _materials;  // One a batch, reused from frame to frame.
};

}  // namespace ui
