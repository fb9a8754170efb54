// The random numbers that a user's values are drawn with. They are the same at every run.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/zqplugins/sequences.h"

namespace Tuner {

inline constexpr int MaxQmcDims = zq::SobolDimensions;

/// From `base` on, each run of `interval` user numbers walks the Sobol sequence from its start.
struct QmcInterval {
  std::int64_t interval = 1000;
  std::int64_t base = 100;
};

/// The last entry of a table such as "1000;500(5000)" whose base the user has reached.
QmcInterval GetQmcIntervalVals(std::string_view value, int userNumber);

std::array<float, MaxQmcDims> CalcQmcValues(int userNumber, QmcInterval qmc);

class Draws {
 public:
  /// Without a user, everything comes from a hash of the device user id.
  explicit Draws(std::string duid);
  /// Consecutive users get points that cover the space of values evenly.
  Draws(std::string duid, int userNumber, std::string_view intervalTable);

  /// 0 to 1. Items with the same `dim` draw the same number; a negative one is the device's.
  double GetRandVal(int dim) const;

 private:
  std::string _duid;
  int _userNumber = -1;
  std::array<float, MaxQmcDims> _qmc{};
};

}  // namespace Tuner
