// Popular counters are written only now and then, by a step whose expected size is one event, so
// that a count in the millions costs few writes. The app draws the steps; the backend draws those
// that it takes itself, and holds a client's to the largest that one event can give.
#pragma once

#include <cstdint>

namespace QV::CounterSteps {

/// How many events one write of a counter that holds `value` stands for. Below 2, each event is
/// written. `approximation` is the tunable share of the value, `minAccuracy` a floor.
int MeanStep(std::int64_t value, float approximation, int minAccuracy);

/// The largest step that one event's draws can give that counter, the second draw included.
int LargestStep(std::int64_t value, float approximation, int minAccuracy);

/// From half of `meanStep` to one and a half, so that counts do not look round. `randomBelow(n)`
/// gives a whole number from 0 to n - 1.
template <class RandomBelow>
int DrawStep(int meanStep, RandomBelow&& randomBelow) {
  const std::int64_t spread = randomBelow(2 * meanStep + 1);
  return static_cast<int>((meanStep + spread) / 2);
}

/// One event's step: 1 for a small counter; for a larger one mostly 0, and with the chance 1 in
/// the mean step, a step of about that size.
template <class RandomBelow>
int DrawEventStep(std::int64_t value, float approximation, int minAccuracy,
                  RandomBelow&& randomBelow) {
  const int meanStep = MeanStep(value, approximation, minAccuracy);
  if (meanStep < 2) return 1;
  return randomBelow(meanStep) == 0 ? DrawStep(meanStep, randomBelow) : 0;
}

}  // namespace QV::CounterSteps
