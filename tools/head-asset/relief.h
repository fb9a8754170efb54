// The depth of the head under each point of its front view. z grows towards the camera, and is
// zero at the inner corners of the eyes.
#pragma once

#include "platform/base/types.h"

namespace sculpt {

/// Where the head turns on the neck, and where the jaw turns in the head.
inline constexpr Vec3 NeckPivot(0, -7, -6.5f);
inline constexpr Vec3 JawHinge(0, -2.5f, -7.5f);

float Depth(Vec2 at);
Vec3 SurfaceNormal(Vec2 at);

/// What is too small for the mesh: the wings of the nose, the lids, the groove over the lip.
float FineRelief(Vec2 at);

/// The point at depth `z` that a portrait lens sees at `at`.
Vec3 Lift(Vec2 at, float z);
inline Vec3 OnSurface(Vec2 at) { return Lift(at, Depth(at)); }

/// The normal of any relief, from its slope over `step` to either side.
Vec3 NormalOf(const auto& height, Vec2 at, float step) {
  return glm::normalize(Vec3(height(at - Vec2(step, 0)) - height(at + Vec2(step, 0)),
                             height(at - Vec2(0, step)) - height(at + Vec2(0, step)), 2 * step));
}

}  // namespace sculpt
