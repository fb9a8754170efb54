#pragma once

#include <unordered_map>

#include "platform/render/texture.h"
#include "platform/ui/text_layout.h"

namespace ui {

/// One picture of a glyph. Lengths are pixels.
struct GlyphKey {
  GlyphId id;
  float size = 0;
  float shift = 0;    ///< To the right, by a fraction of a pixel.
  float outline = 0;  ///< By how much the shape is thickened on every side.

  bool operator==(const GlyphKey&) const = default;
};

/// Pictures of glyphs, drawn when first asked for and packed into a texture.
///
/// When the texture is full the atlas starts a new one, larger up to a limit. The old one stays
/// as it is for whoever holds it, so nothing that was handed out goes wrong.
class GlyphAtlas {
 public:
  static constexpr int MaxSide = 2048;
  /// The largest size and outline of a picture.
  static constexpr float MaxGlyphSize = 256;
  static constexpr float MaxOutline = 64;

  struct Entry {
    Rect box;  ///< In pixels from the glyph's origin; empty for a blank.
    Rect uv;
  };

  explicit GlyphAtlas(int side = 1024, render::TextureOptions options = {});

  /// The glyph's place in what Texture() is after this call.
  Entry Find(const GlyphKey& key);
  const render::TexturePtr& Texture() const { return _texture; }

 private:
  struct Hash {
    std::size_t operator()(const GlyphKey& key) const;
  };

  IVec2 Allocate(IVec2 size);
  void StartTexture(int side);

  render::TextureOptions _options;
  render::TexturePtr _texture;
  std::unordered_map<GlyphKey, Entry, Hash> _entries;
  IVec2 _next;  // The free corner of the row that is being filled.
  int _rowHeight = 0;
};

}  // namespace ui
