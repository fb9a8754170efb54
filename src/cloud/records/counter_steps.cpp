#include "cloud/records/counter_steps.h"

#include <algorithm>

namespace QV::CounterSteps {

int MeanStep(std::int64_t value, float approximation, int minAccuracy) {
  constexpr float Largest = 1e9f;
  const float share = approximation * static_cast<float>(value);
  return static_cast<int>(
      std::clamp(std::max(share, static_cast<float>(minAccuracy)), 0.0f, Largest));
}

int LargestStep(std::int64_t value, float approximation, int minAccuracy) {
  // A second draw on a fresher value gives at most the mean step of that value, and the spread
  // adds half of it again.
  const std::int64_t meanStep = MeanStep(value, approximation, minAccuracy);
  return meanStep < 2 ? 1 : static_cast<int>((3 * meanStep) / 2);
}

}  // namespace QV::CounterSteps
