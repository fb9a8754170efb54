// The camera screen: the preview of the current camera, a switch to the next one, and the shutter,
// whose photo becomes a new scene.
#pragma once

#include <vector>

#include "app/controller/screen_facet.h"
#include "app/kit/node.h"
#include "app/kit/shelf.h"
#include "head/facetrack.h"
#include "platform/media/movie/camera.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "scene/model/head_scene.h"
#include "studio/live_face_check.h"

/// Shows the running camera's preview in its image, frame after frame.
class Script_PhotoQuad : public engine::Component {
 public:
  /// Finds the cameras and starts the first. False when there is none or it does not start.
  bool Initialize();
  /// To the next camera, when there are several.
  void NextCamera();
  void StopCamera();
  /// Throws std::runtime_error when the camera takes none.
  Picture TakePhoto();

  const render::TexturePtr& GetPreviewTexture() const { return _camTex; }

  bool Initialized = false;  ///< The preview runs and shows.
  bool cameraFrontFacing = true;
  int cameraDeviceCount = 0;
  engine::Ref<ui::Image> image;

 protected:
  void Update() override;

 private:
  bool StartCurrent();
  /// Sizes the image to the screen's width, at the preview's aspect.
  void SetImageScale();

  std::vector<media::CameraPtr> _cameras;
  std::size_t _current = 0;
  render::TexturePtr _camTex;
};

class StudioCamera : public virtual ScreenFacet {
 public:
  /// Opens the camera screen.
  void GoPhoto();
  void FlipCamera();
  /// The shutter.
  void TakePhoto();
  /// Leaves the camera; with `stopCamera` it also stops.
  void EndPhoto(bool stopCamera);
  /// Apply on the camera screen, a frame after the wait dialog: the photo that the camera took
  /// becomes the new scene, saved on the device. Without one, the dialog goes and nothing else.
  void ApplyCapturedPhoto();
  /// The part of the photo that has the screen's aspect, cut from its middle.
  static Picture FixPhotoOrientation(Picture photo, IVec2 screen);

  /// Looks for a face in the preview, and puts the landmark handles on it.
  void CheckForFaceInPhoto();

  engine::Ref<Script_PhotoQuad> _photoScript;
  engine::Ref<engine::Object> STASMcontrolNode;
  std::vector<engine::Ref<engine::Object>> _stasmUiHandles;
  engine::Ref<Script_Shelf> shutterButton, flipCameraButton;
  /// The live head over the face in the preview, on devices that can afford it.
  engine::Ref<HeadScene> _facetrackPreviewInstance;

 protected:
  void Build();

 private:
  void StartPreview();
  void ShowCameraScreen();
  /// Makes the scene of the live head afresh, at the preview's size, or shows the head outline.
  void SetupCameraPreview();
  void DestroyPreviewScene();
  void DoTakePhoto();
  void MakeSceneFromCapture();
  void BuildHandles(const kit::Node& quad);
  void HideHandles();

  std::optional<QV::Facetrack> _facetrack;        ///< Keeps the face model while the preview runs.
  engine::Ref<ui::Image> _facetrackPreviewImage;  ///< Shows what the preview scene draws.
  LandmarkSmoother _smoother;
  std::vector<Vec2> _landmarks;
};
