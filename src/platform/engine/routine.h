// Routines: coroutines that the engine steps on the main thread.
//
//   engine::Routine Fader::FadeOut(float seconds) {
//     for (float left = seconds; left > 0; left -= engine::Time::Delta()) {
//       SetAlpha(left / seconds);
//       co_await engine::NextFrame();
//     }
//   }
//
// A routine outlives the call that made it, so it takes its arguments by value and is never a
// lambda with captures. To wait for a condition, loop over NextFrame.
#pragma once

#include <coroutine>
#include <memory>
#include <utility>

#include "platform/base/log.h"

namespace engine {

namespace detail {
class RoutineRunner;
struct RunningRoutine;
}  // namespace detail

/// What a routine waits for. These are the only things that a routine can await.
struct Wait {
  enum class Kind { Frame, FixedStep, EndOfFrame };
  Kind kind = Kind::Frame;
  float seconds = 0;
};

/// Resumes after the updates of the next frame.
inline Wait NextFrame() { return {}; }
/// Resumes in the first later frame by which that much scaled time has passed.
inline Wait Seconds(float seconds) { return {.seconds = seconds}; }
/// Resumes after the next fixed step.
inline Wait NextFixedStep() { return {.kind = Wait::Kind::FixedStep}; }
/// Resumes once this frame has been drawn.
inline Wait EndOfFrame() { return {.kind = Wait::Kind::EndOfFrame}; }

/// A routine that has not been started. It may be made on any thread and handed over.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Wait awaited;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always await_transform(Wait wait) {
      awaited = wait;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { Log::CurrentException(); }
  };

  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine other) noexcept {
    std::swap(_handle, other._handle);
    return *this;
  }
  ~Routine() {
    if (_handle) _handle.destroy();
  }

 private:
  friend class detail::RoutineRunner;
  using Handle = std::coroutine_handle<promise_type>;
  explicit Routine(Handle handle) : _handle(handle) {}

  Handle _handle;
};

/// Watches or stops a started routine. Dropping the handle leaves the routine running.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  bool IsRunning() const;
  void Stop() const;

 private:
  friend class detail::RoutineRunner;
  explicit RoutineHandle(std::weak_ptr<detail::RunningRoutine> routine)
      : _routine(std::move(routine)) {}

  std::weak_ptr<detail::RunningRoutine> _routine;
};

/// Starts a routine that belongs to no component, and so runs until it ends or the world does.
/// Its first step runs inside this call.
RoutineHandle StartRoutine(Routine routine);

}  // namespace engine
