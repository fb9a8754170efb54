// The framing of the open scene's photo: where its three cameras (scene, normals, albedo) look, and
// how large the photo shows. Zooming in makes their orthographic size smaller.
//
// The framing has two layers. The baseline is what shows, and where a pan or a pinch starts; a
// gesture moves the cameras and the baseline at once. The target is where the eased move goes:
// re-centring sets it and starts the move, which ends by itself once it has arrived.
//
// Sizes are half heights in head-space units; positions are the scene camera's, in head space,
// whose x grows to the left. Pixels are the screen's, y up. Main thread only.
#pragma once

#include <array>
#include <optional>

#include "app/controller/screen_facet.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/ui/events.h"

namespace studio {

struct Framing {
  Vec3 position{0, 0, 0};
  float size = 1;
};

/// Share of the remaining way that the eased move covers each second; no more than all of it.
inline constexpr float FramingRate = 20;
/// Of the size, for each pixel that the fingers spread.
inline constexpr float ZoomPerPixel = 0.002f;

/// One step of the eased move, for a frame of `cappedDt` seconds.
Framing StepFraming(const Framing& from, const Framing& to, float cappedDt);
/// Close enough to stop moving.
bool HasSettled(const Framing& now, const Framing& target);
/// The size after the fingers have spread by `pixels`, within the limits.
float PinchedSize(float size, float pixels, float minSize, float maxSize);
/// Keeps the camera's centre on the photo, which is 2 high and 2 / `imageAspect` wide around
/// the origin, so that a pan can never lose it.
Vec3 ClampToPhoto(Vec3 position, float imageAspect);

/// Where the photo lies on the screen, in pixels from its centre, y up.
struct PhotoOnScreen {
  Vec2 min, max;
};
/// `imageAspect` is the photo's height over its width, as for `ClampToPhoto`.
PhotoOnScreen PhotoRect(const Framing& camera, float imageAspect, float mainSize);
/// The framing that keeps the photo between `bottom` and `top` (pixels from the screen's centre,
/// y up): it moves up or down as far as it must, and shrinks only when it is higher than the room.
Framing FitPhotoBetween(const Framing& camera, float imageAspect, float mainSize, float bottom,
                        float top);
/// The framing that keeps the photo's upper edge where `framing` shows it and, shrinking the
/// photo, lifts its lower edge to `floor` (pixels from the screen's centre, y up) where it
/// reached below.
Framing RaisedAbove(const Framing& framing, float floor, float imageAspect, float mainSize);

}  // namespace studio

class StudioFraming;

/// On the full-screen control over the photo: one finger pans, two pinch, the wheel zooms, a tap
/// goes to the screen's own use of it.
class Script_StudioImageControl : public engine::Component {
 public:
  static constexpr float DoubleTapGuardSeconds = 0.15f;

  engine::Ref<StudioFraming> inputManager;
  /// Below 0 for a short while after a press.
  float singleClickTimer = 0;
  bool isDragging = false;

  void OnDrag(const ui::PointerEvent& event);
  void OnClickDown(const ui::PointerEvent& event);
  void OnClickUp(const ui::PointerEvent& event);
  void MouseScroll(const ui::PointerEvent& event);

 protected:
  void Start() override;
  void Update() override;

 private:
  Vec2 _twoFingerDelta{0, 0};
  bool _isMultitouch = false;
};

class StudioFraming : public virtual ScreenFacet {
 public:
  // Eased moves

  /// Eases towards the framing that the screen wants; with `adjustForKeyboard`, lower and
  /// smaller, to leave room for the keyboard.
  void ReCenterStudioImage(bool adjustForKeyboard);
  /// Makes the first framing the target, and leaves the move as it is.
  void ReCenterStudioImageImmediate();
  void SetCameraSizeAndPos(Vec3 pos, float size);
  /// One step of the eased move; each frame while it runs.
  void AnimateZoomStudioImage(Vec3 center, float size);

  // At once

  /// With the first rotation.
  void ZoomStudioImage(Vec3 center, float size);
  /// Keeping the rotation.
  void SetCurrentCameraPosAndSize(Vec3 pos, float size);

  // Gestures

  void DragImage(Script_StudioImageControl& imageControl, const ui::PointerEvent& event);
  void PanImage(Vec2 pixels);
  void BeginMultitouch(Vec2 midPoint, float initialAngle);
  /// A press of more fingers starts its pinch afresh.
  void ForgetPinchSpread() { accumulatedPinchDeltaMag = 0; }
  /// One step of a pinch or of the wheel: the fingers' spread in pixels, their midpoint and
  /// angle, in radians.
  void DragImageZoom(Script_StudioImageControl& imageControl, Vec2 sizeDelta, float magnitude,
                     Vec2 midPoint, float rotation);

  // The blinds, which hide what lies outside the photo

  void UpdateBlinds();
  void HideBlinds();
  /// The performance's crop blinds, in a translucent grey while its framing is panned.
  void ShowPerformanceCropBlindsForPan();
  void SetBlindColor(Color color);
  /// The blinds above, below, to the left and to the right of the photo.
  std::array<engine::Object*, 4> GetBlinds() const {
    return {topBlindGeom.Get(), bottomBlindGeom.Get(), leftBlindGeom.Get(), rightBlindGeom.Get()};
  }

  // Between the canvas and the scene

  /// The camera through which the scene's photo is drawn; null without a scene.
  engine::Ref<render::Camera> GetCurrentHeadSceneMainCamera() const;
  /// Moves an object that shows in front of the canvas's camera to the same place in front of the
  /// scene's camera, where the scene's renders see it: a caption that joins an export. It keeps
  /// its placement relative to the camera, and its distances and scale follow the ratio of the two
  /// cameras' sizes. It then lies among the objects that the canvas lends the scene.
  void TransformMainCamToHeadsceneCam(engine::Object& object);
  /// The way back, under `parent`, where the canvas shows it again.
  void TransformHeadsceneCamToMainCam(engine::Object& object, engine::Object& parent);

  /// The drag that tunes the current head's mouth light.
  void OnDragMouthLight(const ui::PointerEvent& event);
  void EndDragMouthLight();

  studio::Framing Baseline() const {
    return {_baselineheadsceneCameraTargetPos, _baselineheadsceneCameraTargetSize};
  }
  /// Where the main camera is now.
  studio::Framing CurrentFraming() const;
  studio::Framing Target() const {
    return {_headsceneBaseCameraTargetPos, _headsceneBaseCameraTargetSize};
  }

  /// The main camera is on its way to `Target()`.
  bool IsCameraAnimating() const { return _cameraIsAnimating; }
  /// The main camera stays where it is.
  void StopCameraAnimation() { _cameraIsAnimating = false; }
  /// The control that drags and zooms the photo.
  const engine::Ref<Script_StudioImageControl>& GetImageControl() const { return _imageControl; }

 protected:
  void Build();

 private:
  void BuildBlinds();
  /// A pinch over a performance: its own zoom, or the end of its lock to the performer.
  void PinchPerformance(Vec3 delta);
  /// Moves the three cameras and makes it the baseline.
  void PlaceCameras(const studio::Framing& framing, std::optional<Quat> rotation = {});
  void AfterFramingChanged();
  float MainCameraSize() const;
  /// How low the photo may reach on the screen, in UI world units, where a bar lies over it.
  std::optional<float> PhotoFloor() const;

  bool _cameraIsAnimating = false;
  Vec3 _headsceneBaseCameraTargetPos{0, 0, 0};
  float _headsceneBaseCameraTargetSize = 1;
  Vec3 _baselineheadsceneCameraTargetPos{0, 0, 0};
  float _baselineheadsceneCameraTargetSize = 1;
  engine::Ref<Script_StudioImageControl> _imageControl;
  Vec2 _previousMultiTouchMidpoint{0, 0};
  float _previousMultiTouchAngle = 0;
  Vec3 _accumulatedPinchDeltaPos{0, 0, 0};

  float CameraMaxSize = 4;
  float CameraMinSize = 0.05f;
  float accumulatedPinchDeltaMag = 0;
  engine::Ref<engine::Object> topBlindGeom, bottomBlindGeom, leftBlindGeom, rightBlindGeom;
};
