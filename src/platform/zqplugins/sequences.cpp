#include "platform/zqplugins/sequences.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <boost/random/sobol.hpp>

namespace zq {
namespace {

// The standard fixes this engine's values, but not those of its distributions.
std::mt19937 generator;

/// The fraction that 32 bits stand for, cut rather than rounded so that it stays below 1.
float ToFraction(std::uint32_t bits) {
  constexpr int Digits = std::numeric_limits<float>::digits;
  return std::ldexp(static_cast<float>(bits >> (32 - Digits)), -Digits);
}

}  // namespace

void SuperRandomSeed(std::uint32_t seed) { generator.seed(seed); }

std::uint32_t SuperRandomNext(std::uint32_t maxval) {
  return static_cast<std::uint32_t>(generator() * (std::uint64_t{maxval} + 1) >> 32);
}

std::array<float, SobolDimensions> SobolSet40(int set) {
  boost::random::sobol_engine<std::uint32_t, 32> sobol(SobolDimensions);
  sobol.seed(static_cast<std::uint32_t>(std::max(set, 0)));
  std::array<float, SobolDimensions> point;
  for (float& coordinate : point) coordinate = ToFraction(sobol());
  return point;
}

}  // namespace zq
