#pragma once

#include <ostream>

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "platform/base/types.h"

namespace glm {

template <length_t Size, class T, qualifier Q>
void PrintTo(const vec<Size, T, Q>& vector, std::ostream* out) {
  *out << fmt::format("({})", fmt::join(&vector[0], &vector[0] + Size, ", "));
}

}  // namespace glm

inline void PrintTo(const Rgba8& pixel, std::ostream* out) {
  *out << fmt::format("rgba({}, {}, {}, {})", pixel.r, pixel.g, pixel.b, pixel.a);
}

namespace test {

/// Matches a vector within `tolerance` of `expected`.
MATCHER_P2(IsNear, expected, tolerance, "") { return glm::distance(arg, expected) <= tolerance; }

template <class Vector>
auto IsNear(const Vector& expected) {
  return IsNear(expected, 1e-4f);
}

}  // namespace test
