#pragma once

#include <functional>
#include <optional>

#include "core/native_share.h"
#include "core/work_scheduler.h"
#include "head/facetrack.h"
#include "head/head_set.h"

/// The base of an application root: the one component that runs the core services and the head
/// system for as long as the process lives. Main thread only, except where noted.
class Main : public engine::Component {
 public:
  /// Null before the first has woken. A second one destroys its object.
  static Main* GetMain() { return s_main.Get(); }

  engine::Ref<HeadSet> HeadSetObject;

  /// Starts a routine that outlives every scene.
  static engine::RoutineHandle ExecuteRoutine(engine::Routine routine);
  /// Any thread. The routine starts in the root's next update.
  static void ExecuteRoutineOnMainThread(engine::Routine routine);

  /// 1 is 60 frames a second, 2 is 30, 4 is 15.
  static void SetFrameRate(int minVblanks);

  static Path GetDataAssetsRootDir();
  static std::string GetFullBuildVersion() { return NativeShare::GetFullBuildVersion(); }

  // The face model is large. It is loaded for the first search, after memory has been freed.

  /// Whether it is loaded now. A failure has been reported.
  bool DlibLoad();
  void DlibLoadAsync(std::function<void()> fnDone);
  /// Only frees the memory; the caller loads the model.
  void PrepForDlibLoadAsync(std::function<void()> fnDone);
  /// Only on a device that is short of memory.
  void DlibUnload();

 protected:
  void Wake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  /// On a device that is short of memory, before the face model loads.
  virtual void FreeMemoryForDlib();

 private:
  static inline engine::Ref<Main> s_main;

  std::optional<QV::WorkScheduler> _worksched;
  std::optional<QV::Facetrack> _facetrack;
  float _storInitTime = 0;
};
