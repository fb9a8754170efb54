#pragma once

#include <optional>

#include "platform/render/drawable.h"
#include "platform/ui/text.h"

/// A copy of a UI text that a scene's camera sees: its shadow, its outline and its letters, from
/// the same glyphs. It is measured in the text's own units.
class CaptionMesh : public render::Drawable {
 public:
  /// A new object with one, in no canvas.
  static CaptionMesh& Create(const ui::Text& text);

  explicit CaptionMesh(const ui::Text& text);

  /// The upright box around the letters of `text` as this mesh places them in the world, or
  /// nothing for a text without letters.
  std::optional<Rect> LetterBounds(const ui::Text& text) const;

  void Collect(const render::Camera& camera, std::vector<render::DrawItem>& items) override;

 private:
  void AddLayer(const ui::GlyphQuads& quads, Color tint, Vec2 offset);

  std::vector<render::DrawItem> _layers;  // From back to front, placed within the object.
};
