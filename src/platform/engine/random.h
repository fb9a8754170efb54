// The world's chance, for what needs no secrecy. A test seeds it. Main thread only.
#pragma once

#include <cstdint>

namespace engine::Random {

void Seed(std::uint32_t seed);

/// 0 to 1, both included.
float Value();
/// `min` to `max`, both included.
float Range(float min, float max);
/// `min` up to but without `end`; `min` when there is nothing between them.
int Range(int min, int end);

}  // namespace engine::Random
