/*
 * Starts the services, drains the main thread's queue each frame, and shuts down in reverse order.
 */
#include "core/core_services.h"

#include "core/image_store.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/log_recorder.h"
#include "core/storage.h"

namespace QV {
namespace {

engine::Routine DrainEveryFrame() {
  for (;;) {
    co_await engine::NextFrame();
    MainThreadQueue::Drain();
  }
}

}  // namespace

// The scheduler, being a member, exists before this body runs and outlives the destructor's body.
CoreServices::CoreServices() {
  Storage::GlobalInit();
  LogRecorder::Init();
  ImageStore::GlobalInit();
  Localizer::Initialize(DeviceLanguage());
  _queueDrain = engine::StartRoutine(DrainEveryFrame());
}

CoreServices::~CoreServices() {
  // Draining stops first, so that no queued work runs while services close.
  _queueDrain.Stop();
  MainThreadQueue::Clear();
  ImageStore::GlobalShutdown();
  LogRecorder::Close();
  Storage::GlobalShutdown();
}

}  // namespace QV
