/*
 * Draws every number from one Mersenne Twister, a service of the current world that random_device
 * seeds when it is made.
 */
#include "platform/engine/random.h"

#include <random>

#include "platform/base/maths.h"
#include "platform/engine/world.h"

namespace engine::Random {
namespace {

struct Chance {
  std::mt19937 generator{std::random_device()()};
};

std::mt19937& Generator() { return World::Current().Service<Chance>().generator; }

}  // namespace

void Seed(std::uint32_t seed) { Generator().seed(seed); }

float Value() {
  constexpr std::uint32_t Steps = (1 << 24) - 1;  // All that a float holds exactly.
  return static_cast<float>(Generator()() & Steps) / Steps;
}

float Range(float min, float max) { return LerpUnclamped(min, max, Value()); }

int Range(int min, int end) {
  // The distribution includes both its ends, hence end - 1: Range(0, 3) gives 0, 1 or 2.
  return end > min ? std::uniform_int_distribution(min, end - 1)(Generator()) : min;
}

}  // namespace engine::Random
