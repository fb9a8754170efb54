#include "tools/head-asset/relief.h"
#include "tools/head-asset/textures.h"

namespace sculpt {
namespace {

constexpr int MaskSize = 128;
constexpr int WrinkleSize = 384;

/// A furrow along a parabola through three points, on both sides of the face.
struct Fold {
  Wrinkles set;
  Vec2 from, through, to;
  float width, depth;
};

using enum Wrinkles;

// clang-format off
constexpr Fold Folds[] = {
    // Across the forehead
    {Raised,  {-1.5,  3.5}, { 2.2,  3.8}, { 5.4,  3.3}, 0.20, 0.020},
    {Raised,  {-2.0,  4.5}, { 2.0,  4.8}, { 5.2,  4.3}, 0.22, 0.026},
    {Raised,  {-1.5,  5.6}, { 1.7,  5.8}, { 4.6,  5.4}, 0.20, 0.018},
    // Crow's feet, and under the eye
    {Raised,  { 4.7,  0.1}, { 5.3,  0.2}, { 6.1,  0.5}, 0.11, 0.016},
    {Raised,  { 4.6, -0.2}, { 5.3, -0.3}, { 6.1, -0.5}, 0.11, 0.018},
    {Raised,  { 4.4, -0.5}, { 5.1, -0.8}, { 5.7, -1.4}, 0.11, 0.014},
    {Raised,  { 1.9, -0.6}, { 3.3, -1.0}, { 4.9, -0.7}, 0.16, 0.022},
    // From the nose round the mouth
    {Raised,  { 1.4, -3.2}, { 2.6, -5.2}, { 3.3, -8.2}, 0.50, 0.085},

    // Between the brows, and on the nose
    {Knitted, { 0.5,  0.7}, { 0.5,  1.8}, { 0.8,  3.3}, 0.19, 0.050},
    {Knitted, {-0.7,  0.3}, { 0.1,  0.4}, { 0.9,  0.2}, 0.13, 0.014},
    {Knitted, { 0.3, -0.3}, { 0.8, -0.7}, { 1.3, -1.5}, 0.13, 0.022},
    {Knitted, { 0.2, -1.0}, { 0.7, -1.4}, { 1.2, -2.2}, 0.13, 0.018},
    // Down from the corner of the mouth, and over the chin
    {Knitted, { 2.6, -6.5}, { 3.0, -7.6}, { 3.0, -9.2}, 0.30, 0.055},
    {Knitted, {-0.9, -8.7}, { 0.6, -8.7}, { 1.9, -9.3}, 0.28, 0.040},

    // Out from the lips
    {Pursed,  { 0.7, -6.6}, { 0.8, -6.0}, { 0.9, -5.3}, 0.13, 0.016},
    {Pursed,  { 1.5, -6.7}, { 1.8, -6.1}, { 2.1, -5.5}, 0.14, 0.018},
    {Pursed,  { 0.5, -7.1}, { 0.6, -7.8}, { 0.7, -8.5}, 0.13, 0.014},
    {Pursed,  { 1.4, -7.1}, { 1.7, -7.7}, { 2.0, -8.4}, 0.14, 0.016}};
// clang-format on

/// How much light is lost in a furrow as deep as it is wide.
constexpr float FurrowShadow = 0.8f;

/// 1 along the middle of the furrow, fading out to its sides and ends.
float InFold(const Fold& fold, Vec2 at) {
  const Vec2 chord = fold.to - fold.from;
  const float along = glm::dot(at - fold.from, chord) / glm::dot(chord, chord);
  if (along <= 0 || along >= 1) return 0;
  const float arc = 4 * along * (1 - along);
  const Vec2 across = Normalized(Vec2(-chord.y, chord.x));
  const float bow = glm::dot(fold.through - fold.from, across);
  return Ramp(0, 1, arc) * Falloff(glm::dot(at - fold.from, across) - bow * arc, fold.width);
}

/// The sum of `measure(fold)` over the folds of a set that pass through a place.
float SumFolds(Wrinkles set, Vec2 at, const auto& measure) {
  float sum = 0;
  for (const Fold& fold : Folds) {
    if (fold.set == set) sum += measure(fold) * (InFold(fold, at) + InFold(fold, {-at.x, at.y}));
  }
  return sum;
}

Color AsColor(Vec3 normal) { return {normal * 0.5f + 0.5f, 1}; }

}  // namespace

Picture PaintSkinMask() {
  const Line eye = Eye().Loop(), lips = Lips().Loop();
  return Paint(MaskSize, [&](Vec2 uv) {
    const Vec2 at = FromFaceUv(uv);
    const float browsAndNostrils =
        Patch(at, {3.4f, 1.8f}, {3.0f, 1.1f}) + Patch(at, {0, -4.6f}, {2.2f, 0.9f});
    const float bare = Ramp(-0.4f, -1.2f, OffFace(at)) * Ramp(0.3f, 0.1f, browsAndNostrils) *
                       Ramp(0.4f, 0.9f, SignedDistance({std::abs(at.x), at.y}, eye)) *
                       Ramp(0.2f, 0.6f, SignedDistance(at, lips));
    return Color(Vec3(bare), 1);
  });
}

Picture PaintFineNormals() {
  return Paint(MaskSize,
               [](Vec2 uv) { return AsColor(NormalOf(FineRelief, FromFaceUv(uv), 0.1f)); });
}

Picture PaintWrinkleNormals(Wrinkles wrinkles) {
  const auto height = [&](Vec2 at) {
    return -SumFolds(wrinkles, at, [](const Fold& fold) { return fold.depth; });
  };
  return Paint(WrinkleSize,
               [&](Vec2 uv) { return AsColor(NormalOf(height, FromFaceUv(uv), 0.04f)); });
}

Picture PaintWrinkleShadows(Wrinkles wrinkles) {
  return Paint(WrinkleSize, [&](Vec2 uv) {
    const float steepness = SumFolds(wrinkles, FromFaceUv(uv),
                                     [](const Fold& fold) { return fold.depth / fold.width; });
    return Color(Vec3(0.5f * (1 - FurrowShadow * steepness)), 1);
  });
}

}  // namespace sculpt
