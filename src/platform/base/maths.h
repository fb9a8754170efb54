// Small arithmetic that the engine and the app agree on. Angles are in degrees.
#pragma once

#include <algorithm>

#include <glm/gtc/noise.hpp>

#include "platform/base/types.h"

inline float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

template <class T>
T LerpUnclamped(const T& from, const T& to, float t) {
  return from + (to - from) * t;
}

/// Linear interpolation with `t` clamped to 0..1.
template <class T>
T Lerp(const T& from, const T& to, float t) {
  return LerpUnclamped(from, to, Clamp01(t));
}

/// Smooth gradient noise over the plane, from 0 to 1: 0.5 at whole coordinates.
inline float PerlinNoise(float x, float y) {
  return Clamp01(0.5f + 0.5f * glm::perlin(Vec2(x, y)));
}

/// Where `value` lies between `from` and `to`, clamped to 0..1; 0 when they are equal.
inline float InverseLerp(float from, float to, float value) {
  return from == to ? 0 : Clamp01((value - from) / (to - from));
}

/// Whether two vectors are closer than 1e-5.
template <class Vector>
bool NearlyEqual(const Vector& a, const Vector& b) {
  return glm::dot(a - b, a - b) < 1e-10f;
}

/// The unit vector, or zero for a vector too short to have a direction.
template <class Vector>
Vector Normalized(const Vector& vector) {
  const float length = glm::length(vector);
  return length > 1e-5f ? vector / length : Vector(0);
}

inline Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

/// The rotation that turns about z, then x, then y.
inline Quat Euler(Vec3 degrees) {
  return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) *
         AngleAxis(degrees.z, {0, 0, 1});
}

/// The matrix that scales, then rotates, then translates.
inline Mat4 Trs(Vec3 translation, Quat rotation, Vec3 scale) {
  Mat4 matrix = glm::mat4_cast(rotation);
  for (int axis = 0; axis < 3; ++axis) matrix[axis] *= scale[axis];
  matrix[3] = Vec4(translation, 1);
  return matrix;
}

inline Vec3 TransformPoint(const Mat4& matrix, Vec3 point) { return matrix * Vec4(point, 1); }
inline Vec3 TransformVector(const Mat4& matrix, Vec3 vector) { return matrix * Vec4(vector, 0); }
