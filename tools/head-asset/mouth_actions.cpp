// The lower face: nose, cheeks, lips, jaw and tongue.
#include "tools/head-asset/actions.h"
#include "tools/head-asset/relief.h"

namespace sculpt {
namespace {

constexpr float JawDegrees = 12;

/// The place as if the lips met along the x axis, between corners at -1 and 1.
Vec2 FromLips(Vec2 at) {
  const float edge = at.y > Mouth().Middle(at.x) ? Mouth().Top(at.x) : Mouth().Bottom(at.x);
  return Vec2(at.x, at.y - edge) / Mouth().HalfWidth();
}

/// In centimetres, from the line between the lips.
float DistanceFromLips(Vec2 at) {
  const Vec2 place = FromLips(at);
  return glm::length(Vec2(std::max(std::abs(place.x) - 1, 0.0f), place.y)) * Mouth().HalfWidth();
}

/// How a slit in a sheet gapes: 1 above its middle, -1 below, and 0 from the corners outwards. It
/// jumps only across the slit, whose edges it bends much like an ellipse.
float Gape(Vec2 at) {
  const Vec2 place = FromLips(at);
  const float cosine = (glm::distance(place, Vec2(-1, 0)) - glm::distance(place, Vec2(1, 0))) / 2;
  const float sine = std::sqrt(std::max(0.0f, 1 - cosine * cosine));
  // The lower lip opens in a U, and the upper in a flatter bow.
  if (at.y > Mouth().Middle(at.x)) return Lerp(sine, sine * sine, 0.2f);
  return -sine * (1 + 0.22f * cosine * cosine);
}

float UpperLip(Vec2 at, float reach) {
  return std::max(Gape(at), 0.0f) * Falloff(DistanceFromLips(at), reach);
}

float LowerLip(Vec2 at, float reach) {
  return std::max(-Gape(at), 0.0f) * Falloff(DistanceFromLips(at), reach);
}

/// From -1 at one corner of the mouth to 1 at the other, and no further.
float AlongLips(Vec2 at) { return std::clamp(at.x / Mouth().HalfWidth(), -1.0f, 1.0f); }

/// The outline of the face holds the flesh back.
float Loose(Vec2 at) { return Ramp(1.2f, -2.2f, OffFace(at)); }

/// The nose sits on bone and cartilage.
float OffNose(Vec2 at) { return 1 - 0.85f * Patch(at, {0, -3.6f}, {2.0f, 1.9f}); }

float BelowNose(Vec2 at) { return Ramp(-4.2f, -6.4f, at.y); }

float AroundMouth(Vec2 at, float reach) {
  return Falloff(DistanceFromLips(at), reach) * Loose(at) * OffNose(at);
}

/// How much of the jaw's motion a vertex takes.
float JawShare(const Vertex& vertex) {
  constexpr float AtCorners = 0.42f;
  const Vec2 at = vertex.at;
  switch (vertex.part) {
    case Part::LowerTeeth:
    case Part::Tongue:
      return 1;
    case Part::UpperTeeth:
    case Part::Eyeball:
      return 0;
    case Part::Cavity:
    case Part::Skin:
    case Part::Fringe:
      break;
  }
  const float gape = Gape(at);
  const float share = gape > 0 ? AtCorners * (1 - gape) * Ramp(-1.5f, Mouth().Centre().y, at.y)
                               : Lerp(AtCorners, 1.0f, -gape);
  return share * InverseLerp(5.5f, 0.3f, OffFace(at));
}

/// 0 at the root of the tongue and off it, 1 at its tip.
float TowardsTip(const Vertex& vertex) { return vertex.part == Part::Tongue ? vertex.at.y : 0; }

}  // namespace

Motion WrinkleNose(Vec2 at) {
  const float share = Patch(at, {1.5f, -3.3f}, {1.3f, 1.7f});
  return {Vec3(0.04f * Outwards(at, 1), 0.34f, 0.08f) * share};
}

Motion FlareNostrils(Vec2 at) {
  return {Vec3(0.18f * Outwards(at, 1), 0.04f, 0) * Patch(at, {1.7f, -4.0f}, {0.9f, 0.9f})};
}

Motion PuffCheeks(Vec2 at) {
  return {Vec3(0.8f * Outwards(at, 3), 0, 1) * Patch(at, {4.8f, -6.2f}, {2.3f, 2.5f})};
}

Motion PullCornersUp(Vec2 at) {
  const float along = AlongLips(at);
  const float reach = Lerp(2.0f, 2.9f, Ramp(-8.5f, -5.0f, at.y));
  const Vec3 pull(0.52f * along, 0.04f + 0.8f * along * along, -0.15f - 0.3f * along * along);
  return {
      .offset = pull * AroundMouth(at, reach),
      .shadow = 0.16f * Patch(at, {Mouth().HalfWidth() + 0.1f, Mouth().Centre().y}, Vec2(0.4f))};
}

Motion PullCornersDown(Vec2 at) {
  const float along = AlongLips(at);
  return {Vec3(0.12f * along, 0.1f - 0.8f * along * along, 0) * AroundMouth(at, 2)};
}

Motion StretchLips(Vec2 at) {
  const float along = AlongLips(at);
  return {Vec3(0.6f * along, 0, -0.35f * along * along) * AroundMouth(at, 2.6f)};
}

// The lips swell as they come forwards, but only the lower one grows: the upper lip's border is
// held by the skin under the nose, which a pucker pushes out and never squashes. The lips
// themselves bulge further than the skin round them, so that the light rounds them. The lower lip
// comes forwards whole, as far as its outer edge, and only the skin below falls back: a lip that
// bulged from its parting would face down, out of the light, into a dull lilac.
Motion PushLipsOut(Vec2 at) {
  const float below = std::min(FromLips(at).y, 0.0f);
  const float swell = 0.3f * below * Mouth().HalfWidth() * std::abs(Gape(at));
  const float lowerLip = below < 0 ? Mouth().Bottom(at.x) - Lips().Bottom(at.x) : 0.0f;
  const float beyondLip = std::max(DistanceFromLips(at) - 1.3f * lowerLip, 0.0f);
  const float bulge =
      0.8f * Falloff(beyondLip, 1.5f) * Loose(at) * OffNose(at) + 0.2f * Falloff(beyondLip, 0.55f);
  // The lower lip, pushed out, shades the skin just under it, most in the middle.
  const float underLowerLip = Falloff(std::abs(at.y - Lips().Bottom(at.x) + 0.3f), 0.18f) *
                              Falloff(std::max(std::abs(at.x) - 0.3f * Mouth().HalfWidth(), 0.0f),
                                      0.3f * Mouth().HalfWidth());
  return {.offset = Vec3(0, swell * AroundMouth(at, 1.5f), bulge), .shadow = 0.12f * underLowerLip};
}

// A pucker draws the corners of the mouth towards its middle. The skin round them follows over a
// wide, smooth field, so that no band beside the mouth is squeezed much harder than the rest, and
// it fades out upwards towards the nose, which sits on cartilage, evenly across, so the skin beside
// the nose is not squeezed against it.
Motion GatherLips(Vec2 at) {
  constexpr float Corners = 0.85f;
  const float towardsNose = Lerp(0.15f, 1.0f, Ramp(-4.1f, -5.9f, at.y));
  const Vec2 place = FromLips(at);
  const float beyond = std::max(std::abs(place.x) - 1, 0.0f) * Mouth().HalfWidth();
  const float across = place.y * Mouth().HalfWidth();
  const float share =
      Falloff(glm::length(Vec2(beyond / 2.8f, across)), 1.7f) * Loose(at) * towardsNose;
  return {Vec3(-Corners * AlongLips(at), 0, 0.2f * AlongLips(at) * AlongLips(at)) * share};
}

Motion ShiftLips(Vec2 at) { return {Vec3(1, 0, 0) * AroundMouth(at, 2.8f)}; }

Motion RaiseUpperLip(Vec2 at) { return {Vec3(0, 0.5f, 0.08f) * UpperLip(at, 1.8f)}; }

Motion RaiseUpperLipSides(Vec2 at) {
  return {Vec3(0, 0.85f, 0.1f) * UpperLip(at, 2.4f) * Ramp(-1.2f, 1.5f, std::abs(at.x))};
}

Motion DropLowerLip(Vec2 at) { return {Vec3(0, -0.6f, 0.12f) * LowerLip(at, 2.4f)}; }

Motion DropLowerLipSides(Vec2 at) {
  const float share = LowerLip(at, 2.4f) * Ramp(-1.6f, 1.6f, std::abs(at.x));
  return {Vec3(0.25f * AlongLips(at), -0.9f, 0) * share};
}

Motion RollUpperLipIn(Vec2 at) {
  return {Vec3(0, -0.5f * Ramp(0, 0.8f, DistanceFromLips(at)), -0.3f) * UpperLip(at, 1.8f)};
}

Motion RollLowerLipIn(Vec2 at) {
  return {Vec3(0, 0.7f * Ramp(0, 1.1f, DistanceFromLips(at)), -0.35f) * LowerLip(at, 2.2f)};
}

Motion RaiseChin(Vec2 at) { return {Vec3(0, 0.36f, 0.22f) * Patch(at, {0, -8.6f}, {2.4f, 2.8f})}; }

Motion CurlLipsAlone(Vec2 at) { return {Vec3(0, PullCornersUp(at).offset.y, 0) * BelowNose(at)}; }

Motion StretchLipsAlone(Vec2 at) { return {StretchLips(at).offset * BelowNose(at)}; }

Motion LetLightIn(const Vertex& vertex) {
  // The lips, and the fringes that hang from them, are told how far they part too: a blurred
  // photo would blur their edge into the mouth, and the mouth over them, as far as its blur
  // reaches (the shaders know how far from the parting each spot lies).
  // The fringes of the lips fall into their shadow as they part, as deep as the jaw's full
  // opening lets the light in.
  constexpr float LipsReach = 1.5f, LipsFade = 0.3f, WideOpen = 1.4f;
  if (vertex.IsInsideMouth()) return {.gape = 1};
  if (vertex.part == Part::Eyeball) return {};
  return {.shadow = vertex.shadowWhenOpen / WideOpen,
          .gape = Ramp(LipsReach, LipsReach - LipsFade, SignedDistance(vertex.at, Mouth().Loop()))};
}

// A photo's upper lip cannot be pulled as high as a real one, so the teeth come down to meet it.
Motion BareTeeth(const Vertex& vertex) {
  return {Vec3(0, vertex.part == Part::UpperTeeth ? -0.14f : 0, 0)};
}

Motion OpenJaw(const Vertex& vertex) {
  // The jaw also slides forwards as it opens.
  constexpr Vec3 Slide(0, 0, 0.8f);
  const Vec3 arm = vertex.position - JawHinge;
  return {(AngleAxis(JawDegrees, {1, 0, 0}) * arm - arm + Slide) * JawShare(vertex)};
}

Motion ShiftJaw(const Vertex& vertex) {
  return {Vec3(0.11f * (vertex.position.z - JawHinge.z), 0, 0) * JawShare(vertex)};
}

Motion ThrustJaw(const Vertex& vertex) { return {Vec3(0, 0.08f, 0.7f) * JawShare(vertex)}; }

Motion BringTongueForward(const Vertex& vertex) {
  if (vertex.part != Part::Tongue) return {};
  const float along = TowardsTip(vertex);
  const float overTeeth = 0.45f + 0.9f * along - 1.0f * along * along;
  return {.offset = {-0.2f * vertex.at.x, overTeeth, Lerp(1.4f, 1.1f, along)},
          .shadow = (0.62f * Ramp(0.55f, 0, along) - vertex.light.shadow) * 0.95f,
          .reveal = 1.5f * Ramp(0.15f, 0.45f, along)};
}

// The tongue comes to rest on the lower lip, whose outer edge stays in sight below its tip, and
// casts a narrow shadow there: on the lip's middle, never on the chin, which a tongue that rests on
// the lip is too far from to shade.
Motion HangTongue(const Vertex& vertex) {
  if (vertex.part == Part::Skin) {
    constexpr float UnderTip = 0.45f;
    const Vec2 at = vertex.at;
    const float inner = Mouth().Bottom(at.x), outer = Lips().Bottom(at.x);
    // From 0 on the parting to 1 on the lip's outer edge.
    const float down = (inner - at.y) / std::max(inner - outer, 0.1f);
    const float halfWidth = Mouth().HalfWidth();
    const float across =
        Falloff(std::max(std::abs(at.x) - 0.3f * halfWidth, 0.0f), 0.3f * halfWidth);
    return {.shadow = 0.2f * Falloff(std::abs(down - UnderTip), 0.2f) * across};
  }
  return {Vec3(0, -0.4f, 0.8f) * std::pow(TowardsTip(vertex), 1.2f)};
}

Motion CurlTongueUp(const Vertex& vertex) {
  if (vertex.part != Part::Tongue) return {};
  const float along = TowardsTip(vertex);
  return {.offset = {-0.45f * vertex.at.x * along, -0.75f + 2.9f * along, 0.3f * along},
          .shadow = -0.3f * Ramp(0.4f, 0, along),
          .reveal = 0.6f * Ramp(0.15f, 0.35f, along)};
}

Motion SwingTongue(const Vertex& vertex) {
  const float along = TowardsTip(vertex);
  const float tilt = vertex.part == Part::Tongue ? 0.45f * vertex.at.x : 0;
  return {Vec3(1.3f, 0.3f + tilt, 0) * std::pow(along, 1.3f)};
}

Motion FlattenTongue(const Vertex& vertex) {
  return {Vec3(0.45f * vertex.at.x, 0, 0) * std::sqrt(TowardsTip(vertex))};
}

}  // namespace sculpt
