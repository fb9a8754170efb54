// Work that finishes later, usually on another thread.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum class TaskStatus { Running, Succeeded, Faulted, Cancelled };

/// The result of a task that has none.
using Nothing = std::monostate;

/// The text of an exception.
std::string ErrorMessage(const std::exception_ptr& error);

/// The exception as an `Error`, or null when it is of another type. Lives as long as `error`.
template <class Error>
const Error* ErrorAs(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const Error& match) {
    return &match;
  } catch (...) {
  }
  return nullptr;
}

/// How many tasks of the process are running. A driven app lets real time pass while any is.
int RunningTaskCount();

namespace detail {

/// What a task and its promise share, apart from the result.
class TaskState {
 public:
  TaskState();

  TaskStatus Status() const;
  std::vector<std::exception_ptr> Errors() const;
  void Wait() const;
  void WhenDone(std::function<void()> call);

  /// Ends the task unless it has ended; `store` runs under the lock if so.
  void Finish(TaskStatus status, std::vector<std::exception_ptr> errors = {},
              const std::function<void()>& store = {});

 private:
  mutable std::mutex _mutex;
  mutable std::condition_variable _finished;
  TaskStatus _status = TaskStatus::Running;
  std::vector<std::exception_ptr> _errors;
  std::vector<std::function<void()>> _continuations;
};

template <class T>
struct TaskResult : TaskState {
  std::optional<T> value;
};

}  // namespace detail

template <class T>
class Promise;

/// The reading end of asynchronous work. Copies share one outcome; any thread may use them.
/// A default-constructed task is absent: it tests false and has no other use.
template <class T = Nothing>
class Task {
 public:
  using Result = T;

  Task() = default;

  static Task Succeeded(T value) {
    Promise<T> promise;
    promise.Succeed(std::move(value));
    return promise.GetTask();
  }
  static Task Faulted(std::exception_ptr error) {
    Promise<T> promise;
    promise.Fail(std::move(error));
    return promise.GetTask();
  }

  explicit operator bool() const { return _state != nullptr; }

  TaskStatus Status() const { return _state->Status(); }
  bool IsDone() const { return Status() != TaskStatus::Running; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCancelled() const { return Status() == TaskStatus::Cancelled; }

  /// Why a faulted task failed. May be empty even then.
  std::vector<std::exception_ptr> Errors() const { return _state->Errors(); }

  /// Blocks until the task is done.
  void Wait() const { _state->Wait(); }

  /// Blocks, then gives the result or throws the first error.
  const T& Get() const {
    Wait();
    if (Status() == TaskStatus::Succeeded) return *_state->value;
    if (const auto errors = Errors(); !errors.empty()) std::rethrow_exception(errors.front());
    throw std::runtime_error(IsCancelled() ? "The task was cancelled" : "The task failed");
  }

  /// Calls `call(task)` on the thread that ends the task, or at once when it has ended.
  template <class Call>
  void WhenDone(Call call) const {
    _state->WhenDone([task = *this, call = std::move(call)]() mutable { call(task); });
  }

  /// The task of `convert(result)`. A failure or cancellation passes through, and so does an
  /// exception from `convert`.
  template <class Convert>
  auto Then(Convert convert) const {
    Promise<std::invoke_result_t<Convert, const T&>> next;
    WhenDone([next, convert = std::move(convert)](const Task& done) mutable {
      if (done.IsCancelled()) return next.Cancel();
      if (done.IsFaulted()) return next.Fail(done.Errors());
      next.Fulfil([&] { return convert(done.Get()); });
    });
    return next.GetTask();
  }

  /// The same for a `start` that itself gives a task, whose outcome is then the outcome.
  template <class Start>
  auto ThenStart(Start start) const {
    Promise<typename std::invoke_result_t<Start, const T&>::Result> next;
    Then(std::move(start)).WhenDone([next](const auto& started) {
      if (started.IsCancelled()) return next.Cancel();
      if (started.IsFaulted()) return next.Fail(started.Errors());
      next.Follow(started.Get());
    });
    return next.GetTask();
  }

 private:
  friend class Promise<T>;
  explicit Task(std::shared_ptr<detail::TaskResult<T>> state) : _state(std::move(state)) {}

  std::shared_ptr<detail::TaskResult<T>> _state;
};

/// The writing end of a task. The first outcome given holds. When the last copy goes without
/// having given one, the task is cancelled, so nobody waits for ever.
template <class T = Nothing>
class Promise {
 public:
  Task<T> GetTask() const { return Task<T>(_owner->state); }

  void Succeed(T value = {}) const {
    auto& state = *_owner->state;
    state.Finish(TaskStatus::Succeeded, {}, [&] { state.value.emplace(std::move(value)); });
  }
  void Fail(std::exception_ptr error) const { Fail(std::vector{std::move(error)}); }
  void Fail(std::vector<std::exception_ptr> errors) const {
    _owner->state->Finish(TaskStatus::Faulted, std::move(errors));
  }
  void Cancel() const { _owner->state->Finish(TaskStatus::Cancelled); }

  /// Succeeds with what `produce` returns, or fails with what it throws.
  template <class Produce>
  void Fulfil(Produce&& produce) const {
    try {
      Succeed(std::forward<Produce>(produce)());
    } catch (...) {
      Fail(std::current_exception());
    }
  }

  /// Ends as `task` does, when it does.
  void Follow(const Task<T>& task) const {
    task.WhenDone([*this](const Task<T>& done) {
      if (done.IsCancelled()) return Cancel();
      if (done.IsFaulted()) return Fail(done.Errors());
      Succeed(done.Get());
    });
  }

 private:
  struct Owner {
    std::shared_ptr<detail::TaskResult<T>> state = std::make_shared<detail::TaskResult<T>>();
    ~Owner() { state->Finish(TaskStatus::Cancelled); }
  };
  std::shared_ptr<Owner> _owner = std::make_shared<Owner>();
};
