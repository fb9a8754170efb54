// Calls that happen later, on the main thread. None can be cancelled, and all outlive scenes: a
// callback captures Refs and tests them. Main thread only, except where noted.
#pragma once

#include <functional>
#include <typeinfo>

#include "platform/base/task.h"
#include "platform/engine/routine.h"

namespace QV {

/// The door from other threads into the main thread.
namespace MainThreadQueue {

/// Any thread.
void Push(engine::Routine routine);
/// Starts the routines in the order of their arrival, also those that arrive meanwhile. The
/// application root calls it first in each of its updates.
void Drain();
/// Forgets what has not been started.
void Clear();

}  // namespace MainThreadQueue

namespace LambdaDelay {

using Callback = std::function<void()>;
using Condition = std::function<bool()>;

/// After that much scaled time; never inside the call.
void Seconds(float seconds, Callback callback);
/// In the n-th frame from now; inside the call when `frames` is 0 or less.
void Frames(int frames, Callback callback);
/// Once this frame has been drawn.
void EndOfFrame(Callback callback);
/// Any thread. At the next drain of the main thread's queue; never inside the call.
void CallFromMainThread(Callback callback);

/// As soon as the condition holds: it is tested inside the call, then once a frame.
void Until(Condition condition, Callback callback);
/// As soon as it no longer holds.
void While(Condition condition, Callback callback);

template <class T>
void UntilIsDone(Task<T> operation, Callback callback) {
  Until([operation] { return operation.IsDone(); }, std::move(callback));
}

/// Gets the result and no error; or null and an error; or neither, for an absent task.
/// The result lives as long as the call.
template <class T>
using Completion = std::function<void(const T* result, std::exception_ptr error)>;

namespace detail {

/// A task apart from its result.
struct WatchedTask {
  template <class T>
  explicit WatchedTask(const Task<T>& task)
      : type(typeid(task)),
        status([task] { return task.Status(); }),
        errors([task] { return task.Errors(); }) {}

  const std::type_info& type;
  std::function<TaskStatus()> status;
  std::function<std::vector<std::exception_ptr>()> errors;
};

void AwaitOutcome(WatchedTask task, std::function<void(std::exception_ptr)> done);
void AwaitEnd(WatchedTask task, Callback callback);

}  // namespace detail

/// Hands the task's outcome to `completion`, and logs its errors. That happens inside the call for
/// a task that is absent or has already failed, and otherwise in a later frame. A cancelled task
/// gives the error "AWSCancelled". `testException` gives an error in place of any outcome.
template <class T>
void Await(Task<T> task, std::type_identity_t<Completion<T>> completion,
           bool testException = false) {
  if (testException) {
    return completion(nullptr, std::make_exception_ptr(std::runtime_error("dummy exception")));
  }
  if (!task) return completion(nullptr, nullptr);
  detail::AwaitOutcome(detail::WatchedTask(task),
                       [task, completion = std::move(completion)](std::exception_ptr error) {
                         completion(error ? nullptr : &task.Get(), error);
                       });
}

/// Calls back however the task ends, and logs its errors.
template <class T>
void Await(Task<T> task, Callback callback) {
  if (!task) return callback();
  detail::AwaitEnd(detail::WatchedTask(task), std::move(callback));
}

}  // namespace LambdaDelay
}  // namespace QV
