// Easing.
#pragma once

namespace QV::MathUtil {

/// From 0 at u = 0 to 1 at u = 1, level at both ends. `u` is not clamped.
constexpr float HermiteBlend(float u) { return u * -2 * u * u + (u * 3) * u; }

/// The same with the slope `m1` at the start and `m2` at the end.
constexpr float HermiteBlend(float u, float m1, float m2) {
  return (m1 + m2 - 2) * u * u * u + (3 - 2 * m1 - m2) * u * u + m1 * u;
}

/// `current`, one frame nearer to `target`, at much the same pace at any frame rate. Within
/// `closeEnough` it arrives.
float BlendDt(float target, float current, float speed, float closeEnough);

}  // namespace QV::MathUtil
