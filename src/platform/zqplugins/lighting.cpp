// The albedo has three layers, one above another: the head as the photo shows it, and two strips
// as high as the eyes that show the whole eyeballs and the closed lids.
#include "platform/zqplugins/lighting.h"

#include "platform/zqplugins/light_estimate.h"
#include "platform/zqplugins/plane_geometry.h"
#include "platform/zqplugins/retouch.h"

namespace zq {
namespace {

/// Odd, so that the photo's own pixels are among the new ones and nothing is blurred.
constexpr int Supersampling = 3;

constexpr float EyeSpan = 9;      ///< Centimetres between the outer corners of the eyes.
// With EyeSpan, this fixes the scale of the face: LocateFeatures turns the eyes into pixels per
// centimetre, and ExtractLighting turns that into the width of the face.
constexpr float FaceWidth = 14;   ///< Centimetres.
constexpr float StripMargin = 2;  ///< Centimetres above and below the eyes.
constexpr Vec3 DebugColor(1, 0, 1);

/// The part of the photo that the head covers.
struct Crop {
  IVec2 photoSize;
  PixelBox box;
  int zoom = 1;

  IVec2 Size() const { return box.Size() * zoom; }
  // From a UV of the photo to pixels of the crop. In a photo 1000 pixels wide with the box
  // starting at 200 and a zoom of 3, a u of 0.25 gives (250 - 200) * 3 = 150. Spots outside the
  // box come out negative or past Size(), so callers that read pixels must check.
  Vec2 FromUv(Vec2 uv) const { return (uv * Vec2(photoSize) - Vec2(box.min)) * Vec2(zoom); }
};

Crop ChooseCrop(const Picture& img, std::span<const Vec2> headUVs, int superSampleUnder) {
  std::vector<Vec2> pixels;
  for (const Vec2& uv : headUVs) pixels.push_back(uv * Vec2(img.Size()));
  const PixelBox box = PixelBox::Around(pixels, 2, img.Size());
  // With superSampleUnder at 1000, a box of 499 pixels on its longer side is enlarged and one of
  // 500 is not. At 0 nothing is.
  const bool isSmall = 2 * std::max(box.Size().x, box.Size().y) < superSampleUnder;
  return {img.Size(), box, isSmall ? Supersampling : 1};
}

ColorPlate Cut(const Picture& img, const Crop& crop, SchedulerHandle hWorkScheduler) {
  ColorPlate photo(crop.Size());
  ParallelFor(hWorkScheduler, photo.Size().y, [&](int y) {
    for (int x = 0; x < photo.Size().x; ++x) {
      // The half aims at pixel centres. At a zoom of 3, the first three columns read the photo at
      // 1/6, 1/2 and 5/6 of a pixel, and the middle one is the photo's own pixel centre.
      photo.At(x, y) = Sample(img, Vec2(crop.box.min) + (Vec2(x, y) + 0.5f) / Vec2(crop.zoom));
    }
  });
  return photo;
}

Outline Locate(std::span<const int> points, const LitLandmarks& landmarks, const Crop& crop) {
  Outline located;
  for (const int point : points) located.push_back(crop.FromUv(landmarks.vControlUVs[point]));
  return located;
}

Features LocateFeatures(const LitLandmarks& landmarks, const Crop& crop) {
  Features features{{Locate(landmarks.eyeOutlines[0], landmarks, crop),
                     Locate(landmarks.eyeOutlines[1], landmarks, crop)},
                    Locate(landmarks.outerLips, landmarks, crop),
                    Locate(landmarks.innerLips, landmarks, crop)};
  features.photoPixel = static_cast<float>(crop.zoom);
  // The widest distance between any point of one eye and any of the other is taken as that between
  // the outer corners, so the order of the points does not matter. 270 pixels apart makes 30
  // pixels of the crop to a centimetre.
  for (const Vec2& from : features.eyes[0]) {
    for (const Vec2& to : features.eyes[1]) {
      features.centimetre = std::max(features.centimetre, glm::distance(from, to) / EyeSpan);
    }
  }
  return features;
}

bool IsUnder(Vec2 position, std::span<const Vec2> triangles) {
  // Corners come three by three. The bound skips an incomplete last triple and holds for an empty
  // list too.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    if (IsInside(position, triangles.subspan(i, 3))) return true;
  }
  return false;
}

Vec3 DetailedNormal(const LitHead& head, int vert) {
  const Vec3 normal = head.vOrientedNormals[vert], tangent = head.vOrientedTangents[vert];
  const Vec2 at = head.vHeadTMaskUVs[vert] * Vec2(head.nmapImg.Size());
  // Takes the texture from 0..1 to -1..1, so that a texel of (0.5, 0.5, 1) leaves the vertex
  // normal as it is. The relief is laid out along the tangent, the cross product and the normal.
  const Vec3 detail = Sample(head.nmapImg, at) * 2.0f - 1.0f;
  return Normalized(tangent * detail.x + glm::cross(normal, tangent) * detail.y +
                    normal * detail.z);
}

/// The photo under each vertex that is bare skin and faces the camera, highlights and all.
std::vector<SkinSample> SampleSkin(const ColorPlate& photo, const LitHead& head,
                                   const LitLandmarks& landmarks, const Crop& crop) {
  // Not an outline here but the corners of triangles, as IsUnder expects.
  const Outline hairline = Locate(landmarks.maskControlTris, landmarks, crop);
  const Rect inPhoto = Rect::FromCorners(Vec2(0), photo.Size());
  // The mouth's inside is not in headTris, so vertices numbered after the face's last are skipped.
  // headTris must not be empty, as an empty range has no maximum.
  const int faceVerts = std::ranges::max(head.headTris) + 1;
  std::vector<SkinSample> skin;
  for (int vert = 0; vert < faceVerts; ++vert) {
    const Vec2 position = crop.FromUv(head.vHeadUVs[vert]);
    const float bare =
        Sample(head.tmaskImg, head.vHeadTMaskUVs[vert] * Vec2(head.tmaskImg.Size())).g;
    // A unit normal with z under 0.3 is turned more than about 72 degrees from the camera, where
    // the photo shows the skin too foreshortened to tell its colour.
    if (bare < 0.5f || head.vOrientedNormals[vert].z < 0.3f) continue;
    if (!inPhoto.Contains(position) || IsUnder(position, hairline)) continue;
    skin.push_back({position, DetailedNormal(head, vert), photo.Sample(position)});
  }
  return skin;
}

/// The brightness above which skin is a highlight.
float HighlightLuma(std::span<const SkinSample> skin, float percentile) {
  std::vector<Vec3> colors;
  for (const SkinSample& sample : skin) colors.push_back(sample.color);
  return Luma(MeanOfRanks(colors, percentile, percentile));
}

/// The shading of the head at rest, as the face shader will compute it; 1 around the head.
Plate<float> DrawShading(const Shading& shading, const LitHead& head, const Crop& crop) {
  // A shading of 1 where no triangle falls means that the surroundings are merely scaled by
  // AlbedoScale.
  Plate<float> shades(crop.Size(), 1);
  Plate<float> nearest(crop.Size(), -1);
  for (std::size_t i = 0; i < head.headTris.size(); i += 3) {
    std::array<Vec2, 3> corners;
    Vec3 shade, facing;
    for (int corner = 0; corner < 3; ++corner) {
      const int vert = head.headTris[i + corner];
      corners[corner] = crop.FromUv(head.vHeadUVs[vert]);
      // The shadow channel serves as `relight`: at 0 the shade stays 1, at 1 it is the full
      // estimate. An estimate of 1.2 at a channel of 0.5 gives 1.1.
      shade[corner] = shading.At(head.vOrientedNormals[vert], head.hshShadow0123[vert].x);
      facing[corner] = head.vOrientedNormals[vert].z + head.hshShadow0123[vert].x;
    }
    // Where a turned head hides part of itself, the face that looks at the camera is on top.
    PixelBox::Around(corners, 0, crop.Size()).ForEach([&](int x, int y, Vec2 position) {
      // The small negative tolerance keeps pixels on an edge shared by two triangles from being
      // missed by both. Where triangles overlap, the larger interpolated `facing` wins, and on a
      // tie the later triangle.
      const Vec3 shares = Barycentric(position, corners[0], corners[1], corners[2]);
      if (SmallestOf(shares) < -1e-4f || glm::dot(shares, facing) < nearest.At(x, y)) return;
      nearest.At(x, y) = glm::dot(shares, facing);
      shades.At(x, y) = glm::dot(shares, shade);
    });
  }
  return shades;
}

/// Some rows of a plate, and the row of the albedo at which they start.
struct Layer {
  // A reference, so the plate must outlive the layer.
  const ColorPlate& colors;
  int firstRow, rowCount;
  int albedoRow;
};

// Divides by the shading and rounds to bytes. White at a shade of 0.55 becomes 0.5 / 0.55 = 0.909,
// stored as 232, and at a shade of 1 it is stored as 128.
void Unshade(const Layer& layer, const Plate<float>& shades, Picture& albedo,
             SchedulerHandle hWorkScheduler) {
  ParallelFor(hWorkScheduler, layer.rowCount, [&](int row) {
    // The shade is read at the row the colours came from, not at the albedo's, so the strips get
    // the shading of the eyes they cover.
    const int y = layer.firstRow + row;
    for (int x = 0; x < albedo.width; ++x) {
      const Vec3 color = layer.colors.At(x, y) * (Shading::AlbedoScale / shades.At(x, y));
      // In this order, the NaN that absurd landmarks can paint comes out black.
      const glm::u8vec3 bytes = glm::min(glm::max(Vec3(0), color), 1.0f) * 255.0f + 0.5f;
      albedo.At(x, layer.albedoRow + row) = {bytes.r, bytes.g, bytes.b, 255};
    }
  });
}

struct Albedo {
  Picture picture;
  Vec2 hiddenShifts;  ///< From a spot of the head up to it in the eyeball and the lid layer, in UV.
};

Albedo PaintAlbedo(const ColorPlate& photo, const Plate<float>& shades, const Features& features,
                   const Finish& finish, SchedulerHandle hWorkScheduler) {
  // Both start as copies because the painters read the untouched photo and write elsewhere. Each
  // job owns one plate and does both eyes in turn, so the two jobs never write to the same one.
  ColorPlate eyeballs = photo, lids = photo;
  ParallelFor(hWorkScheduler, 2, [&](int job) {
    for (const Outline& eye : features.eyes) {
      const float blur = BlurBeyondSharp(finish.blur) * features.photoPixel;
      if (job == 0) PaintEyeball(photo, eye, features.photoPixel, finish.grain, blur, eyeballs);
      if (job == 1) PaintClosedLid(photo, eye, features.photoPixel, finish.grain, blur, lids);
    }
  });

  Outline bothEyes = features.eyes[0];
  bothEyes.insert(bothEyes.end(), features.eyes[1].begin(), features.eyes[1].end());
  const PixelBox strip =
      PixelBox::Around(bothEyes, StripMargin * features.centimetre, photo.Size());
  const int height = photo.Size().y, stripHeight = strip.Size().y;
  // The strips span the full width and keep their columns, so a vertical shift is enough to reach
  // them. For a crop 600 high with a strip of 100 rows from row 200, the layers start at 0, 600
  // and 700, the shifts are 400 and 500 rows, and over a height of 800 that is 0.5 and 0.625.
  const Layer layers[] = {{photo, 0, height, 0},
                          {eyeballs, strip.min.y, stripHeight, height},
                          {lids, strip.min.y, stripHeight, height + stripHeight}};

  Picture picture(photo.Size().x, height + 2 * stripHeight);
  for (const Layer& layer : layers) Unshade(layer, shades, picture, hWorkScheduler);
  const Vec2 shifts = Vec2(layers[1].albedoRow, layers[2].albedoRow) - Vec2(strip.min.y);
  // Read before the picture is moved from in the return.
  const auto albedoHeight = static_cast<float>(picture.height);
  return {std::move(picture), shifts / albedoHeight};
}

/// By the indices of `irradiance`, which head/light.glsl names alike. The last is spare.
std::array<Vec4, irradiance::Count> PackForShaders(const Shading& shading, const Palette& palette,
                                                   const Finish& finish, const Albedo& albedo,
                                                   const Crop& crop, float centimetre) {
  // The centre of the head layer's last row. Past it, filtering would blend in the eyeball strip
  // that starts on the next row.
  const float topOfHead = (crop.Size().y - 0.5f) / albedo.picture.height;
  const auto height = static_cast<float>(crop.photoSize.y);
  const float aspect = static_cast<float>(crop.photoSize.x) / height;
  std::array<Vec4, irradiance::Count> packed;
  packed.fill(Vec4(0));
  packed[irradiance::Shading] = Vec4(shading.slope, shading.ambient);
  packed[irradiance::LayerShifts] = Vec4(albedo.hiddenShifts, topOfHead, 0);
  packed[irradiance::LipPalette] = Vec4(palette.lips, palette.colorfulness);
  packed[irradiance::PhotoFinish] = Vec4(palette.black, finish.grain);
  // The centimetre is in pixels of the crop and is divided back to the photo's; the blur already
  // is in those.
  packed[irradiance::Aspect] = Vec4(aspect, centimetre / crop.zoom, finish.blur, height);
  packed[irradiance::CoarseGrain] = Vec4(finish.coarseGrain, 0, 0, 0);
  return packed;
}

void Describe(const Shading& shading, const Palette& palette, Lighting& lighting) {
  const float direct = glm::length(shading.slope);
  lighting.vAvgSkinColor = palette.skin;
  // Without any slope there is no direction to normalise, so the light is said to come from the
  // front rather than dividing by zero.
  lighting.vMainLightDir = direct > 0 ? shading.slope / direct : Vec3(0, 0, 1);
  lighting.vMainLightColor = Vec3(direct);
  lighting.vAmbLightColor = Vec3(shading.ambient);
  lighting.directionality = Clamp01(direct / (direct + shading.ambient));
  lighting.vLightMult = palette.white;
  lighting.saturation = palette.saturation;
}

// Tests every pixel of the crop, not just skin, so bright surroundings are marked too.
void PaintHighlights(float highlightLuma, ColorPlate& photo) {
  PixelBox{IVec2(0), photo.Size()}.ForEach([&](int x, int y, Vec2) {
    if (Luma(photo.At(x, y)) > highlightLuma) photo.At(x, y) = DebugColor;
  });
}

}  // namespace

// Measures first, paints second, and converts the UVs last. Everything up to CropUVs needs the UVs
// still in the photo, and the caller's spans are overwritten, so a second call needs fresh ones.
Lighting ExtractLighting(const Picture& img, const LitHead& head, const LitLandmarks& landmarks,
                         const LightingOptions& options, SchedulerHandle hWorkScheduler) {
  const Crop crop = ChooseCrop(img, head.vHeadUVs, options.superSampleUnder);
  const Features features = LocateFeatures(landmarks, crop);
  ColorPlate photo = Cut(img, crop, hWorkScheduler);

  std::vector<SkinSample> skin = SampleSkin(photo, head, landmarks, crop);
  const float highlightLuma = HighlightLuma(skin, options.specLumPercentile);
  // Highlights go before any estimate uses the samples. The comparison is strict, so samples
  // exactly at the threshold stay.
  std::erase_if(skin, [&](const SkinSample& sample) { return Luma(sample.color) > highlightLuma; });
  const Shading shading = EstimateShading(skin, options.shSharpen);
  const Finish finish = MeasureFinish(img, features, skin, crop.box, crop.zoom, hWorkScheduler);
  const float blur = BlurBeyondSharp(finish.blur);
  const Palette palette = EstimatePalette(photo, features, skin, blur * features.photoPixel);

  Lighting lighting;
  Describe(shading, palette, lighting);
  lighting.topRowContrast = MeasureTopRowContrast(photo);
  if (options.computeWrinkleStrength) {
    // Two pixels of a face scaled to be wrinkleSize wide, in pixels of this crop. At 30 pixels a
    // centimetre the face is 420 wide, and a wrinkleSize of 280 gives a reach of 3. It is a
    // divisor, so it must not be 0 here.
    const float reach = 2 * FaceWidth * features.centimetre / options.wrinkleSize;
    lighting.wrinkleStrength = MeasureWrinkles(photo, skin, reach);
  }

  // Changes the photo in place, as PaintHighlights does, so both come after the measurements and
  // before the albedo is painted.
  RemoveTeeth(features, blur * static_cast<float>(crop.zoom), photo);
  if (options.boolHighlightDebug) PaintHighlights(highlightLuma, photo);
  Albedo albedo =
      PaintAlbedo(photo, DrawShading(shading, head, crop), features, finish, hWorkScheduler);
  lighting.vIrradiance =
      PackForShaders(shading, palette, finish, albedo, crop, features.centimetre);
  lighting.albedo = std::move(albedo.picture);

  const Vec2 size = lighting.albedo.Size();
  // Crop::FromUv written as a scale and an offset, over the albedo's size. With a photo 1000 wide,
  // a box of 500 from 200 and no zoom, the scale is 2 and the offset -0.4, so a u of 0.25 becomes
  // 0.1, which is pixel 50 of 500. The head layer starts at row 0 and needs no further shift.
  lighting.uvScaleOffset = {Vec2(crop.photoSize * crop.zoom) / size, crop.FromUv(Vec2(0)) / size};
  CropUVs(head.vHeadUVs, landmarks.vControlUVs, lighting.uvScaleOffset);
  return lighting;
}

// Works in place, so it must run once per set of UVs; a second pass would scale and shift them
// again.
void CropUVs(std::span<Vec2> vHeadUVs, std::span<Vec2> vControlUVs,
             const UvScaleOffset& uvScaleOffset) {
  const auto& [scale, offset] = uvScaleOffset;
  for (const std::span<Vec2> uvs : {vHeadUVs, vControlUVs}) {
    for (Vec2& uv : uvs) uv = uv * scale + offset;
  }
}

}  // namespace zq
