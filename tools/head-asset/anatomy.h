// The average face that the head is built on, seen from the front.
//
// Lengths are centimetres. The origin is between the eyes, y is up and x grows towards the
// picture's left. The face is its own mirror image, so most measures are given for positive x
// alone.
#pragma once

#include <vector>

#include "platform/zqplugins/plane_geometry.h"

namespace sculpt {

using zq::Ramp;
using zq::SignedDistance;

using Line = std::vector<Vec2>;

/// All 153, with the lips just parted so that the triangles between them have an area.
const Line& Landmarks();

/// A smooth line through the points, with a new one between each two.
Line Refined(const Line& line, bool closed);
/// A closed line, moved outwards.
Line Widened(const Line& loop, float distance);
Line Mirrored(const Line& line);

/// 1 at the centre, a third at the radii and nothing at twice those, on both sides of the face.
float Patch(Vec2 at, Vec2 centre, Vec2 radii);
/// The same over one distance.
float Falloff(float distance, float radius);
/// The sign of x, passing smoothly through zero within `blend` of the middle.
float Outwards(Vec2 at, float blend);

/// An eye or the mouth: two edges that meet in two corners.
class Opening {
 public:
  /// Both edges run towards greater x, from corner to corner.
  Opening(Line upper, Line lower) : _upper(std::move(upper)), _lower(std::move(lower)) {}

  const Line& UpperEdge() const { return _upper; }
  const Line& LowerEdge() const { return _lower; }
  /// Along the upper edge and back along the lower.
  Line Loop() const;

  /// The heights of the edges; beyond a corner, that corner's.
  float Top(float x) const;
  float Bottom(float x) const;
  float Middle(float x) const { return (Top(x) + Bottom(x)) / 2; }

  Vec2 Centre() const { return (_upper.front() + _upper.back()) / 2.0f; }
  float HalfWidth() const { return (_upper.back().x - _upper.front().x) / 2; }

 private:
  Line _upper, _lower;
};

/// The eye at positive x.
const Opening& Eye();
/// Between the lips.
const Opening& Mouth();
/// Where the lips meet the skin.
const Opening& Lips();

/// Round the jaw and over the forehead.
const Line& FaceOutline();
/// The distance from that outline; negative on the face.
float OffFace(Vec2 at);

}  // namespace sculpt
