// What a scene needs from whoever shows it, to save and to export itself. Main thread only.
#pragma once

#include "animation/playback/character_playback.h"
#include "platform/engine/signal.h"

/// The screen controller is one; a program without screens needs only the first two operations.
/// The newest host is the current one for as long as it lives.
class SceneHost {
 public:
  /// Throws std::logic_error when there is none.
  static SceneHost& Current();

  SceneHost();
  virtual ~SceneHost();
  SceneHost(const SceneHost&) = delete;
  SceneHost& operator=(const SceneHost&) = delete;

  virtual Script_LoopProgressionBar& Clock() const = 0;
  virtual Script_CharacterPlayback& Playback() const = 0;

  /// Poses the heads at this time of the loop, and with `updateText` the captions too.
  void SetAnimCurrentTime(float time, float dt, bool loopable, bool updateText, bool isThumbnail);
  float GetAnimCurrentTime() const { return Clock().time; }
  float GetAnimLength() const { return Clock().loopLength; }

  // Captions are widgets on the screen, and meshes while the scene draws them.

  virtual void ShowTextForRendering(bool /*isThumb*/) {}
  virtual void ShowTextForUI() {}
  /// Shows those whose time it is.
  virtual void UpdateText() {}
  virtual void Update3DTextForRendering() {}

  // The cameras stand at a baseline, from which the heads' camera handles move them.

  virtual void StoreBaselineCameraPoseValues() {}
  virtual void RestoreBaselineCameraPoseValues() {}
  virtual void SetPoseCameraBaselines(Vec3 /*position*/, float /*orthographicSize*/) {}
  virtual void DoFinalCameraUpdateWithPoseOffsets() {}

  /// Of the photo in the studio.
  virtual float GetCurrentImageAspect() const { return 1; }
  /// Frees what the screens can make again, ahead of a recording or of loading the face model.
  void FreeMemory() const { onFreeMemory(); }
  /// For whoever holds such memory.
  engine::Signal<> onFreeMemory;
};
