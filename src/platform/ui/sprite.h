#pragma once

#include <optional>
#include <string>

#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace ui {

/// What an image shows: a part of a texture, or a symbol from a font, which is crisp at any size.
/// An empty sprite is plain white. Sprites are small values; a copy shares the texture.
struct Sprite {
  /// The Material icon of this name, such as "photo_camera".
  static Sprite Icon(std::string name) { return {.symbol = std::move(name), .isIcon = true}; }
  /// One emoji, in UTF-8. It keeps its own colours.
  static Sprite Emoji(std::string emoji) { return {.symbol = std::move(emoji)}; }

  render::SampledPtr texture;
  /// In the texture's pixels, y up; all of it when absent. A negative width or height mirrors.
  std::optional<Rect> area;
  /// The frame that keeps its thickness when the image is stretched, in the texture's pixels.
  Insets border;
  /// How many of the border's pixels make a canvas unit.
  float pixelsPerUnit = 1;

  std::string symbol;
  bool isIcon = false;

  explicit operator bool() const { return texture || !symbol.empty(); }
  bool operator==(const Sprite&) const = default;
};

}  // namespace ui
