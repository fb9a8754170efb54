#pragma once

#include "app/controller/screen_facet.h"
#include "platform/engine/object.h"

/// The scene camera's resting place while a head is posed or a scene plays, and its gentle wobble
/// over a scene that plays. The resting place is the framing's baseline, which StudioFraming keeps.
/// The pose offsets are kept for the callers that pass them, and stay zero: a pose never moves the
/// camera.
class PoseCamera : public virtual ScreenFacet {
 public:
  /// The offsets stay zero, whatever a track asks for.
  void SetPoseCameraOffsets(Vec3 offsets, bool isLoop);
  /// Puts the scene's cameras at the framing's baseline.
  void DoFinalCameraUpdateWithPoseOffsets();
  void ResetCameraMasterNode();
  /// Where the scene camera is, with x turned to the screen's way, and its size.
  void getHeadSceneCameraOffsets(Vec3& offset, float& orthoScale) const;
  /// Moves the master node by noise, more for larger heads.
  void WobbleCamera();

  /// The offsets of a pose, which the captions follow.
  Vec3 GetPoseCameraTargetPosOffset() const { return poseCameraTargetPosOffset; }
  float GetPoseCameraTargetSizeOffset() const { return poseCameraTargetSizeOffset; }

 protected:
  void Build();

 private:
  void UpdateCamera();

  /// Parent of the scene's cameras: the wobble moves it, in scene units.
  engine::Ref<engine::Object> cameraMasterNode;
  // Of the wobble: how fast, and how far for small and large heads (relative to the photo).
  float cameraWobbleTimeScale = 1;
  float CamWobbleMinSize = 0.1f, CamWobbleMaxSize = 0.55f;
  float CamWobbleMinAmplitude = 0.012f, CamWabbleMaxAmplitude = 0;
  Vec3 poseCameraTargetPosOffset{0};
  float poseCameraTargetSizeOffset = 0;
};
