#pragma once

#include "platform/base/types.h"

namespace QV {

/// An affine map of the plane, as six packed floats. A point is the row (x, y, 1), multiplied by
/// the rows (m00, m01), (m10, m11) and (m20, m21); z passes through unchanged.
struct Matrix2x3 {
  float m00 = 0, m01 = 0;
  float m10 = 0, m11 = 0;
  float m20 = 0, m21 = 0;

  static constexpr Matrix2x3 identity() { return {1, 0, 0, 1, 0, 0}; }
  static constexpr Matrix2x3 zero() { return {}; }

  Vec3 Transform(Vec3 v) const {
    return {m00 * v.x + m10 * v.y + m20, m01 * v.x + m11 * v.y + m21, v.z};
  }
  /// For directions and offsets.
  Vec3 TransformNoTranslate(Vec3 v) const {
    return {m00 * v.x + m10 * v.y, m01 * v.x + m11 * v.y, v.z};
  }

  /// Chooses the translation that maps `anchor` onto itself.
  void AnchorTranslate(Vec3 anchor) {
    const Vec3 moved = TransformNoTranslate(anchor);
    m20 = anchor.x - moved.x;
    m21 = anchor.y - moved.y;
  }
  /// Leaves only scale and translation.
  void RemoveOffAxis() { m01 = m10 = 0; }

  bool operator==(const Matrix2x3&) const = default;

  friend Matrix2x3 operator+(const Matrix2x3& a, const Matrix2x3& b) {
    return {a.m00 + b.m00, a.m01 + b.m01, a.m10 + b.m10,
            a.m11 + b.m11, a.m20 + b.m20, a.m21 + b.m21};
  }
  friend Matrix2x3 operator*(const Matrix2x3& m, float s) {
    return {m.m00 * s, m.m01 * s, m.m10 * s, m.m11 * s, m.m20 * s, m.m21 * s};
  }
  friend Matrix2x3 operator*(float s, const Matrix2x3& m) { return m * s; }
  friend Matrix2x3 operator/(const Matrix2x3& m, float s) { return m * (1 / s); }
  friend Vec3 operator*(const Matrix2x3& m, Vec3 v) { return m.Transform(v); }
  friend Vec3 operator*(Vec3 v, const Matrix2x3& m) { return m.Transform(v); }
};

}  // namespace QV
