#pragma once

#include <ostream>

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "platform/base/types.h"
#include "tests/support/pictures.h"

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

/// Matches a pixel whose channels are each within `tolerance` of `expected`.
MATCHER_P2(IsColor, expected, tolerance, "") { return Difference(arg, expected) <= tolerance; }

/// Matches a picture that is Lopsided, upright and unmirrored, within `tolerance` a channel.
MATCHER_P(IsLopsided, tolerance, "") {
  const std::vector<Rgba8> quarters = Quarters(arg);
  *result_listener << "whose quarters are " << testing::PrintToString(quarters);
  return testing::Value(quarters,
                        testing::ElementsAre(IsColor(Red, tolerance), IsColor(Green, tolerance),
                                             IsColor(Blue, tolerance), IsColor(White, tolerance)));
}

}  // namespace test
