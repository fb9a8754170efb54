// Points, segments, triangles and outlines in the plane.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/base/maths.h"

namespace zq {

inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// 0 at `from` and before, 1 at `to` and beyond, with flat ends. `from` may be the greater.
inline float Ramp(float from, float to, float value) {
  const float t = InverseLerp(from, to, value);
  return t * t * (3 - 2 * t);
}

/// How far along the segment, 0 to 1, it comes closest to `point`.
inline float NearestAlong(Vec2 point, Vec2 from, Vec2 to) {
  const float lengthSquared = glm::dot(to - from, to - from);
  return lengthSquared > 0 ? Clamp01(glm::dot(point - from, to - from) / lengthSquared) : 0;
}

inline Vec2 NearestOnSegment(Vec2 point, Vec2 from, Vec2 to) {
  return Lerp(from, to, NearestAlong(point, from, to));
}

/// The shares of the corners in `point`; all are positive inside. All are -1 if there is no area.
inline Vec3 Barycentric(Vec2 point, Vec2 a, Vec2 b, Vec2 c) {
  const float area = Cross(b - a, c - a);
  if (area == 0) return Vec3(-1);
  const float ofB = Cross(point - a, c - a) / area;
  const float ofC = Cross(b - a, point - a) / area;
  return {1 - ofB - ofC, ofB, ofC};
}

inline float SmallestOf(Vec3 v) { return std::min({v.x, v.y, v.z}); }

/// The nearest point of a closed outline.
inline Vec2 NearestOnOutline(Vec2 point, std::span<const Vec2> outline) {
  Vec2 nearest = point;
  float least = std::numeric_limits<float>::infinity();
  Vec2 previous = outline.back();
  for (const Vec2& corner : outline) {
    const Vec2 candidate = NearestOnSegment(point, previous, corner);
    if (const float squared = glm::dot(candidate - point, candidate - point); squared < least) {
      least = squared;
      nearest = candidate;
    }
    previous = corner;
  }
  return nearest;
}

inline bool IsInside(Vec2 point, std::span<const Vec2> outline) {
  bool inside = false;
  Vec2 previous = outline.back();
  for (const Vec2& corner : outline) {
    const bool straddles = (corner.y > point.y) != (previous.y > point.y);
    if (straddles && (Cross(previous - corner, point - corner) > 0) == (previous.y > corner.y)) {
      inside = !inside;
    }
    previous = corner;
  }
  return inside;
}

/// The distance to a closed outline; negative inside it.
inline float SignedDistance(Vec2 point, std::span<const Vec2> outline) {
  const float distance = glm::distance(point, NearestOnOutline(point, outline));
  return IsInside(point, outline) ? -distance : distance;
}

}  // namespace zq
