// Sequences of numbers that are the same on every device.
#pragma once

#include <array>
#include <cstdint>

namespace zq {

/// Restarts the process's one pseudo-random sequence, which all callers share. Main thread only.
void SuperRandomSeed(std::uint32_t seed);
/// Its next value, from 0 to `maxval` with both included.
std::uint32_t SuperRandomNext(std::uint32_t maxval);

inline constexpr int SobolDimensions = 40;

/// Point number `set`, from 0, of a Sobol sequence: coordinates from 0 up to but without 1.
/// Point 0 is the centre of the cube; the origin, which lies in a corner, is left out.
std::array<float, SobolDimensions> SobolSet40(int set);

}  // namespace zq
