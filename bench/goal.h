// Speed goals. Each is a ratio of two things measured in the same run, so it means the same on any
// machine. A file in this folder adds one like this:
//
//   double MeasureFrame() {
//     engine::World world;
//     ...
//     return bench::Ratio([&] { DrawAndReadBack(); }, bench::Floor({540, 960}));
//   }
//   const bench::Goal frame("frame", 3, MeasureFrame);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace bench {

/// Registers itself when it is made, so define it at namespace scope.
struct Goal {
  Goal(std::string name, double limit, std::function<double()> measure);

  /// Every goal, by name.
  static std::vector<const Goal*> All();

  std::string name;
  double limit;  ///< The highest ratio that meets it.
  std::function<double()> measure;
};

/// One run of something that is timed. It must wait for whatever it starts.
using Work = std::function<void()>;

struct Timing {
  double seconds = 2;  ///< Rounds go on for this long,
  int minRounds = 5;   ///< and until there are this many.
  Work prepare;        ///< Untimed, before each run of the subject.
};

/// How many times as long as `reference` the `subject` takes; prints both times. After a run of
/// each to warm up, the two take turns, so that other load on the machine hits both alike, and the
/// answer is the median of the rounds' ratios.
double Ratio(const Work& subject, const Work& reference, const Timing& timing = {});

/// The yardstick of drawing at this size: three blended full-screen passes, each with three
/// bilinear fetches and a pow, and a read-back. It needs no engine::World.
Work Floor(IVec2 size);

}  // namespace bench
