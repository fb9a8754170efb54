/*
 * Takes a task once from Running to its final status under a mutex, then wakes the waiters and
 * runs the queued continuations. A counter for the whole process follows how many tasks have yet
 * to end.
 */
#include "platform/base/task.h"

#include <atomic>

#include "platform/base/log.h"

namespace {
std::atomic<int> runningTasks;
}

std::string ErrorMessage(const std::exception_ptr& error) {
  const auto* standard = ErrorAs<std::exception>(error);
  return standard ? standard->what() : "Unknown error";
}

int RunningTaskCount() { return runningTasks; }

namespace detail {

TaskState::TaskState() { ++runningTasks; }

TaskStatus TaskState::Status() const {
  const std::scoped_lock lock(_mutex);
  return _status;
}

std::vector<std::exception_ptr> TaskState::Errors() const {
  const std::scoped_lock lock(_mutex);
  return _errors;
}

void TaskState::Wait() const {
  std::unique_lock lock(_mutex);
  _finished.wait(lock, [this] { return _status != TaskStatus::Running; });
}

void TaskState::WhenDone(std::function<void()> call) {
  {
    const std::scoped_lock lock(_mutex);
    // Testing and queueing share one lock, so Finish cannot empty the list in between and leave
    // the call forgotten.
    if (_status == TaskStatus::Running) return _continuations.push_back(std::move(call));
  }
  Log::Guarded(call);
}

void TaskState::Finish(TaskStatus status, std::vector<std::exception_ptr> errors,
                       const std::function<void()>& store) {
  std::vector<std::function<void()>> continuations;
  {
    const std::scoped_lock lock(_mutex);
    // The first outcome wins. The Cancelled that a promise's last owner sends after a success ends
    // here.
    if (_status != TaskStatus::Running) return;
    // Comes before the status: if storing throws, the task is still running and Fulfil can fail it
    // instead.
    if (store) store();
    _status = status;
    _errors = std::move(errors);
    continuations.swap(_continuations);
    --runningTasks;
  }
  _finished.notify_all();
  // Runs without the lock, because a continuation may ask this task for its status and the mutex
  // is not recursive.
  for (const auto& call : continuations) Log::Guarded(call);
}

}  // namespace detail
