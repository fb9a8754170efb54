/*
 * Counts live instances to share one native scheduler. The handle is reset before the destruction,
 * so GetHandle never returns a destroyed one.
 */
#include "core/work_scheduler.h"

#include <utility>

#include "platform/host/device.h"

namespace QV {

WorkScheduler::WorkScheduler() {
  if (s_count == 0) s_hWorkScheduler = zq::CreateWorkScheduler(host::Device::ProcessorCount());
  ++s_count;
}

WorkScheduler::~WorkScheduler() {
  if (--s_count == 0) zq::DestroyWorkScheduler(std::exchange(s_hWorkScheduler, zq::NoScheduler));
}

}  // namespace QV
