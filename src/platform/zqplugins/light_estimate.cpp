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

/// Teeth are no brighter than the brightest whites of the eyes, and take their tint, which is that
/// of the light and of the photo's balance. Where the eyes show no white brighter than the lit
/// skin, being shaded or narrowed, or so blurred that their white is mixed with the lashes, the
/// iris and the frames of glasses, the teeth go by the skin: a blurred white says only that the
/// white is brighter, and teeth capped by it are a grey band. They are a little brighter than the
/// lit skin so that they read as teeth, but for a blurred face, whose teeth the blur mixes with the
/// lips: brighter, they would outline the mouth.
Vec3 White(const ColorPlate& photo, const Features& features, std::span<const SkinSample> skin,
           const Palette& palette, float blur) {
  constexpr float Brightest = 0.9f, AboveLitSkin = 1.1f, EyeTintKept = 0.4f, BlurOfEye = 0.04f;
  Vec3 eyeWhite(0);
  for (const Outline& eye : features.eyes) {
    // The sclera's bright part, not its mean: in a narrowed eye, or behind glasses, little of it
    // shows among the lids, the lashes and the iris, and teeth capped lower look dull.
    const Vec3 white = MeanOfRanks(ColorsInside(photo, eye), 0.95f, 0.995f);
    if (Luma(white) > Luma(eyeWhite)) eyeWhite = white;
  }
  const Vec3 litSkin = MeanOfRanks(ColorsOf(skin), 0.6f, 0.9f);
  float eyeWidth = 0;
  for (const Outline& eye : features.eyes) eyeWidth = std::max(eyeWidth, Width(eye));
  const bool eyesSharp = blur < BlurOfEye * eyeWidth;
  const bool eyesShowWhite = Luma(eyeWhite) > Tiny && Luma(eyeWhite) > Luma(litSkin);
  const Vec3 skinTint =
      Lerp(Vec3(1), Tint(litSkin), Lerp(1.0f, SkinTintOnTeeth, palette.colorfulness));
  // Less than all of it: the whites are small and pick up the tint of lashes, lids and glasses.
  const Vec3 tint = eyesShowWhite ? Lerp(Vec3(1), Tint(eyeWhite), EyeTintKept) : skinTint;
  const float brightness = std::min(
      eyesShowWhite ? Luma(eyeWhite) : (eyesSharp ? AboveLitSkin : 1) * Luma(litSkin), Brightest);
  const Vec3 guess = tint * brightness;

  // Teeth that the photo shows know better, but for their brightness.
  const Vec3 seen = MeanOfRanks(ColorsInside(photo, features.innerLips), 0.8f, 0.97f);
  const Vec3 white = Lerp(guess, Lerp(seen, Vec3(Luma(seen)), 0.25f) * 1.05f,
                          Openness(features) * Ramp(0.8f, 1, Luma(seen) / Luma(guess + Tiny)));
  return white * std::min(1.0f, brightness / (Luma(white) + Tiny));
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
                        std::span<const SkinSample> skin, float blur) {
  Palette palette;
  palette.skin = MeanOfRanks(ColorsOf(skin), 0.3f, 0.9f);
  palette.lips = MeanOfRanks(LipColors(photo, features), 0.3f, 0.85f);
  const std::vector<Vec3> allOver = ColorsAllOver(photo);
  palette.black = MeanOfRanks(allOver, 0, 0.02f);
  palette.saturation = std::max(Saturation(palette.skin), Saturation(palette.lips));
  palette.colorfulness = Colorfulness(allOver);

  palette.white = White(photo, features, skin, palette, blur);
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

namespace {

/// The brightness of a photo's own pixels, in a box of them.
Plate<float> LumaOf(const Picture& img, const PixelBox& box) {
  Plate<float> luma(box.Size());
  PixelBox{IVec2(0), box.Size()}.ForEach([&](int x, int y, Vec2) {
    luma.At(x, y) = Luma(ToColor(img.At(box.min.x + x, box.min.y + y)));
  });
  return luma;
}

/// Blurred by a Gaussian of a spread of one pixel, across and then down.
Plate<float> Blurred(const Plate<float>& luma) {
  constexpr std::array Taps{0.054f, 0.244f, 0.403f, 0.244f, 0.054f};
  const IVec2 size = luma.Size();
  const auto pass = [&](const Plate<float>& from, IVec2 step) {
    Plate<float> to(size);
    PixelBox{IVec2(0), size}.ForEach([&](int x, int y, Vec2) {
      for (int tap = 0; tap < std::ssize(Taps); ++tap) {
        const IVec2 at = glm::clamp(IVec2(x, y) + step * (tap - 2), IVec2(0), size - 1);
        to.At(x, y) += Taps[tap] * from.At(at.x, at.y);
      }
    });
    return to;
  };
  return pass(pass(luma, {1, 0}), {0, 1});
}

double SlopeEnergy(const Plate<float>& luma) {
  double energy = 0;
  PixelBox{IVec2(0), luma.Size() - 1}.ForEach([&](int x, int y, Vec2) {
    const float across = luma.At(x + 1, y) - luma.At(x, y), up = luma.At(x, y + 1) - luma.At(x, y);
    energy += across * across + up * up;
  });
  return energy;
}

/// The slopes of an edge blurred by s carry energy in proportion to 1 / s. Blurring by one pixel
/// more scales that by s / sqrt(s^2 + 1), from which s follows.
float MeasureBlur(const Plate<float>& luma) {
  constexpr float MostBlur = 8;
  const double sharp = SlopeEnergy(luma);
  if (sharp <= 0 || luma.Size().x < 8 || luma.Size().y < 8) return 0;
  const auto kept = static_cast<float>(std::min(SlopeEnergy(Blurred(luma)) / sharp, 0.999));
  return std::min(kept / std::sqrt(1 - kept * kept), MostBlur);
}

/// A pixel's difference from the mean of its four neighbours spreads sqrt(5 / 4) times as far as
/// independent noise on each; the median of its size is 0.6745 of its spread. The fine relief of
/// skin adds to it, and is left out by a quarter.
float MeasureGrain(const Plate<float>& luma, std::span<const IVec2> pixels) {
  constexpr float ToSpread = 0.75f / (0.6745f * 1.118f);
  std::vector<float> differences;
  for (const IVec2& at : pixels) {
    if (glm::any(glm::lessThan(at, IVec2(1))) ||
        glm::any(glm::greaterThanEqual(at, luma.Size() - 1)))
      continue;
    const float around = (luma.At(at.x - 1, at.y) + luma.At(at.x + 1, at.y) +
                          luma.At(at.x, at.y - 1) + luma.At(at.x, at.y + 1)) /
                         4;
    differences.push_back(std::abs(luma.At(at.x, at.y) - around));
  }
  if (differences.empty()) return 0;
  const auto median = differences.begin() + differences.size() / 2;
  std::ranges::nth_element(differences, median);
  return *median * ToSpread;
}

}  // namespace

Finish MeasureFinish(const Picture& img, const Features& features, std::span<const SkinSample> skin,
                     const PixelBox& box, int zoom) {
  // Skin within this many centimetres of the middle of the mouth.
  constexpr float NearMouth = 4;
  const Plate<float> luma = LumaOf(img, box);
  const Vec2 mouth =
      (features.outerLips.front() + features.outerLips[features.outerLips.size() / 2]) / 2.0f;
  std::vector<IVec2> beside;
  for (const SkinSample& sample : skin) {
    if (glm::distance(sample.position, mouth) < NearMouth * features.centimetre) {
      beside.push_back(IVec2(sample.position / static_cast<float>(zoom)));
    }
  }

  Outline all = features.outerLips;
  for (const Outline& eye : features.eyes) all.insert(all.end(), eye.begin(), eye.end());
  for (Vec2& point : all) point /= static_cast<float>(zoom);
  PixelBox around = PixelBox::Around(all, features.centimetre / zoom, box.Size());
  Plate<float> featured(around.Size());
  around.ForEach(
      [&](int x, int y, Vec2) { featured.At(x - around.min.x, y - around.min.y) = luma.At(x, y); });
  return {MeasureGrain(luma, beside), MeasureBlur(featured)};
}

float MeasureTopRowContrast(const ColorPlate& photo) {
  std::vector<Vec3> row;
  for (int x = 0; x < photo.Size().x; ++x) row.push_back(photo.At(x, photo.Size().y - 1));
  return Luma(MeanOfRanks(row, 0.9f, 1)) - Luma(MeanOfRanks(row, 0, 0.1f));
}

}  // namespace zq
