/*
 * Undoes a curve that levels off at `limit`, by inverting first its quotient and then its ease-out
 * power.
 */
#include "platform/zqplugins/anim_curve.h"

#include <algorithm>
#include <cmath>

namespace zq {

float InverseAnimCurveNC(float y, float easeOut, float limit, float maxAnimVal, float epsilon) {
  if (y <= 0 || limit <= 0) return 0;
  // `epsilon` keeps the divisor positive once `y` reaches the limit.
  const float eased = y / std::max(limit - y, epsilon);
  const float input = easeOut > 0 ? std::pow(eased, 1 / (easeOut + 1)) : eased;
  return std::min(input, maxAnimVal) * limit;
}

}  // namespace zq
