#pragma once

#include "core/work_scheduler.h"
#include "platform/engine/routine.h"

namespace QV {

/// Runs the core services while it lives, for a tool or test that has no application root:
/// storage, the log recorder, the work scheduler, the image store, the texts, and the draining of
/// the main thread's queue. A host::Profile and an engine::World must outlive it.
class CoreServices {
 public:
  CoreServices();
  ~CoreServices();

 private:
  WorkScheduler _workScheduler;
  engine::RoutineHandle _queueDrain;
};

}  // namespace QV
