#include "platform/zqplugins/work_scheduler.h"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#if defined(__SANITIZE_THREAD__)
#define WORK_SCHEDULER_TELLS_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WORK_SCHEDULER_TELLS_THREAD_CHECKER 1
#endif
#endif

#ifdef WORK_SCHEDULER_TELLS_THREAD_CHECKER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace zq {
namespace {

tbb::task_arena* Arena(SchedulerHandle handle) {
  // The interface hands schedulers out as integers; the cast only takes the pointer back.
  return reinterpret_cast<tbb::task_arena*>(handle);  // NOLINT(performance-no-int-to-ptr)
}

/// TBB passes the work to its threads and back inside its own library, which the thread checker
/// does not see into. These tell it of the two hand-overs, so that it knows what the caller wrote
/// before is seen by the work, and what the work wrote by the caller after.
void HandOver([[maybe_unused]] void* baton) {
#ifdef WORK_SCHEDULER_TELLS_THREAD_CHECKER
  __tsan_release(baton);
#endif
}

void TakeOver([[maybe_unused]] void* baton) {
#ifdef WORK_SCHEDULER_TELLS_THREAD_CHECKER
  __tsan_acquire(baton);
#endif
}

}  // namespace

SchedulerHandle CreateWorkScheduler(int threads) {
  const int available = tbb::info::default_concurrency();
  const int concurrency = threads > 0 ? std::min(threads, available) : available;
  return reinterpret_cast<SchedulerHandle>(new tbb::task_arena(concurrency));
}

void DestroyWorkScheduler(SchedulerHandle hWorkScheduler) { delete Arena(hWorkScheduler); }

void ParallelForRanges(SchedulerHandle hWorkScheduler, int count, int grain,
                       const std::function<void(int, int)>& work) {
  if (count <= 0) return;
  if (hWorkScheduler == NoScheduler || count <= grain) return work(0, count);

  using Range = tbb::blocked_range<int>;
  char toWork = 0, fromWork = 0;
  HandOver(&toWork);
  Arena(hWorkScheduler)->execute([&] {
    tbb::parallel_for(Range(0, count, std::max(grain, 1)), [&](const Range& range) {
      TakeOver(&toWork);
      work(range.begin(), range.end());
      HandOver(&fromWork);
    });
  });
  TakeOver(&fromWork);
}

}  // namespace zq
