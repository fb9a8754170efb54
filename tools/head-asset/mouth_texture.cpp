#include <glm/gtc/noise.hpp>

#include "tools/head-asset/mouth_layout.h"
#include "tools/head-asset/textures.h"

namespace sculpt {
namespace {

constexpr int TextureSize = 512;

constexpr Vec3 Enamel(0.98f, 0.97f, 0.95f);
constexpr Vec3 ToothNeck(0.94f, 0.89f, 0.81f);
constexpr Vec3 BetweenTeeth(0.52f, 0.40f, 0.33f);
constexpr Vec3 Gum(0.78f, 0.44f, 0.44f);
constexpr Vec3 Tongue(0.90f, 0.53f, 0.53f);
constexpr Vec3 TongueEdge(0.56f, 0.23f, 0.25f);
// The inside of a mouth is dark and all but grey in a photo: painted red, and lit with the lips'
// colour besides, it reads maroon.
constexpr Vec3 Throat(0.068f, 0.052f, 0.048f);
constexpr Vec3 InnerCheek(0.27f, 0.2f, 0.18f);

/// `at` is from the middle of the tooth's edge, in centimetres.
Color PaintTooth(const Tooth& tooth, Vec2 at) {
  constexpr float Soft = 0.025f;
  const float halfWidth = tooth.width / 2;
  const float fromSide = halfWidth - std::abs(at.x);
  const float sideways = at.x / halfWidth;

  const Vec2 pastCorner = glm::max(tooth.rounding - Vec2(fromSide + 0.02f, at.y), 0.0f);
  const float inside = tooth.rounding - glm::length(pastCorner);
  const float gumLine = tooth.height * (1 - 0.04f * std::pow(std::abs(sideways), 2.5f));

  Vec3 color = Lerp(Enamel, ToothNeck, Ramp(0.5f, 1.1f, at.y / tooth.height));
  color *= 1 - 0.1f * sideways * sideways;
  color *= 1 - 0.12f * Ramp(0.14f, 0, at.y);
  color += 0.02f * Falloff(sideways, 0.45f) * Falloff(at.y - 0.35f * tooth.height, 0.25f);
  // The gaps close towards the gum, and the gum line is soft and almost straight: blurred as a
  // small photo is, gaps and a scalloped line that run into the gum are a dotted pink line.
  color = Lerp(color, BetweenTeeth,
               0.55f * Ramp(0.06f, -0.01f, fromSide) * Ramp(gumLine, gumLine - 0.35f, at.y));
  const Vec3 gum = Gum * Lerp(1.0f, 0.6f, Ramp(0.1f, 0.9f, at.y - gumLine));
  color = Lerp(color, gum, Ramp(-0.12f, 0.12f, at.y - gumLine));
  return {color, Ramp(-Soft, Soft, inside)};
}

Color PaintTeeth(const Teeth& teeth, Vec2 onBand) {
  float along = std::abs(onBand.x);
  for (const Tooth& tooth : teeth) {
    if (along <= tooth.width) {
      return PaintTooth(tooth, {along - tooth.width / 2, onBand.y - tooth.edge});
    }
    along -= tooth.width;
  }
  return {Gum, 0};
}

Color PaintTongue(Vec2 at) {
  // 1 on the outline, which is round at the tip.
  const float pastWidest = std::max(0.0f, (at.y - 0.42f) / 0.55f);
  const float reach =
      std::pow(std::pow(std::abs(at.x) / 0.95f, 2.3f) + std::pow(pastWidest, 2.3f), 1 / 2.3f);
  const float groove = Falloff(at.x, 0.11f) * Ramp(0.88f, 0.45f, at.y);
  const float buds = glm::perlin(at * Vec2(22, 40)) + 0.6f * glm::perlin(at * Vec2(5, 8));
  const float sheen = Patch(at, {0.33f, 0.58f}, {0.26f, 0.22f});

  Vec3 color = Lerp(Tongue, TongueEdge, Ramp(0.4f, 1.1f, reach) + 0.45f * groove);
  color += Vec3(0.8f, 1, 1) * (0.035f * buds + 0.12f * sheen * (1 + buds));
  return {color, Ramp(1.0f, 0.96f, reach)};
}

Color PaintCavity(Vec2 across) {
  return {Lerp(Throat, InnerCheek, Ramp(0.1f, 0.9f, glm::length(across))), 1};
}

}  // namespace

Picture PaintMouth() {
  return Paint(TextureSize, [](Vec2 uv) {
    if (uv.y > 0.75f) return PaintTeeth(UpperTeeth, Remap(uv, UpperTeethUvs, TeethBand));
    if (uv.y > 0.5f) return PaintTeeth(LowerTeeth, Remap(uv, LowerTeethUvs, TeethBand));
    if (uv.x < 0.5f) return PaintTongue(Remap(uv, TongueUvs, TongueSheet));
    return PaintCavity(Remap(uv, CavityUvs, CavityDisc));
  });
}

}  // namespace sculpt
