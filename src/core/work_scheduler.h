#pragma once

#include "platform/zqplugins/work_scheduler.h"

namespace QV {

/// Keeps the process's one work scheduler alive: the first instance creates it, and the last one
/// destroys it. Main thread only.
class WorkScheduler {
 public:
  WorkScheduler();
  ~WorkScheduler();
  WorkScheduler(const WorkScheduler&) = delete;
  WorkScheduler& operator=(const WorkScheduler&) = delete;

  /// What the native library's calls take; zq::NoScheduler while there is no instance.
  static zq::SchedulerHandle GetHandle() { return s_hWorkScheduler; }

 private:
  static inline int s_count = 0;
  static inline zq::SchedulerHandle s_hWorkScheduler = zq::NoScheduler;
};

}  // namespace QV
