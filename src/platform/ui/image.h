#pragma once

#include "platform/render/material.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace ui {

/// How a sprite meets a rectangle of another shape.
enum class Fit {
  Stretch,
  Contain,  ///< All of it shows, undistorted and centred.
  Cover,    ///< It fills the rectangle, undistorted, and loses what sticks out.
};

/// The way in which an image appears as its fill amount grows.
enum class Fill { Rightwards, Upwards, Clockwise };

/// A rectangle of one colour, or a sprite tinted by it.
class Image final : public Graphic {
 public:
  Sprite sprite;
  Fit fit = Fit::Stretch;
  /// Room between the object's rectangle and what is drawn.
  Insets padding;
  /// Whether a sprite with a border shows its middle.
  bool fillCenter = true;

  /// Rounds the corners, of a picture too. Half the shorter side or more gives a pill or a disc.
  float cornerRadius = 0;
  /// Above 0, only a line of this width along the edge is drawn.
  float strokeWidth = 0;
  /// The width over which the edge fades, as for a shadow or a glow.
  float softness = 0;

  float fillAmount = 1;  ///< 0 to 1.
  Fill fill = Fill::Rightwards;

  /// Draws in place of the toolkit's shader. It gets the sprite's texture, if there is one, as its
  /// main texture, the coordinates in aUv0.xy and the colour in aColor.
  render::MaterialPtr material;

  void Paint(Painter& painter) const override;
};

}  // namespace ui
