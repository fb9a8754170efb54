// Speed goals. Each is a ratio of two things measured in the same run, so it means the same on any
// machine. A file in this folder adds one like this:
//
//   double MeasureFrame() {
//     engine::World world;
//     ...
//     return bench::Ratio([&] { DrawAndReadBack(); }, bench::Floor({540, 960}));
//   }
//   const bench::Goal frame("frame", 3, MeasureFrame);
//
// A goal on memory is a ratio too, of what the process holds to a limit or to what it held before,
// and is measured in a process of its own, so that nothing measured before it counts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace bench {

/// Where a goal is measured: among the others, or in a new process of the bench started for it.
enum class Process { Shared, Own };

/// Registers itself when it is made, so define it at namespace scope.
struct Goal {
  Goal(std::string name, double limit, std::function<double()> measure,
       Process process = Process::Shared);

  /// Every goal, by name.
  static std::vector<const Goal*> All();

  std::string name;
  double limit;  ///< The highest ratio that meets it.
  std::function<double()> measure;
  Process process;
};

/// Measures `goal` in a new process of this program, which runs it alone, and passes on what that
/// prints. Throws when the process fails.
double MeasureAlone(const Goal& goal);
/// The argument that has a process of the bench measure the goal named after it, and print its
/// ratio last, as `ratio VALUE`.
inline constexpr char AloneOption[] = "--alone";

/// One run of something that is timed. It must wait for whatever it starts.
using Work = std::function<void()>;

struct Timing {
  double seconds = 2;     ///< Rounds go on for this long,
  int minRounds = 5;      ///< and until there are this many.
  Work prepare;           ///< Untimed, before each run of the subject,
  Work prepareReference;  ///< and before each of the reference.
};

/// How many times as long as `reference` the `subject` takes; prints both times. After a run of
/// each to warm up, the two take turns, so that other load on the machine hits both alike, and the
/// answer is the median of the rounds' ratios.
double Ratio(const Work& subject, const Work& reference, const Timing& timing = {});

/// Bytes resident in this process's memory now.
double ResidentBytes();
/// The most that have been resident at once since the process began.
double PeakResidentBytes();

inline constexpr double Megabyte = 1 << 20;

/// The yardstick of drawing at this size: three blended full-screen passes, each with three
/// bilinear fetches and a pow, and a read-back. It needs no engine::World.
Work Floor(IVec2 size);

}  // namespace bench
