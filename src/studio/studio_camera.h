// The camera screen: the preview of the current camera, a switch to the next one, and the shutter,
// whose photo becomes a new scene.
#pragma once

#include <functional>
#include <optional>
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

/// Shows the running camera's preview in its image, frame after frame. A camera starts at once,
/// and its preview shows from its first frame on, which a device may take a while to give.
class Script_PhotoQuad : public engine::Component {
 public:
  /// Finds the cameras and starts the first. False when there is none or it does not start;
  /// otherwise `Initialized` is set with the first frame, or `failed` when none comes.
  bool Initialize();
  /// Asks the camera for a preview within the device's limits, and gives the scale from that
  /// preview to the photo that the device can afford.
  float SetUpCameraResolutions();
  struct CameraResolutions {
    IVec2 preview;
    float photoScale;
  };
  /// The preview as large as the limit lets a photo of this size be, and the scale from it to
  /// the photo, no larger than the camera takes it nor than the limit.
  static CameraResolutions ChooseCameraResolutions(IVec2 photo, IVec2 previewLimit,
                                                   IVec2 photoLimit);
  /// To the next camera, when there are several; a camera that does not start gives way to the one
  /// before. `switched` follows once the switch has ended, in a preview or in `failed`.
  void NextCamera(std::function<void()> switched);
  void StopCamera();
  /// Throws std::runtime_error when the camera takes none.
  Picture TakePhoto();

  const render::TexturePtr& GetPreviewTexture() const { return _camTex; }

  bool Initialized = false;  ///< The preview runs and shows.
  bool failed = false;       ///< The camera that was started gave no picture.
  bool cameraFrontFacing = true;
  int cameraDeviceCount = 0;
  engine::Ref<ui::Image> image;
  /// Where `Initialize` finds the cameras.
  std::function<std::vector<media::CameraPtr>()> findCameras = media::ListCameras;

 protected:
  void Update() override;

 private:
  /// Starts the current camera; its preview shows from its first frame.
  bool StartCurrent();
  /// The first frame has come: the preview shows.
  void ShowPreview(Picture frame);
  /// Gives up on a camera that gives no picture.
  void StartFailed();
  /// Sizes the image to the screen's width, at the preview's aspect.
  void SetImageScale();

  std::vector<media::CameraPtr> _cameras;
  std::size_t _current = 0;
  render::TexturePtr _camTex;
  /// While a camera starts: the seconds that it has been waited for, and the scale of its photo.
  std::optional<float> _waitedFor;
  float _photoScale = 1;
  /// While the cameras switch: the one to go back to, and what follows the switch.
  std::optional<std::size_t> _switchedFrom;
  std::function<void()> _switched;
};

class StudioCamera : public virtual ScreenFacet {
 public:
  /// Opens the camera screen, once the user has let the app use the camera.
  void GoPhoto();
  /// Asks for the camera's use; `completion` hears whether it was granted.
  void GetCameraAccess(bool trueDepth, std::function<void(bool)> completion);
  /// The camera screen with the wait dialog, while the camera starts.
  void GoPhoto2();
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

  /// The preview's component, from the camera screen's build on.
  const engine::Ref<Script_PhotoQuad>& GetPhotoQuad() const { return _photoScript; }
  /// How many landmark handles show over the face in the preview.
  int CountShownLandmarkHandles() const;
  /// The live head over the face in the preview; none while the preview does not show it.
  HeadScene* GetFacetrackPreview() const { return _facetrackPreviewInstance.Get(); }

  Script_Shelf& GetShutterButton() const { return *shutterButton; }
  Script_Shelf& GetFlipCameraButton() const { return *flipCameraButton; }

 protected:
  void Build();

 private:
  void StartPreview();
  /// Once the preview shows: the camera screen's controls. A camera that gives no picture is none.
  void WaitForCameraTexture();
  /// After a switch of cameras, once the new one shows.
  void WaitAndSetupCameraPreview();
  void ShowCameraScreen();
  void NoCameraFound();
  bool CameraHasStartedOrGone() const;
  /// Makes the scene of the live head afresh, at the preview's size, or shows the head outline.
  void SetupCameraPreview();
  void DestroyPreviewScene();
  void DoTakePhoto();
  void MakeSceneFromCapture();
  void BuildHandles(const kit::Node& quad);
  void HideHandles();

  engine::Ref<Script_PhotoQuad> _photoScript;
  std::vector<engine::Ref<engine::Object>> _stasmUiHandles;
  /// The live head over the face in the preview, on devices that can afford it.
  engine::Ref<HeadScene> _facetrackPreviewInstance;
  std::optional<QV::Facetrack> _facetrack;        ///< Keeps the face model while the preview runs.
  engine::Ref<ui::Image> _facetrackPreviewImage;  ///< Shows what the preview scene draws.
  LandmarkSmoother _smoother;
  std::vector<Vec2> _landmarks;

  engine::Ref<engine::Object> STASMcontrolNode;
  engine::Ref<Script_Shelf> shutterButton, flipCameraButton;
};
