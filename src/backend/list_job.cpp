/*
 * Builds the scene lists from the database and puts them into the object store as one compressed
 * file. Start does this once on the caller's thread, then leaves the repeats to a thread that
 * waits for Schedule or for the next due time. `_mutex` guards the counters that link Schedule,
 * Work and AwaitScheduled, and is released during a run.
 */
#include "backend/list_job.h"

#include "core/stored_file.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace backend {
namespace {

constexpr std::chrono::seconds LongestWait{5};

Item JobKey() { return {{"Name", Text("scene lists")}}; }

}  // namespace

ObjectName ListJob::File() { return {buckets::Login, VelvaneTunables().SceneLists}; }

ListJob::ListJob(Database& database, ObjectStore& objects, LanguageCheck isBadLanguage)
    : _database(database), _objects(objects), _isBadLanguage(std::move(isBadLanguage)) {}

void ListJob::Start(Timing timing) {
  const bool isCurrent = Run();
  const Clock::time_point due = Clock::now() + (isCurrent ? timing.period : timing.repeatDelay);
  // `_thread` is the last member, so it is stopped and joined before the members that Work uses
  // are destroyed.
  _thread = std::jthread([=, this](std::stop_token stop) { Work(stop, timing, due); });
}

void ListJob::Schedule() {
  // The row is counted first, so that the run which `_scheduled` wakes already finds the new
  // count. Callers store their change before they call this.
  _database.Update(tables::Jobs, JobKey(), {Change::Increment("Changes")});
  const std::lock_guard lock(_mutex);
  ++_scheduled;
  _changed.notify_all();
}

void ListJob::AwaitScheduled() {
  std::unique_lock lock(_mutex);
  if (_runTime > LongestWait) return;
  _changed.wait_for(lock, LongestWait, [&, wanted = _scheduled] { return _served >= wanted; });
}

void ListJob::Work(std::stop_token stop, Timing timing, Clock::time_point due) {
  std::unique_lock lock(_mutex);
  while (true) {
    const bool hasNews = _changed.wait_until(lock, stop, due, [&] { return _scheduled > _served; });
    if (stop.stop_requested()) return;

    // Taken before the run: if Schedule raises 3 to 4 meanwhile, `_served` becomes 3 and another
    // run follows.
    const std::uint64_t seen = _scheduled;
    const Clock::time_point start = Clock::now();
    lock.unlock();
    const bool isCurrent = Run();
    lock.lock();
    _runTime = Clock::now() - start;
    // Set after a failed run too, which frees the waiting readers.
    _served = seen;
    _changed.notify_all();

    due = Clock::now() + (isCurrent && !hasNews ? timing.period : timing.repeatDelay);
    // However busy the gallery, the job leaves the stores alone for half of the time.
    _changed.wait_for(lock, stop, _runTime, [] { return false; });
  }
}

bool ListJob::Run() try {
  const Item changesBefore = _database.Get(tables::Jobs, JobKey());
  const QV::ServerSceneLists lists = BuildSceneLists(_database, _isBadLanguage);
  _objects.Put(File(), QV::Storage::SaveToBytes(lists, QV::Storage::Flags::Compressed));
  return _database.Get(tables::Jobs, JobKey()) == changesBefore;
} catch (const std::exception& error) {
  Log::Error("The backend could not write the scene lists: {}", error.what());
  return false;
}

}  // namespace backend
