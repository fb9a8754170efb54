#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {
class Component;
}

namespace engine::detail {

struct RunningRoutine {
  Routine routine;
  const Component* owner = nullptr;  // Only compared; it stops its routines before it goes.
  bool finished = false;
  Wait::Kind waitsFor = Wait::Kind::Frame;
  std::int64_t waitsSinceFrame = 0;
  double waitsUntilTime = 0;
};

/// The world's started routines, in the order of their start.
class RoutineRunner {
 public:
  RoutineHandle Start(Routine routine, const Component* owner);
  void StopAll(const Component& owner);

  /// Steps the routines whose wait of this kind is over.
  void Resume(Wait::Kind kind);

  /// Frees the routines that have ended or were stopped. None may be in the middle of a step.
  void DropFinished();
  /// Frees every routine, finished or not.
  void Clear();

 private:
  static void Step(RunningRoutine& running);

  std::vector<std::shared_ptr<RunningRoutine>> _routines;
};

}  // namespace engine::detail
