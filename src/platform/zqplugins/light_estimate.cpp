#include "platform/zqplugins/light_estimate.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

#include "platform/zqplugins/plane_geometry.h"
#include "platform/zqplugins/work_scheduler.h"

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
  constexpr float Brightest = 0.9f, AboveLitSkin = 1.1f, EyeTintKept = 0.7f, BlurOfEye = 0.04f;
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
  // Less than all of it: the whites are small and pick up the tint of lashes, lids and glasses;
  // but most, as teeth whiter than the whites of a warm photo read as lavender among its skin.
  const Vec3 tint = eyesShowWhite ? Lerp(Vec3(1), Tint(eyeWhite), EyeTintKept) : skinTint;
  const float brightness = std::min(
      eyesShowWhite ? Luma(eyeWhite) : (eyesSharp ? AboveLitSkin : 1) * Luma(litSkin), Brightest);
  const Vec3 guess = tint * brightness;

  // Teeth that the photo shows know how bright they are, but for the cap, and not their hue: they
  // are yellower than the whites, and that yellow, dimmed in the shadow of the mouth, is khaki.
  const Vec3 seen = MeanOfRanks(ColorsInside(photo, features.innerLips), 0.8f, 0.97f);
  const Vec3 white = Lerp(guess, Tint(guess) * Luma(seen) * 1.05f,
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

/// A Gaussian blur, and what it does to a picture: the variance of the spread it gives a point, and
/// the share of the energy of the slopes of noise that it leaves.
struct Blur {
  std::vector<float> taps;
  float variance = 0;
  float noiseKept = 1;
};

Blur GaussianBlur(float spread) {
  Blur blur;
  if (spread <= 0) {
    blur.taps = {1};
  } else {
    const int reach = static_cast<int>(std::ceil(3.5f * spread));
    for (int x = -reach; x <= reach; ++x) {
      blur.taps.push_back(std::exp(-static_cast<float>(x * x) / (2 * spread * spread)));
    }
  }
  const float sum = std::accumulate(blur.taps.begin(), blur.taps.end(), 0.0f);
  const int reach = static_cast<int>(blur.taps.size()) / 2;
  double slopes = 0, squares = 0;
  for (int i = 0; i <= std::ssize(blur.taps); ++i) {
    const float tap = i < std::ssize(blur.taps) ? (blur.taps[i] /= sum) : 0;
    const float before = i > 0 ? blur.taps[i - 1] : 0;
    slopes += (tap - before) * (tap - before);
    squares += tap * tap;
    blur.variance += tap * static_cast<float>((i - reach) * (i - reach));
  }
  // A slope across is blurred by the difference of taps across and by the taps up; noise of a
  // variance of 1 gives each of the two slopes of a sharp picture an energy of 2.
  blur.noiseKept = static_cast<float>(slopes * squares / 2);
  return blur;
}

Plate<float> Blurred(const Plate<float>& luma, const std::vector<float>& taps) {
  const IVec2 size = luma.Size();
  const int reach = static_cast<int>(taps.size()) / 2;
  const auto pass = [&](const Plate<float>& from, IVec2 step) {
    Plate<float> to(size);
    PixelBox{IVec2(0), size}.ForEach([&](int x, int y, Vec2) {
      float sum = 0;
      for (int tap = 0; tap < std::ssize(taps); ++tap) {
        const IVec2 at = glm::clamp(IVec2(x, y) + step * (tap - reach), IVec2(0), size - 1);
        sum += taps[tap] * from.At(at.x, at.y);
      }
      to.At(x, y) = sum;
    });
    return to;
  };
  return pass(pass(luma, {1, 0}), {0, 1});
}

/// The mean energy of the slopes between neighbours, across and up, inside `region`.
double SlopeEnergy(const Plate<float>& luma, const PixelBox& region) {
  double energy = 0;
  const PixelBox inner{region.min, region.max - 1};
  inner.ForEach([&](int x, int y, Vec2) {
    const float across = luma.At(x + 1, y) - luma.At(x, y), up = luma.At(x, y + 1) - luma.At(x, y);
    energy += across * across + up * up;
  });
  return energy / std::max(1, inner.Size().x * inner.Size().y);
}

/// The spread of the blur of the picture in `region` of `luma`, in its pixels.
/// The slopes of a photo have an energy that falls as 1 / s^2 with the spread s of its blur, as the
/// power of natural pictures falls with the square of the frequency; a difference of neighbours
/// blurs by a variance of 1 / 12 more. Its grain adds an energy that further blurs take away
/// faster. So the photo is blurred by several known spreads more, and the blur and the grain that
/// best explain the energies left are those of the photo. A single further blur cannot tell the
/// photo's own blur from the way its power falls, nor grain from sharpness. The further blurs stay
/// fine: at coarser scales a painting's soft strokes and a small face's few features fall faster
/// than natural pictures do, which would read a painting as blurred and a small face as sharp.
float MeasureBlur(const Plate<float>& luma, const PixelBox& region,
                  SchedulerHandle hWorkScheduler) {
  constexpr float MostBlur = 8, LeastBlur = 0.05f, OfDifference = 1.0f / 12;
  constexpr std::array Spreads{0.0f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f};
  constexpr int Steps = 300;
  if (region.Size().x < 8 || region.Size().y < 8) return 0;

  std::vector<Blur> blurs;
  std::ranges::transform(Spreads, std::back_inserter(blurs), GaussianBlur);
  // The blurs take in the photo around the region, as far as they reach.
  const int reach = static_cast<int>(blurs.back().taps.size()) / 2;
  const PixelBox padded{glm::max(region.min - reach, IVec2(0)),
                        glm::min(region.max + reach, luma.Size())};
  Plate<float> near(padded.Size());
  padded.ForEach(
      [&](int x, int y, Vec2) { near.At(x - padded.min.x, y - padded.min.y) = luma.At(x, y); });
  const PixelBox inside{region.min - padded.min, region.max - padded.min};
  std::vector<double> energies(blurs.size());
  ParallelFor(hWorkScheduler, static_cast<int>(blurs.size()),
              [&](int i) { energies[i] = SlopeEnergy(Blurred(near, blurs[i].taps), inside); });
  if (energies.back() <= 0) return 0;

  // For each blur, the strengths of the picture and of the grain by least squares, each energy
  // weighed by its own size; neither may be negative.
  float best = 0;
  double leastError = std::numeric_limits<double>::infinity();
  for (int step = 0; step <= Steps; ++step) {
    const double spread = LeastBlur * std::pow(MostBlur / LeastBlur, double(step) / Steps);
    std::array<double, 5> sums{};  // Of pp, pg, gg, p and g.
    std::vector<std::array<double, 2>> shares;
    for (std::size_t i = 0; i < blurs.size(); ++i) {
      const double picture = 1 / (spread * spread + blurs[i].variance + OfDifference) / energies[i];
      const double grain = blurs[i].noiseKept / energies[i];
      shares.push_back({picture, grain});
      sums[0] += picture * picture;
      sums[1] += picture * grain;
      sums[2] += grain * grain;
      sums[3] += picture;
      sums[4] += grain;
    }
    const double det = sums[0] * sums[2] - sums[1] * sums[1];
    double a = (sums[3] * sums[2] - sums[4] * sums[1]) / det;
    double b = (sums[4] * sums[0] - sums[3] * sums[1]) / det;
    if (!(b >= 0)) a = sums[3] / sums[0], b = 0;
    if (!(a >= 0)) continue;
    double error = 0;
    for (const auto& [picture, grain] : shares) {
      error += (a * picture + b * grain - 1) * (a * picture + b * grain - 1);
    }
    if (error < leastError) leastError = error, best = static_cast<float>(spread);
  }
  return best;
}

/// The differences of the means of squares of `size` pixels from the means of their four
/// neighbours, `size` away, at `pixels`: what grain of that coarseness leaves.
std::vector<float> Details(const Plate<float>& luma, std::span<const IVec2> pixels, int size) {
  const auto square = [&](IVec2 at) {
    float sum = 0;
    PixelBox{at, at + size}.ForEach([&](int x, int y, Vec2) { sum += luma.At(x, y); });
    return sum / static_cast<float>(size * size);
  };
  std::vector<float> differences;
  for (const IVec2& at : pixels) {
    if (glm::any(glm::lessThan(at, IVec2(size))) ||
        glm::any(glm::greaterThan(at + 2 * size, luma.Size())))
      continue;
    const float around = (square(at - IVec2(size, 0)) + square(at + IVec2(size, 0)) +
                          square(at - IVec2(0, size)) + square(at + IVec2(0, size))) /
                         4;
    differences.push_back(std::abs(square(at) - around));
  }
  return differences;
}

/// Their median size.
float MedianDetail(const Plate<float>& luma, std::span<const IVec2> pixels, int size) {
  std::vector<float> differences = Details(luma, pixels, size);
  if (differences.empty()) return 0;
  const auto median = differences.begin() + differences.size() / 2;
  std::ranges::nth_element(differences, median);
  return *median;
}

/// Their energy, but for the largest tenth, which edges and folds make: for grain, whose details
/// spread as the normal distribution does, 0.789 squared of their spread squared, against 0.674
/// for the median.
float DetailEnergy(const Plate<float>& luma, std::span<const IVec2> pixels, int size) {
  std::vector<float> differences = Details(luma, pixels, size);
  if (differences.empty()) return 0;
  std::ranges::sort(differences);
  double sum = 0;
  const std::size_t kept = differences.size() * 9 / 10;
  for (std::size_t i = 0; i < kept; ++i) sum += differences[i] * differences[i];
  return static_cast<float>(sum / std::max<std::size_t>(kept, 1)) * std::pow(0.674f / 0.789f, 2.0f);
}

/// A pixel's difference from the mean of its four neighbours spreads sqrt(5 / 4) times as far as
/// independent noise on each; the median of its size is 0.6745 of its spread. The fine relief of
/// skin adds to it, and is left out by a quarter.
constexpr float ReliefLeftOut = 0.75f;
float MeasureGrain(const Plate<float>& luma, std::span<const IVec2> pixels) {
  constexpr float ToSpread = ReliefLeftOut / (0.6745f * 1.118f);
  return MedianDetail(luma, pixels, 1) * ToSpread;
}

/// Film, canvas and a photo enlarged or compressed have grain in specks of more than a pixel, which
/// single pixels read as faint. Grain of a spread of 1 in single pixels, and grain in specks of two
/// drawn between them as head/grain.glsl draws it, leave details of these median sizes in squares
/// of one, two and four pixels. The relief of skin shows more in larger squares, as any picture's
/// detail does: in squares of two, about this share of what it shows in squares of four. Their
/// energies add up, which tells the coarse grain from the fine and from the relief (medians do not
/// add up so); what is left of the relief is left out as for the fine grain.
float MeasureCoarseGrain(const Plate<float>& luma, std::span<const IVec2> pixels) {
  constexpr Vec3 OfFine(0.753f, 0.376f, 0.189f), OfCoarse(0.119f, 0.352f, 0.276f);
  constexpr float ReliefInTwos = 0.7f;
  Vec3 energies;
  for (const int i : {0, 1, 2}) energies[i] = DetailEnergy(luma, pixels, 1 << i);
  // The fine grain, from single pixels alone; then the coarse and the relief, from the rest.
  const float fine = energies.x / (OfFine.x * OfFine.x);
  const Vec2 rest =
      Vec2(energies.y, energies.z) - fine * Vec2(OfFine.y, OfFine.z) * Vec2(OfFine.y, OfFine.z);
  const float coarse =
      (rest.x - ReliefInTwos * ReliefInTwos * rest.y) /
      (OfCoarse.y * OfCoarse.y - ReliefInTwos * ReliefInTwos * OfCoarse.z * OfCoarse.z);
  return ReliefLeftOut * std::sqrt(std::max(coarse, 0.0f));
}

}  // namespace

Finish MeasureFinish(const Picture& img, const Features& features, std::span<const SkinSample> skin,
                     const PixelBox& box, int zoom, SchedulerHandle hWorkScheduler) {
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
  const PixelBox around = PixelBox::Around(all, features.centimetre / zoom, box.Size());
  return {MeasureGrain(luma, beside), MeasureBlur(luma, around, hWorkScheduler),
          MeasureCoarseGrain(luma, beside)};
}

float MeasureTopRowContrast(const ColorPlate& photo) {
  std::vector<Vec3> row;
  for (int x = 0; x < photo.Size().x; ++x) row.push_back(photo.At(x, photo.Size().y - 1));
  return Luma(MeanOfRanks(row, 0.9f, 1)) - Luma(MeanOfRanks(row, 0, 0.1f));
}

}  // namespace zq
