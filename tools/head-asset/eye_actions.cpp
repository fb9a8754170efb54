// The upper face: brows, lids and gaze.
#include "tools/head-asset/actions.h"

namespace sculpt {
namespace {

/// The lashes travel with the edge of a lid; the skin from there to `reach` stretches evenly.
float LidShare(float fromEdge, float reach) {
  constexpr float Lashes = 0.12f;
  const float along = InverseLerp(reach, Lashes, fromEdge);
  return Lerp(along, along * along, 0.3f);
}

bool IsAboveEye(Vec2 at) { return at.y > Eye().Middle(std::abs(at.x)); }
float AboveUpperLid(Vec2 at) { return at.y - Eye().Top(std::abs(at.x)); }
float BelowLowerLid(Vec2 at) { return Eye().Bottom(std::abs(at.x)) - at.y; }
float EyeHeight(Vec2 at) { return Eye().Top(std::abs(at.x)) - Eye().Bottom(std::abs(at.x)); }

/// 0 at the middle of the eye and 1 in its corners.
float TowardsCorner(Vec2 at) {
  return std::abs(std::abs(at.x) - Eye().Centre().x) / Eye().HalfWidth();
}

/// The brows drag the forehead with them, and the lids hardly at all.
float BrowShare(Vec2 at) {
  constexpr float Brow = 1.7f, Hairline = 8.5f;
  const float overEye = Ramp(1.6f, 0.9f, TowardsCorner(at));
  const float overLid =
      Lerp(Ramp(-0.8f, Brow, at.y), Ramp(-0.05f, 1.2f, AboveUpperLid(at)), overEye);
  return overLid * Ramp(Hairline, Brow, at.y) * Ramp(0.3f, -1.3f, OffFace(at));
}

/// The iris moves as one piece, and the white between it and the corners gives, as does that
/// between it and the eyeball's upper and lower edge behind the lids: an edge that moved would
/// come out from behind a lid and leave a gap in the eye.
float IrisShare(const Vertex& vertex) {
  if (vertex.part != Part::Eyeball) return 0;
  const float fromMiddle = std::abs(vertex.at.y - Eye().Middle(Eye().Centre().x));
  return InverseLerp(1.25f, 0.7f, TowardsCorner(vertex.at)) *
         InverseLerp(EyeballReach, 0.8f, fromMiddle);
}

}  // namespace

Motion RaiseInnerBrows(Vec2 at) {
  return {Vec3(0, 0.62f, 0) * BrowShare(at) * Ramp(5.4f, 0.9f, std::abs(at.x))};
}

Motion RaiseOuterBrows(Vec2 at) {
  return {Vec3(0, 0.58f, 0) * BrowShare(at) * Ramp(0.9f, 5.4f, std::abs(at.x))};
}

Motion KnitBrows(Vec2 at) {
  const float share = BrowShare(at) * Patch(at, {1.7f, 1.9f}, {2.4f, 2.2f});
  return {Vec3(-0.36f * Outwards(at, 1.3f), 0, 0.12f) * share};
}

Motion LowerUpperLids(Vec2 at) {
  constexpr float InFrontOfLowerLid = 1;
  if (!IsAboveEye(at)) return {};
  const float share = LidShare(AboveUpperLid(at), 0.8f);
  return {.offset = Vec3(0, -1, 0.12f) * EyeHeight(at) * share,
          .precedence = InFrontOfLowerLid * share * std::sqrt(EyeHeight(at))};
}

Motion RaiseLowerLids(Vec2 at) {
  if (IsAboveEye(at)) return {};
  return {Vec3(0, 1, 0) * EyeHeight(at) * LidShare(BelowLowerLid(at), 1.3f)};
}

Motion ShowClosedLids(Vec2 at) {
  static const Line opening = Eye().Loop();
  const float outside = SignedDistance({std::abs(at.x), at.y}, opening);
  const float aboveShare = Ramp(-0.5f, 0, at.y - Eye().Middle(std::abs(at.x)));
  // Out of the outer corner the lids do not move, but a line drawn on there, as eyeliner is, must
  // go with the lid's line: cut off half way, its end would be left behind as a dot.
  constexpr float BeyondCorner = 0.4f;
  const float outerCorner =
      BeyondCorner * Ramp(0.9f, 1.1f, (std::abs(at.x) - Eye().Centre().x) / Eye().HalfWidth());
  return {.reveal = Ramp(Lerp(0.5f, 0.8f, aboveShare) + outerCorner,
                         Lerp(0.0f, 0.25f, aboveShare) + outerCorner, outside)};
}

Motion RaiseCheeks(Vec2 at) {
  const float underEye = Ramp(-0.3f, 1.4f, BelowLowerLid(at)) * !IsAboveEye(at);
  const float share = Patch(at, {3.9f, -2.7f}, {2.3f, 2.6f}) * underEye;
  return {Vec3(0.14f * Outwards(at, 1), 0.46f, 0.45f) * share};
}

Motion LookSideways(const Vertex& vertex) { return {Vec3(0.42f, 0, 0) * IrisShare(vertex)}; }

Motion LookUp(const Vertex& vertex) { return {Vec3(0, 0.4f, 0) * IrisShare(vertex)}; }

Motion ShadeEyeballs(const Vertex& vertex) {
  return {.shadow = vertex.part == Part::Eyeball ? 0.5f : 0};
}

Motion ShowWholeEyeballs(const Vertex& vertex) {
  return {.reveal = vertex.part == Part::Eyeball ? 3.0f : 0};
}

}  // namespace sculpt
