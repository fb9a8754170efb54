// What the colours of a photographed face say about its light.
#pragma once

#include "platform/zqplugins/lighting.h"
#include "platform/zqplugins/retouch.h"

namespace zq {

/// A spot of bare skin.
struct SkinSample {
  Vec2 position;
  Vec3 normal, color;
};

/// How bright skin is for the way it faces, with 1 for the average of the face.
struct Shading {
  /// The albedo is stored at this scale, so that dividing by the darkest shading cannot overflow.
  static constexpr float AlbedoScale = 0.5f;
  static constexpr float Darkest = 0.55f;

  Vec3 slope;
  float ambient = 1;

  /// The twin of Shading() in head/light.glsl.
  float At(Vec3 normal, float relight) const {
    return Lerp(1.0f, std::max(ambient + glm::dot(slope, normal), Darkest), relight);
  }
};

/// The colours that the inside of the mouth must go with.
struct Palette {
  Vec3 skin, lips;
  Vec3 white;  ///< Of teeth in full light.
  Vec3 black;  ///< The darkest that the photo gets.
  float saturation = 0;
  float colorfulness = 0;  ///< 0 when the photo has one hue, grey or not, and 1 when it has many.
};

Shading EstimateShading(std::span<const SkinSample> skin, float sharpen);
/// `blur` is the spread of the photo's blur beyond a sharp photo's (BlurBeyondSharp), in pixels of
/// `photo`.
Palette EstimatePalette(const ColorPlate& photo, const Features& features,
                        std::span<const SkinSample> skin, float blur);

/// The skin's contrast over `reach` pixels, on the scale of Lighting::wrinkleStrength.
float MeasureWrinkles(const ColorPlate& photo, std::span<const SkinSample> skin, float reach);

/// How the photo itself looks close up, so that what is painted into the face can look the same.
struct Finish {
  float grain = 0;  ///< The spread of the brightness of single pixels of skin, 0 to 1.
  float blur = 0;   ///< The spread of the photo's blur, in its pixels.
  /// The spread of the brightness of specks of two pixels of skin, beyond what `grain` leaves.
  float coarseGrain = 0;
};

/// A sharp photo reads as blurred by about this much, its pixels and its lens together, and what
/// is drawn into a face is that soft already, being drawn between pixels.
inline constexpr float SharpPhotoBlur = 0.8f;

/// The spread of the blur that a photo has beyond a sharp one's, which is all that what is painted
/// into it must be blurred by. The twin of BlurBeyondSharp() in head/light.glsl.
inline float BlurBeyondSharp(float blur) {
  return std::sqrt(std::max(blur * blur - SharpPhotoBlur * SharpPhotoBlur, 0.0f));
}

/// Measures the skin beside the mouth and the features, at the photo's own pixels. `features` and
/// `skin` are in pixels of the crop: those of the photo in `box`, enlarged `zoom` times.
Finish MeasureFinish(const Picture& img, const Features& features, std::span<const SkinSample> skin,
                     const PixelBox& box, int zoom, SchedulerHandle hWorkScheduler);

/// The range of brightness along the top of the picture.
float MeasureTopRowContrast(const ColorPlate& photo);

}  // namespace zq
