// Real time on the network's thread, for time-outs and pauses that must not wait for a frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/net/http.h"

namespace net {

/// Names a call that is yet to be made. Dropping it changes nothing.
struct Timer {
  std::chrono::steady_clock::time_point due;
  std::uint64_t serial = 0;

  auto operator<=>(const Timer&) const = default;
};

/// Any thread. Calls that are due at once run in the order in which they were asked for. One that
/// is still waiting when the process exits is dropped.
Timer CallAfter(std::chrono::milliseconds delay, std::function<void()> call);
void Cancel(const Timer& timer);

/// The outcome of `task`, or a NetworkError that names `what` if it takes longer than `limit`.
template <class T>
Task<T> WithTimeout(const Task<T>& task, std::chrono::milliseconds limit, const std::string& what) {
  if (task.IsDone()) return task;
  const Promise<T> promise;
  const Timer timer = CallAfter(limit, [promise, what] {
    promise.Fail(std::make_exception_ptr(NetworkError(what + " timed out", false, true)));
  });
  task.WhenDone([promise, timer](const Task<T>& done) {
    Cancel(timer);
    promise.Follow(done);
  });
  return promise.GetTask();
}

}  // namespace net
