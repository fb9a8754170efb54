// Splits a photographed face into the light that fell on it and its own colour, the albedo.
//
// The albedo is the photo divided by the shading of the head at rest, and the face shader
// multiplies it by the shading of the posed head. So errors in the light cancel: at rest the
// picture is the photo, and only a change of shading shows.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/base/picture.h"
#include "platform/zqplugins/work_scheduler.h"

namespace zq {

/// The vectors of Lighting::vIrradiance by their index, as the head's shaders read them.
namespace irradiance {
/// xyz the slope of the shading over the normal, w its ambient part.
inline constexpr std::size_t Shading = 0;
/// x and y the shift in UV from a spot of the head up to it in the eyeball and in the lid layer of
/// the albedo; z the albedo's row at the top of the head.
inline constexpr std::size_t LayerShifts = 1;
/// rgb the colour of the lips, w how colourful the face is.
inline constexpr std::size_t LipPalette = 2;
/// rgb the darkest that the photo gets, w the spread of the brightness of single pixels of skin.
inline constexpr std::size_t PhotoFinish = 3;
/// x the photo's width over its height, y its pixels per centimetre of face, z the spread of its
/// blur in its pixels, w its height in pixels.
inline constexpr std::size_t Aspect = 4;
/// x the spread of the brightness of specks of two pixels of skin, beyond that of single pixels.
inline constexpr std::size_t CoarseGrain = 5;
/// The one after it is spare, and zero.
inline constexpr std::size_t Count = 7;
}  // namespace irradiance

/// The scale, then the offset, that take a UV of the photo to the same spot of the albedo.
using UvScaleOffset = std::array<Vec2, 2>;

/// The fitted head at rest, one entry a vertex.
struct LitHead {
  std::span<Vec2> vHeadUVs;                ///< In the photo; on return, in the albedo.
  std::span<const Vec2> vHeadTMaskUVs;     ///< In the two textures below.
  std::span<const Vec3> vOrientedNormals;  ///< Turned as in the photo.
  std::span<const Vec3> vOrientedTangents;
  std::span<const Vec4> hshShadow0123;  ///< The first lighting channel of the neutral shape.
  std::span<const int> headTris;        ///< Of the face, without the inside of the mouth.
  const Picture& tmaskImg;              ///< White on bare skin, fading to black around it.
  const Picture& nmapImg;               ///< The relief that the normals leave out.
};

/// The landmarks, and the parts of the face as lists of them.
struct LitLandmarks {
  std::span<Vec2> vControlUVs;  ///< In the photo; on return, in the albedo.
  /// Triangles over the forehead, where hair may hide the skin.
  std::span<const int> maskControlTris;
  /// The outlines, each running from one corner over the top and back along the bottom.
  std::array<std::span<const int>, 2> eyeOutlines;
  std::span<const int> outerLips;
  std::span<const int> innerLips;
};

struct LightingOptions {
  float shSharpen = 1;  ///< Exaggerates how directional the light is.
  /// Skin this bright among its kind counts as a highlight, and says nothing about the light.
  float specLumPercentile = 1;
  bool boolHighlightDebug = false;  ///< Paints those highlights into the albedo.
  bool computeWrinkleStrength = true;
  int wrinkleSize = 0;       ///< The width in pixels at which a face's wrinkles are measured.
  int superSampleUnder = 0;  ///< A head far smaller than this many pixels gets a finer albedo.
};

struct Lighting {
  Picture albedo;
  UvScaleOffset uvScaleOffset;
  Vec3 vAvgSkinColor, vMainLightDir, vMainLightColor, vAmbLightColor;
  float directionality = 0;  ///< 0 in even light, 1 when all of it comes from one side.
  std::array<Vec4, irradiance::Count> vIrradiance;  ///< For the head's shaders, by `irradiance`.
  Vec3 vLightMult;  ///< How something white in the mouth would look.
  float saturation = 0;
  float topRowContrast = 0;   ///< How much the photo varies just above the head, 0 to 1.
  float wrinkleStrength = 0;  ///< About 25 for smooth skin and 50 for lined; 0 unless computed.
};

Lighting ExtractLighting(const Picture& img, const LitHead& head, const LitLandmarks& landmarks,
                         const LightingOptions& options, SchedulerHandle hWorkScheduler);

/// Takes UVs from the photo to the albedo, exactly as ExtractLighting did.
void CropUVs(std::span<Vec2> vHeadUVs, std::span<Vec2> vControlUVs,
             const UvScaleOffset& uvScaleOffset);

}  // namespace zq
