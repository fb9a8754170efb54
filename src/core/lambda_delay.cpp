/*
 * Runs callbacks later by wrapping them in engine routines. Waits for time, frames, conditions and
 * tasks start their routine directly, on the main thread; CallFromMainThread instead puts it in a
 * queue guarded by a mutex, from which Drain starts it. A wait for a task polls its status once a
 * frame through Once and then reads its errors, so no thread blocks on it.
 */
#include "core/lambda_delay.h"

#include <deque>
#include <mutex>

#include <boost/core/demangle.hpp>

#include "core/describe.h"

BOOST_DESCRIBE_ENUM(TaskStatus, Running, Succeeded, Faulted, Cancelled)

namespace QV {

namespace MainThreadQueue {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<engine::Routine> routines;
};

// Never destroyed: a library's thread may still push while the process exits.
Queue& TheQueue() {
  static auto* queue = new Queue;
  return *queue;
}

// The lock covers the removal alone. Drain starts the routine after its release, so a callback may
// call Push without a deadlock on the same mutex.
std::optional<engine::Routine> Pop() {
  Queue& queue = TheQueue();
  const std::scoped_lock lock(queue.mutex);
  if (queue.routines.empty()) return std::nullopt;
  engine::Routine oldest = std::move(queue.routines.front());
  queue.routines.pop_front();
  return oldest;
}

}  // namespace

void Push(engine::Routine routine) {
  const std::scoped_lock lock(TheQueue().mutex);
  TheQueue().routines.push_back(std::move(routine));
}

void Drain() {
  while (std::optional<engine::Routine> routine = Pop()) engine::StartRoutine(std::move(*routine));
}

void Clear() {
  while (Pop()) {
  }
}

}  // namespace MainThreadQueue

namespace LambdaDelay {
namespace {

using detail::WatchedTask;

// The parameters are taken by value so that they live in the coroutine's frame across the
// suspension.
engine::Routine After(engine::Wait wait, Callback callback) {
  co_await wait;
  callback();
}

engine::Routine AfterFrames(int frames, Callback callback) {
  // A count of 2 suspends twice; 0 or less skips the loop, and the callback runs as soon as the
  // routine starts.
  for (; frames > 0; --frames) co_await engine::NextFrame();
  callback();
}

/// Tests the condition from the next frame on.
engine::Routine Once(Condition condition, Callback callback) {
  // Waiting before the first test keeps the callback out of the starting call even when the
  // condition already holds. AfterTask relies on this for tasks that have already ended.
  do {
    co_await engine::NextFrame();
  } while (!condition());
  callback();
}

void AfterTask(const WatchedTask& task, Callback callback) {
  // Copies the status function, as the caller's WatchedTask may be gone by the next frame.
  const auto hasEnded = [status = task.status] { return status() != TaskStatus::Running; };
  engine::StartRoutine(Once(hasEnded, std::move(callback)));
}

std::string TypeName(const WatchedTask& task) { return boost::core::demangle(task.type.name()); }

std::exception_ptr MakeError(const char* message) {
  return std::make_exception_ptr(std::runtime_error(message));
}

/// The task's errors, without absent ones.
std::vector<std::exception_ptr> InnerErrors(const WatchedTask& task) {
  std::vector<std::exception_ptr> errors = task.errors();
  std::erase(errors, nullptr);
  return errors;
}

/// What stands for the whole failure. A failure that gives no reason is still one.
std::exception_ptr FirstError(const WatchedTask& task) {
  const std::vector<std::exception_ptr> errors = InnerErrors(task);
  return errors.empty() ? MakeError("The task failed") : errors.front();
}

/// Logs the errors of a task that ended while it was awaited, and gives the one to pass on.
std::exception_ptr Outcome(const WatchedTask& task) {
  // Null stands for success and makes Await fetch the result, so every other ending must give an
  // error.
  if (task.status() == TaskStatus::Succeeded) return nullptr;
  if (task.status() == TaskStatus::Cancelled) return MakeError("AWSCancelled");
  for (const std::exception_ptr& error : InnerErrors(task)) {
    Log::Error("Exception thrown by task of type {}: {}", TypeName(task), ErrorMessage(error));
  }
  return FirstError(task);
}

}  // namespace

void Seconds(float seconds, Callback callback) {
  engine::StartRoutine(After(engine::Seconds(seconds), std::move(callback)));
}

void Frames(int frames, Callback callback) {
  engine::StartRoutine(AfterFrames(frames, std::move(callback)));
}

void EndOfFrame(Callback callback) {
  engine::StartRoutine(After(engine::EndOfFrame(), std::move(callback)));
}

void CallFromMainThread(Callback callback) {
  // Zero frames adds no wait of its own: the callback runs when Drain starts the routine.
  MainThreadQueue::Push(AfterFrames(0, std::move(callback)));
}

void Until(Condition condition, Callback callback) {
  if (condition()) return callback();
  engine::StartRoutine(Once(std::move(condition), std::move(callback)));
}

void While(Condition condition, Callback callback) {
  Until(std::not_fn(std::move(condition)), std::move(callback));
}

void detail::AwaitOutcome(WatchedTask task, std::function<void(std::exception_ptr)> done) {
  // A task that has already succeeded or been cancelled still takes the deferred way; a failure
  // found here is reported at once. One that fails later is logged by Outcome instead.
  if (task.status() != TaskStatus::Faulted) {
    return AfterTask(task, [task, done = std::move(done)] { done(Outcome(task)); });
  }
  for (int index = 0; const std::exception_ptr& error : InnerErrors(task)) {
    Log::Error("Inner Exception {} thrown on Task Completion: {}", index++, ErrorMessage(error));
  }
  done(FirstError(task));
}

// The callback learns of no error, so the log alone tells of a failure. A task that has already
// failed logs its first error and calls back at once; one that fails later logs each error.
void detail::AwaitEnd(WatchedTask task, Callback callback) {
  Log::Info("Calling Task: {}, {}, ", TypeName(task), EnumName(task.status()));
  if (task.status() == TaskStatus::Faulted) {
    Log::Error("Await Task threw exception: {}", ErrorMessage(FirstError(task)));
    return callback();
  }
  AfterTask(task, [task, callback = std::move(callback)] {
    for (const std::exception_ptr& error : InnerErrors(task)) {
      Log::Error("Exception thrown on Task Completion (non exception return version): {}",
                 ErrorMessage(error));
    }
    callback();
  });
}

}  // namespace LambdaDelay
}  // namespace QV
