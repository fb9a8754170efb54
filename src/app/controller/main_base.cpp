/*
 * Starts and shuts down the services that the whole app shares, and passes routines to the main
 * thread. Wake brings up crash reports, storage and the log before Start adds image storage, face
 * tracking and characters. Update drains the queue that other code fills, and the remaining
 * functions load and free the face model.
 */
#include "app/controller/main_base.h"

#include "animation/playback/mocap_controls.h"
#include "core/crash_report.h"
#include "core/image_store.h"
#include "core/lambda_delay.h"
#include "core/log_recorder.h"
#include "core/perf.h"
#include "core/storage.h"
#include "platform/base/package.h"
#include "platform/base/stopwatch.h"
#include "platform/engine/time.h"
#include "scene/model/head_scene.h"

namespace {

constexpr int DisplayRate = 60;

void LeaveCleanly() {
  QV::CrashReport::SetCrashExitApp();
  QV::CrashReport::CheckForCrashLogOnFocusLoss();
}

}  // namespace

// From start to end

void Main::Wake() {
  // A second instance removes itself and leaves the first one in place.
  if (s_main) return Owner().DestroyNow();
  s_main = this;

  const Stopwatch stopwatch;
  QV::CrashReport::CheckForCrashLogOnStart();
  QV::Storage::GlobalInit();
  _storInitTime = stopwatch.Seconds();
  QV::LogRecorder::Init();
}

void Main::Start() {
  _worksched.emplace();
  QV::ImageStore::GlobalInit();

  const Stopwatch stopwatch;
  _facetrack.emplace();
  const float facetrackTime = stopwatch.Seconds();
  Character::GlobalInit(*HeadSetObject);
  // The last figure comes from the same running stopwatch, so it includes the facetrack time.
  Log::Info("[Main Startup Times] stor:{} facetrack:{} char:{}", _storInitTime, facetrackTime,
            stopwatch.Seconds());
  SetFrameRate(1);
}

void Main::Update() { QV::MainThreadQueue::Drain(); }

void Main::OnApplicationFocus(bool hasFocus) {
  // The performer may have moved, or be another person, after a while away.
  if (MocapControls* mocap = HeadSetObject ? HeadSetObject->GetMocapControls() : nullptr) {
    mocap->KickAdaptation();
  }
  if (hasFocus) {
    QV::CrashReport::SetCrashEnteredApp();
  } else {
    LeaveCleanly();
  }
}

void Main::OnApplicationQuit() {
  Log::Info("Shutting down Quorvel");
  QV::LogRecorder::ApplicationQuit();
  if (MocapControls* mocap = HeadSetObject ? HeadSetObject->GetMocapControls() : nullptr) {
    mocap->Destroy();
  }
  LeaveCleanly();
}

void Main::OnDestroy() {
  // A duplicate that Wake has destroyed also gets here, and must not shut down services that the
  // first instance still uses.
  if (GetMain() != this) return;
  Character::GlobalShutdown();
  QV::MainThreadQueue::Clear();
  QV::ImageStore::GlobalShutdown();
  QV::LogRecorder::Close();
  QV::Storage::GlobalShutdown();
}

// Services

engine::RoutineHandle Main::ExecuteRoutine(engine::Routine routine) {
  // Needs a living Main, as the routine runs on that object.
  return s_main->StartRoutine(std::move(routine));
}

void Main::ExecuteRoutineOnMainThread(engine::Routine routine) {
  QV::MainThreadQueue::Push(std::move(routine));
}

void Main::SetFrameRate(int minVblanks) {
  // A value of 1 gives 60 frames a second and 2 gives 30. Zero would divide by zero.
  engine::Time::SetTargetFrameRate(DisplayRate / minVblanks);
}

Path Main::GetDataAssetsRootDir() { return AssetFolder(); }

// The face model

bool Main::DlibLoad() {
  if (QV::Facetrack::IsDlibDataLoaded()) return true;
  // Memory is freed before the model is loaded, so that the two need not fit side by side.
  if (Perf::GetUnloadStuffWhenLoadingDlib()) FreeMemoryForDlib();
  HeadScene::Cleanup(0);
  return QV::Facetrack::DlibLoad();
}

void Main::DlibLoadAsync(std::function<void()> fnDone) {
  // With the model already loaded, the callback runs before this function returns.
  if (QV::Facetrack::IsDlibDataLoaded()) return fnDone();
  // Loading waits in the callback until the clean-up reports that it is done.
  PrepForDlibLoadAsync([fnDone = std::move(fnDone)] {
    QV::Facetrack::DlibLoad();
    fnDone();
  });
}

void Main::PrepForDlibLoadAsync(std::function<void()> fnDone) {
  if (Perf::GetUnloadStuffWhenLoadingDlib()) FreeMemoryForDlib();
  HeadScene::CleanupAsync(std::move(fnDone));
}

void Main::FreeMemoryForDlib() { HeadSetObject->UnloadWrinkleMaps(); }

void Main::DlibUnload() {
  // Depending on Perf the model may stay loaded, and then the next load returns at once.
  if (Perf::UnloadDlibWhenDone()) QV::Facetrack::DlibUnload();
}
