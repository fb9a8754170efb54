// Paints what a photo hides and a moving face shows, and takes out what must not move with it.
#pragma once

#include <array>
#include <vector>

#include "platform/zqplugins/plate.h"

namespace zq {

/// From one corner over the top, through the other corner half way, and back along the bottom.
using Outline = std::vector<Vec2>;

/// Where the features are in a picture of a face.
struct Features {
  std::array<Outline, 2> eyes;
  Outline outerLips, innerLips;
  float centimetre = 1;  ///< In pixels.
  float photoPixel = 1;  ///< In pixels: nothing may be painted sharper than the photo is.
};

/// The distance between the two corners.
inline float Width(const Outline& outline) {
  return glm::distance(outline.front(), outline[outline.size() / 2]);
}

/// The colours of a picture on an even grid of points inside an outline.
std::vector<Vec3> ColorsInside(const ColorPlate& photo, const Outline& outline);

/// 0 for a mouth that is shut, 1 for one that shows its inside.
float Openness(const Features& features);

/// Paints over the photo's own teeth, which would otherwise cling to the lips. `blur` is the spread
/// of the photo's blur beyond a sharp photo's (BlurBeyondSharp), in pixels of `photo`.
void RemoveTeeth(const Features& features, float blur, ColorPlate& photo);

/// Paints the eyeball on over the lids: the iris as a whole disc, and the white around it, with the
/// grain of the photo (`grain` and `blur` as for PaintClosedLid).
void PaintEyeball(const ColorPlate& photo, const Outline& eye, float photoPixel, float grain,
                  float blur, ColorPlate& layer);

/// Paints the skin above an eye as it looks when the lid is down: with no crease, in the hue of the
/// lid's skin, carrying that skin's folds but not its grain, which the face shader draws where the
/// lid is seen. `grain` is the spread of the skin's grain in each pixel of the photo, which the
/// folds stand out of; `blur` is the spread of the photo's blur beyond a sharp photo's
/// (BlurBeyondSharp), in pixels of `photo`, which softens the line of the lashes.
void PaintClosedLid(const ColorPlate& photo, const Outline& eye, float photoPixel, float grain,
                    float blur, ColorPlate& layer);

}  // namespace zq
