#include "platform/zqplugins/work_scheduler.h"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace zq {
namespace {

tbb::task_arena* Arena(SchedulerHandle handle) {
  return reinterpret_cast<tbb::task_arena*>(handle);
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
  Arena(hWorkScheduler)->execute([&] {
    tbb::parallel_for(Range(0, count, std::max(grain, 1)),
                      [&](const Range& range) { work(range.begin(), range.end()); });
  });
}

}  // namespace zq
