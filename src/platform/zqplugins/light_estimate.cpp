#include "platform/zqplugins/light_estimate.h"

#include <numeric>

#include "platform/zqplugins/plane_geometry.h"

namespace zq {
namespace {

/// Where a face says nothing, it is lit softly from the front and above.
constexpr Vec3 UsualSlope(0, 0.16f, 0.24f);
constexpr float TrustInUsualSlope = 0.12f;
/// Beards and hair make the light seem harder than it was.
constexpr float SteepestSlope = 0.45f;

/// Some of the tint of skin is that of the light, and teeth that lack it look blue.
constexpr float SkinTintOnTeeth = 0.45f;

constexpr float Tiny = 1e-3f;

Vec3 Tint(Vec3 color) { return (color + Tiny) / (Luma(color) + Tiny); }

std::vector<Vec3> ColorsOf(std::span<const SkinSample> skin) {
  std::vector<Vec3> colors;
  for (const SkinSample& sample : skin) colors.push_back(sample.color);
  return colors;
}

std::vector<Vec3> ColorsAllOver(const ColorPlate& photo) {
  const Vec2 size = photo.Size();
  return ColorsInside(photo, {{0, 0}, {0, size.y}, size, {size.x, 0}});
}

std::vector<Vec3> LipColors(const ColorPlate& photo, const Features& features) {
  std::vector<Vec3> colors;
  for (std::size_t i = 0; i < features.innerLips.size(); ++i) {
    colors.push_back(photo.Sample(Lerp(features.innerLips[i], features.outerLips[i], 0.55f)));
  }
  return colors;
}

float Saturation(Vec3 color) {
  const float most = std::max({color.r, color.g, color.b});
  return (most - SmallestOf(color)) / (most + 0.05f);
}

/// In a grey or a toned print the brightness of a spot decides its colour, so two spots that are
/// alike in the one are alike in the other.
float Colorfulness(std::vector<Vec3> colors) {
  std::ranges::sort(colors, {}, Luma);
  float differences = 0;
  for (std::size_t i = 1; i < colors.size(); ++i) {
    const Vec3 step = colors[i] - colors[i - 1];
    differences += glm::length(step - Luma(step));
  }
  return Ramp(0.01f, 0.035f, differences / std::max<std::size_t>(colors.size(), 1));
}

/// Teeth are about as bright as the whites of the eyes or light skin, whichever is the brighter,
/// and in a photo of one hue they have that hue.
Vec3 White(const ColorPlate& photo, const Features& features, std::span<const SkinSample> skin,
           const Palette& palette) {
  float brightness = Luma(MeanOfRanks(ColorsOf(skin), 0.6f, 0.9f)) * 1.08f;
  for (const Outline& eye : features.eyes) {
    brightness = std::max(brightness, Luma(MeanOfRanks(ColorsInside(photo, eye), 0.8f, 0.95f)));
  }
  const Vec3 tint =
      Lerp(Vec3(1), Tint(palette.skin), Lerp(1.0f, SkinTintOnTeeth, palette.colorfulness));
  const Vec3 guess = tint * std::min(brightness, 0.9f);

  // Teeth that the photo shows know better.
  const Vec3 seen = MeanOfRanks(ColorsInside(photo, features.innerLips), 0.8f, 0.97f);
  return Lerp(guess, Lerp(seen, Vec3(Luma(seen)), 0.25f) * 1.05f,
              Openness(features) * Ramp(0.8f, 1, Luma(seen) / Luma(guess + Tiny)));
}

}  // namespace

Shading EstimateShading(std::span<const SkinSample> skin, float sharpen) {
  if (skin.empty()) return {};
  const auto count = static_cast<float>(skin.size());
  Vec3 meanNormal(0);
  float meanLuma = Tiny;
  for (const SkinSample& sample : skin) {
    meanNormal += sample.normal / count;
    meanLuma += Luma(sample.color) / count;
  }

  // Least squares, drawn towards the usual light.
  glm::mat3 spread(TrustInUsualSlope);
  Vec3 trend = UsualSlope * TrustInUsualSlope;
  for (const SkinSample& sample : skin) {
    const Vec3 turn = sample.normal - meanNormal;
    spread += glm::outerProduct(turn, turn) / count;
    trend += turn * (Luma(sample.color) / meanLuma - 1) / count;
  }
  Vec3 slope = glm::inverse(spread) * trend * sharpen;
  slope *= SteepestSlope / std::max(glm::length(slope), SteepestSlope);
  return {slope, 1 - glm::dot(slope, meanNormal)};
}

Palette EstimatePalette(const ColorPlate& photo, const Features& features,
                        std::span<const SkinSample> skin) {
  Palette palette;
  palette.skin = MeanOfRanks(ColorsOf(skin), 0.3f, 0.9f);
  palette.lips = MeanOfRanks(LipColors(photo, features), 0.3f, 0.85f);
  const std::vector<Vec3> allOver = ColorsAllOver(photo);
  palette.black = MeanOfRanks(allOver, 0, 0.02f);
  palette.saturation = std::max(Saturation(palette.skin), Saturation(palette.lips));
  palette.colorfulness = Colorfulness(allOver);

  palette.white = White(photo, features, skin, palette);
  return palette;
}

float MeasureWrinkles(const ColorPlate& photo, std::span<const SkinSample> skin, float reach) {
  constexpr float SmoothSkin = 18, PerContrast = 700;
  std::vector<float> contrasts;
  for (const SkinSample& sample : skin) {
    float around = 0;
    for (const Vec2& step : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
      around += Luma(photo.Sample(sample.position + step * reach)) / 4;
    }
    contrasts.push_back(std::abs(Luma(sample.color) - around) / (around + 0.05f));
  }
  if (contrasts.empty()) return 0;
  const auto median = contrasts.begin() + contrasts.size() / 2;
  std::ranges::nth_element(contrasts, median);
  return SmoothSkin + PerContrast * *median;
}

float MeasureTopRowContrast(const ColorPlate& photo) {
  std::vector<Vec3> row;
  for (int x = 0; x < photo.Size().x; ++x) row.push_back(photo.At(x, photo.Size().y - 1));
  return Luma(MeanOfRanks(row, 0.9f, 1)) - Luma(MeanOfRanks(row, 0, 0.1f));
}

}  // namespace zq
