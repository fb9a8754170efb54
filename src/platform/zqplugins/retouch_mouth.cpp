#include "platform/zqplugins/plane_geometry.h"
#include "platform/zqplugins/retouch.h"

namespace zq {
namespace {

// The gap between the lips, in centimetres, over which a mouth goes from shut to open.
constexpr float ShutGap = 0.12f;
constexpr float OpenGap = 0.3f;

/// The landmarks miss the edge of a lip by up to this, so teeth are looked for that far into it.
constexpr float LandmarkError = 0.4f;

/// The brightness of the line between shut lips, as a share of theirs, and the width over which
/// it fades into them, in centimetres, in a sharp photo.
constexpr float LipLineShade = 0.5f;
constexpr float LineWidth = 0.28f;
/// How far a blur of a spread of 1 carries a step on either side.
constexpr float BlurReach = 1.5f;

/// A colour along the middle of the lips for each point of their outlines. It is taken from the
/// darker of the neighbouring samples, so that no tooth or glint gets in.
std::vector<Vec3> LipColors(const Features& features, const ColorPlate& photo) {
  const int count = static_cast<int>(features.innerLips.size());
  std::vector<Vec3> colors;
  for (int point = 0; point < count; ++point) {
    std::vector<Vec3> samples;
    for (int step = -2; step <= 2; ++step) {
      const int near = (point + step + count) % count;
      for (const float across : {0.4f, 0.6f, 0.8f}) {
        samples.push_back(
            photo.Sample(Lerp(features.innerLips[near], features.outerLips[near], across)));
      }
    }
    colors.push_back(MeanOfRanks(samples, 0.2f, 0.6f));
  }
  return colors;
}

Vec3 LipColorNear(Vec2 position, const Outline& innerLips, std::span<const Vec3> colors) {
  Vec4 sum(0);
  for (std::size_t point = 0; point < colors.size(); ++point) {
    const Vec2 away = position - innerLips[point];
    sum += Vec4(colors[point], 1) / std::pow(glm::dot(away, away) + 1, 2.0f);
  }
  return Vec3(sum) / sum.w;
}

/// Lips reflect little green and teeth much, whatever the light; the throat is far darker.
float Foreignness(Vec3 color, Vec3 lip) {
  constexpr float Noise = 0.03f;
  const float green = (color.g + Noise) / (lip.g + Noise);
  return std::max(Ramp(1.05f, 1.22f, green), 0.7f * Ramp(0.7f, 0.35f, green));
}

}  // namespace

std::vector<Vec3> ColorsInside(const ColorPlate& photo, const Outline& outline) {
  constexpr int Steps = 32;
  const PixelBox box = PixelBox::Around(outline, 0, photo.Size());
  std::vector<Vec3> colors;
  PixelBox{IVec2(0), IVec2(Steps)}.ForEach([&](int, int, Vec2 cell) {
    const Vec2 position = Vec2(box.min) + Vec2(box.Size()) * cell / static_cast<float>(Steps);
    if (IsInside(position, outline)) colors.push_back(photo.Sample(position));
  });
  return colors;
}

float Openness(const Features& features) {
  const Outline& lips = features.innerLips;
  const float gap = glm::distance(lips[lips.size() / 4], lips[3 * lips.size() / 4]);
  return Ramp(ShutGap, OpenGap, gap / features.centimetre);
}

void RemoveTeeth(const Features& features, float blur, ColorPlate& photo) {
  const float cm = features.centimetre;
  const float openness = Openness(features);
  if (openness == 0) return;
  // A blurred photo spreads the line between the lips, and the edge of what is painted over, as
  // wide as its blur, and makes the line as much fainter: sharp, they outline an open mouth.
  const float spread = BlurReach * blur / cm;
  const float lineShade = Lerp(1.0f, LipLineShade, LineWidth / (LineWidth + spread));

  const std::vector<Vec3> lipColors = LipColors(features, photo);
  const PixelBox box = PixelBox::Around(features.innerLips, LandmarkError * cm, photo.Size());
  box.ForEach([&](int x, int y, Vec2 position) {
    const float outside = SignedDistance(position, features.innerLips) / cm;
    const float onLip = Ramp(0.05f, -0.1f, SignedDistance(position, features.outerLips) / cm);
    const Vec3 lip = LipColorNear(position, features.innerLips, lipColors);
    Vec3& color = photo.At(x, y);

    const float foreign = Foreignness(color, lip) * Ramp(LandmarkError, LandmarkError / 2, outside);
    const float cover = std::max(foreign * onLip, Ramp(0.08f + spread, -spread, outside));
    const float shade = Lerp(lineShade, 1.0f, Ramp(-0.08f - spread, 0.2f + spread, outside));
    color = Lerp(color, lip * shade, cover * openness);
  });
}

}  // namespace zq
