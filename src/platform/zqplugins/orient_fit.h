// Finds how a head is turned in a photo.
#pragma once

#include <span>

#include "platform/base/types.h"

namespace zq {

/// A model is scaled, turned about y, z and x in this order, and seen from `distance` along z.
struct Orientation {
  Vec3 vScale{1};
  Vec3 vRot{0};  ///< Radians.
  float distance = 1;
};

struct OrientSearch {
  int maxIterations = 0;
  float epsilon = 0;  ///< The search ends when the error improves by less than this share.
  /// The camera's distance, in the model's units, stays within these multiples of the estimate's.
  float minDistScale = 1, maxDistScale = 1;
};

/// Refines `estimate` until the model's points, wherever they are shifted to, are seen on the
/// image's. Points of a face say little about its pitch and depth, so of two orientations that
/// fit alike the more ordinary one wins. The same input always gives the same answer.
Orientation FitOrientToPoints(std::span<const Vec2> vImagePoints,
                              std::span<const Vec3> vModelPoints, const Orientation& estimate,
                              const OrientSearch& search);

}  // namespace zq
