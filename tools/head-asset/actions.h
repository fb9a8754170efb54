// What the muscles of a face do, each at full strength and on both sides. Shapes mix them.
#pragma once

#include "tools/head-asset/model.h"

namespace sculpt {

/// What happens to a vertex: it moves, and some values of its zq::VertexLight change.
struct Motion {
  Vec3 offset;
  float shadow = 0;
  float reveal = 0;
  float precedence = 0;
  float gape = 0;
};

// An action that takes a place in the front view moves the skin there and what hangs from it.

// Brows
Motion RaiseInnerBrows(Vec2 at);
Motion RaiseOuterBrows(Vec2 at);
Motion KnitBrows(Vec2 at);

// Eyes. An action of the lids covers the whole opening at a strength of 1.
Motion LowerUpperLids(Vec2 at);
Motion RaiseLowerLids(Vec2 at);
Motion ShowClosedLids(Vec2 at);
Motion RaiseCheeks(Vec2 at);
Motion LookSideways(const Vertex& vertex);
Motion LookUp(const Vertex& vertex);
Motion ShadeEyeballs(const Vertex& vertex);
Motion ShowWholeEyeballs(const Vertex& vertex);

// Nose and cheeks
Motion WrinkleNose(Vec2 at);
Motion FlareNostrils(Vec2 at);
Motion PuffCheeks(Vec2 at);

// Lips
Motion PullCornersUp(Vec2 at);
Motion PullCornersDown(Vec2 at);
Motion StretchLips(Vec2 at);
Motion PushLipsOut(Vec2 at);
Motion GatherLips(Vec2 at);
Motion ShiftLips(Vec2 at);
Motion RaiseUpperLip(Vec2 at);
Motion RaiseUpperLipSides(Vec2 at);
Motion DropLowerLip(Vec2 at);
Motion DropLowerLipSides(Vec2 at);
Motion RollUpperLipIn(Vec2 at);
Motion RollLowerLipIn(Vec2 at);
Motion RaiseChin(Vec2 at);
/// The two halves of a smile, with nothing above the base of the nose.
Motion CurlLipsAlone(Vec2 at);
Motion StretchLipsAlone(Vec2 at);

// Inside the mouth
Motion LetLightIn(const Vertex& vertex);
Motion BareTeeth(const Vertex& vertex);

// Jaw
Motion OpenJaw(const Vertex& vertex);
Motion ShiftJaw(const Vertex& vertex);
Motion ThrustJaw(const Vertex& vertex);

// Tongue
Motion BringTongueForward(const Vertex& vertex);
Motion HangTongue(const Vertex& vertex);
Motion CurlTongueUp(const Vertex& vertex);
Motion SwingTongue(const Vertex& vertex);
Motion FlattenTongue(const Vertex& vertex);

}  // namespace sculpt
