#include "platform/engine/routine.h"

#include "platform/engine/routine_runner.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace engine {

RoutineHandle StartRoutine(Routine routine) {
  return World::Current().Routines().Start(std::move(routine), nullptr);
}

bool RoutineHandle::IsRunning() const {
  const auto running = _routine.lock();
  return running && !running->finished;
}

void RoutineHandle::Stop() const {
  if (const auto running = _routine.lock()) running->finished = true;
}

namespace detail {
namespace {

bool IsDue(const RunningRoutine& running, Wait::Kind kind) {
  if (running.finished || running.waitsFor != kind) return false;
  if (kind != Wait::Kind::Frame) return true;
  return Time::FrameCount() > running.waitsSinceFrame && Time::Exact() >= running.waitsUntilTime;
}

}  // namespace

RoutineHandle RoutineRunner::Start(Routine routine, const Component* owner) {
  const auto running = std::make_shared<RunningRoutine>(RunningRoutine{std::move(routine), owner});
  _routines.push_back(running);
  Step(*running);
  return RoutineHandle(running);
}

void RoutineRunner::StopAll(const Component& owner) {
  // Only marked: one of them may be the caller, and its frame must stay until it suspends.
  for (const auto& running : _routines) running->finished |= running->owner == &owner;
}

void RoutineRunner::Resume(Wait::Kind kind) {
  // A copy, which leaves out the routines that these start.
  for (const auto& running : std::vector(_routines)) {
    if (IsDue(*running, kind)) Step(*running);
  }
  DropFinished();
}

void RoutineRunner::DropFinished() {
  // They are freed with the copy, once the list is whole again: their locals may start routines.
  const auto all = _routines;
  std::erase_if(_routines, [](const auto& running) { return running->finished; });
}

void RoutineRunner::Clear() {
  while (!_routines.empty()) std::exchange(_routines, {});
}

void RoutineRunner::Step(RunningRoutine& running) {
  const Routine::Handle handle = running.routine._handle;
  handle.resume();
  running.finished |= handle.done();

  const Wait wait = handle.promise().awaited;
  running.waitsFor = wait.kind;
  running.waitsSinceFrame = Time::FrameCount();
  running.waitsUntilTime = Time::Exact() + wait.seconds;
}

}  // namespace detail
}  // namespace engine
