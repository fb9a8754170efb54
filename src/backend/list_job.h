// Keeps the file of the home screen's lists current.
//
// Backends that share their stores each run this job, and take no lock. They count the changes in
// one row, and a run that a change has overtaken is done again: so the file that is written last
// never stays older than the last change.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend/scene_lists.h"
#include "backend/store/object_store.h"

namespace backend {

/// Any thread.
class ListJob {
 public:
  using Clock = std::chrono::steady_clock;

  struct Timing {
    Clock::duration period = std::chrono::minutes(5);
    /// Before a run that failed or was overtaken is repeated. So is the one after a change, since
    /// an outside database's indexes lag.
    Clock::duration repeatDelay = std::chrono::seconds(5);
  };

  /// Where clients fetch the lists.
  static ObjectName File();

  ListJob(Database& database, ObjectStore& objects, LanguageCheck isBadLanguage);

  /// Writes the file, and from then on again after each change and each period.
  void Start(Timing timing);

  /// Tells of a stored change that the lists should show soon.
  void Schedule();

  /// Lets a reader see the changes that this backend was told of. It waits a few seconds at most,
  /// and not at all where a run takes that long.
  void AwaitScheduled();

 private:
  void Work(std::stop_token stop, Timing timing, Clock::time_point due);
  /// False when the file may be out of date already.
  bool Run();

  Database& _database;
  ObjectStore& _objects;
  const LanguageCheck _isBadLanguage;

  std::mutex _mutex;
  std::condition_variable_any _changed;
  std::uint64_t _scheduled = 0;  ///< Counts the calls of Schedule.
  std::uint64_t _served = 0;     ///< How many of them a finished run has seen.
  Clock::duration _runTime{};    ///< Of the last run.
  std::jthread _thread;
};

}  // namespace backend
