// The pool of threads on which the library's heavy calls spread their work. A call returns only
// when all of its work is done, so callers never see another thread.
#pragma once

#include <cstdint>
#include <functional>

namespace zq {

/// Names a scheduler. With NoScheduler, work runs on the calling thread alone.
using SchedulerHandle = std::uint64_t;
inline constexpr SchedulerHandle NoScheduler = 0;

/// `threads` includes the calling one; 0, or more than the machine has, means all that it has.
SchedulerHandle CreateWorkScheduler(int threads = 0);
void DestroyWorkScheduler(SchedulerHandle hWorkScheduler);

/// Calls `work(begin, end)` for ranges that together cover 0 to `count` once. A range of `grain`
/// items or fewer is not split. The cuts vary from run to run, so no result may depend on them.
/// An exception in `work` reaches the caller.
void ParallelForRanges(SchedulerHandle hWorkScheduler, int count, int grain,
                       const std::function<void(int begin, int end)>& work);

/// Calls `work(index)` for every index from 0 up to `count`, in any order.
template <class Work>
void ParallelFor(SchedulerHandle hWorkScheduler, int count, Work&& work, int grain = 1) {
  ParallelForRanges(hWorkScheduler, count, grain, [&work](int begin, int end) {
    for (int index = begin; index < end; ++index) work(index);
  });
}

}  // namespace zq
