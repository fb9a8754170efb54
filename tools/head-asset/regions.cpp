/*
 * Splits each vertex's weight by height into brow, eye and mouth and then by x into left and
 * right, and leaves the remainder to the cranium.
 */
#include "tools/head-asset/regions.h"

namespace sculpt {
namespace {

ZoneWeights ZonesOf(const Vertex& vertex) {
  if (vertex.part == Part::Eyeball) return {.eye = 1};
  if (vertex.IsInsideMouth()) return {.mouth = 1};

  // Between the eyes the brows reach further down. The neck goes with the mouth.
  const Vec2 at = vertex.at;
  const float browsStart = Lerp(0.2f, 1.4f, Ramp(0.8f, 2, std::abs(at.x)));
  const float brow = Ramp(browsStart, browsStart + 0.9f, at.y);
  const float mouth = Ramp(-1.8f, -3.6f, at.y);
  const float onFace = Ramp(0.6f, -0.2f, OffFace(at));
  // Brow starts above 0.2 and mouth below -1.8, so they never overlap and the eye's share cannot
  // go negative. With brow 0.25, mouth 0 and onFace 0.5 this gives 0.125, 0.375 and 0, which
  // leaves 0.5 for the cranium.
  return {brow * onFace, (1 - brow - mouth) * onFace, mouth};
}

}  // namespace

RegionWeights RegionsOf(const Vertex& vertex) {
  const auto [brow, eye, mouth] = ZonesOf(vertex);
  const float right = Ramp(-1.3f, 1.3f, vertex.position.x);
  const float mouthRight = Ramp(-2.0f, 2.0f, vertex.position.x);
  return {std::max(0.0f, 1 - brow - eye - mouth),
          brow * (1 - right),
          brow * right,
          eye * (1 - right),
          eye * right,
          mouth * (1 - mouthRight),
          mouth * mouthRight};
}

float HeadBoneWeight(const Vertex& vertex) {
  if (vertex.part != Part::Skin) return 1;
  return 1 - 0.8f * InverseLerp(0.3f, 4.2f, OffFace(vertex.at)) * Ramp(-4.5f, -11, vertex.at.y);
}

}  // namespace sculpt
