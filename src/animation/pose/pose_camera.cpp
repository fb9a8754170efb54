/*
 * Each frame moves the parent node of the scene's cameras by noise while a scene plays with the
 * shake switch on, or else puts it back at the origin. The wobble goes to that node, while the
 * framing is written to the cameras themselves. DoFinalCameraUpdateWithPoseOffsets takes position
 * and size from the StudioFraming baseline and then refreshes the blinds and captions.
 */
#include "animation/pose/pose_camera.h"

#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"
#include "scene/sharing/exporting.h"
#include "studio/studio_captions.h"
#include "studio/studio_framing.h"

void PoseCamera::Build() {
  cameraMasterNode = engine::Object::Create("CameraMasterNode", &Owner());
  Facet<FrameLoop>().EachFrame(FrameStep::Camera, [this] { UpdateCamera(); });
}

void PoseCamera::UpdateCamera() {
  const OpenScene& open = Facet<OpenScene>();
  const bool playing = open.Clock().previewing || open.Clock().recording;
  // An export or the image edit mode also ends the wobble; the else branch then clears the node,
  // so no offset is left behind.
  if (open.IsSwitchOn(OpenScene::Switch::shake) && GetUIState() == UIStates::PresentHeads &&
      !open.IsImageEditMode() && playing && !Facet<Exporting>().IsExporting()) {
    const HeadScene* scene = open.GetCurrentHeadScene();
    if (scene && scene->GetCharCount() > 0) WobbleCamera();
  } else {
    ResetCameraMasterNode();
  }
  const bool offset = glm::length(poseCameraTargetPosOffset) > 0 || poseCameraTargetSizeOffset != 0;
  if (open.GetCurrentHeadScene() && offset && GetUIState() != UIStates::Performance &&
      GetUIState() != UIStates::MocapPlayback)
    DoFinalCameraUpdateWithPoseOffsets();
}

void PoseCamera::SetPoseCameraOffsets(Vec3, bool) {
  poseCameraTargetPosOffset = Vec3(0);
  poseCameraTargetSizeOffset = 0;
}

void PoseCamera::DoFinalCameraUpdateWithPoseOffsets() {
  const OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  const studio::Framing baseline = Facet<StudioFraming>().Baseline();
  for (const auto& camera : {scene->GetSceneCamera(), scene->GetBlendCamera()}) {
    if (!camera) continue;
    camera->Owner().SetPosition(baseline.position);
    camera->Owner().SetRotation(open.GetHeadSceneCameraRotation());
    camera->orthographicSize = baseline.size;
  }
  Facet<StudioFraming>().UpdateBlinds();
  Facet<StudioCaptions>().UpdateTextPositions();
}

void PoseCamera::ResetCameraMasterNode() {
  if (cameraMasterNode) cameraMasterNode->SetPosition(Vec3(0));
}

void PoseCamera::getHeadSceneCameraOffsets(Vec3& offset, float& orthoScale) const {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  // Both outputs keep the caller's values when there is no scene or camera, so they must be set
  // beforehand.
  if (!scene || !scene->GetSceneCamera()) return;
  const render::Camera& camera = *scene->GetSceneCamera();
  offset = camera.Owner().Position();
  offset.x = -offset.x;
  orthoScale = camera.orthographicSize;
}

void PoseCamera::WobbleCamera() {
  if (!cameraMasterNode) return;
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  const float r = scene && scene->GetBGTexture() ? scene->CalcAvgHeadScaleRelImage() : 0;
  // k runs from 0 at a head scale of 0.1 to 1 at 0.55, and the amplitude falls with it from 0.012
  // to 0: a scale of 0.325 gives k = 0.5 and 0.006. Without a background r is 0, which gives the
  // full 0.012.
  const float k = Clamp01((r - CamWobbleMinSize) / (CamWobbleMaxSize - CamWobbleMinSize));
  const float amplitude = Lerp(CamWobbleMinAmplitude, CamWabbleMaxAmplitude, k);
  const float t = engine::Time::Now() * cameraWobbleTimeScale;
  // The axes read the noise along different lines so that they do not move in step.
  cameraMasterNode->SetPosition(
      Vec3(PerlinNoise(0.9f * t, 1.1f * t), PerlinNoise(-1.3f * t, -0.9f * t), 0) * amplitude);
}
