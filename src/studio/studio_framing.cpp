#include "studio/studio_framing.h"

#include <algorithm>
#include <cmath>

#include "animation/capture/performance_mode.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/kit/widgets.h"
#include "gallery/like_and_follow.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "studio/face_registration.h"
#include "studio/mashups.h"
#include "studio/studio_captions.h"
#include "studio/studio_faces.h"
#include "studio/studio_spaces.h"

using namespace kit;

namespace studio {

namespace {

constexpr float SettledSquared = 0.001f;
constexpr float SettledSize = 0.001f;

}  // namespace

Framing StepFraming(const Framing& from, const Framing& to, float cappedDt) {
  const float t = std::clamp(FramingRate * cappedDt, 0.0f, 1.0f);
  return {glm::mix(from.position, to.position, t), glm::mix(from.size, to.size, t)};
}

bool HasSettled(const Framing& now, const Framing& target) {
  const Vec3 away = now.position - target.position;
  return glm::dot(away, away) < SettledSquared && std::abs(now.size - target.size) < SettledSize;
}

float PinchedSize(float size, float pixels, float minSize, float maxSize) {
  if (!std::isfinite(pixels)) return size;
  return std::clamp(size * (1 - ZoomPerPixel * pixels), minSize, maxSize);
}

Vec3 ClampToPhoto(Vec3 position, float imageAspect) {
  const float halfWidth = 1 / std::max(imageAspect, 1e-3f);
  return {std::clamp(position.x, -halfWidth, halfWidth), std::clamp(position.y, -1.0f, 1.0f),
          position.z};
}

PhotoOnScreen PhotoRect(const Framing& camera, float imageAspect, float mainSize) {
  const SpaceCameras cameras{
      .scenePosition = Vec2(camera.position), .sceneSize = camera.size, .mainSize = mainSize};
  const float halfWidth = 1 / std::max(imageAspect, 1e-3f);
  // Head-space x grows to the left, so the photo's left edge on screen is its +x edge.
  const Vec2 a = Vec2(HeadToUIPoint(cameras, {halfWidth, 1, 0}));
  const Vec2 b = Vec2(HeadToUIPoint(cameras, {-halfWidth, -1, 0}));
  return {glm::min(a, b), glm::max(a, b)};
}

Framing FitPhotoBetween(const Framing& camera, float imageAspect, float mainSize, float bottom,
                        float top) {
  const PhotoOnScreen photo = PhotoRect(camera, imageAspect, mainSize);
  // A larger camera shrinks the photo towards the screen's centre.
  const float shrink = std::max((photo.max.y - photo.min.y) / std::max(top - bottom, 1.0f), 1.0f);
  Framing fitted = camera;
  fitted.size *= shrink;
  const float low = photo.min.y / shrink, high = photo.max.y / shrink;
  const float rise = low < bottom ? bottom - low : high > top ? top - high : 0;
  // The photo goes up as the camera goes down.
  fitted.position.y -= rise * fitted.size / mainSize;
  return fitted;
}

Framing RaisedAbove(const Framing& framing, float floor, float imageAspect, float mainSize) {
  const PhotoOnScreen shown = PhotoRect(framing, imageAspect, mainSize);
  const float top = shown.max.y;
  if (shown.min.y >= floor || top <= floor) return framing;
  Framing raised{framing.position, framing.size * (top - shown.min.y) / (top - floor)};
  // The photo's place on the screen follows the camera's in proportion.
  const float at = PhotoRect(raised, imageAspect, mainSize).max.y;
  const Framing moved{raised.position + Vec3(0, 1, 0), raised.size};
  const float perUnit = PhotoRect(moved, imageAspect, mainSize).max.y - at;
  raised.position.y += (top - at) / perUnit;
  return raised;
}

}  // namespace studio

namespace {

/// How far the blinds reach past the screen's edges, in canvas units, so that no seam shows.
constexpr float BlindOverlap = 8;
/// A gap narrower than this, in canvas units, is the photo's own edge and needs no blind.
constexpr float MinBlindSize = 0.5f;
/// What a pinch's fingers turn, in degrees a radian.
constexpr float DegreesPerRadian = 57.29578f;
constexpr float PixelsPerWheelNotch = 10;
/// The user's own zoom of a performance's framing, as a share of the framing.
constexpr float MinPerformanceZoom = 0.05f;
constexpr float MaxPerformanceZoom = 10;
constexpr float PinchToUnlockPixels = 90;
/// The crop blinds while a performance's framing is panned.
constexpr Color PanCropBlindColor{65 / 255.0f, 65 / 255.0f, 65 / 255.0f, 128 / 255.0f};
constexpr float WheelSpreadX = 120;
/// A drag's pixels, into the mouth's light and its gloss.
constexpr float MouthLightPerPixel = 0.01f;
constexpr float MouthGlossPerPixel = 0.0005f;

/// The states in which the photo of the open scene shows and takes gestures.
bool ShowsPhoto(UIStates state) {
  switch (state) {
    case UIStates::PresentHeads:
    case UIStates::EditText:
    case UIStates::FindHead:
    case UIStates::Registration:
    case UIStates::Mask:
    case UIStates::Pose:
    case UIStates::AvatarCropping:
    case UIStates::Performance:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The control over the photo

void Script_StudioImageControl::Start() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.dragsAtOnce = true;
  trigger.onDrag.Add([this](const ui::PointerEvent& event) { OnDrag(event); });
  trigger.onDown.Add([this](const ui::PointerEvent& event) { OnClickDown(event); });
  trigger.onUp.Add([this](const ui::PointerEvent& event) { OnClickUp(event); });
  trigger.onScroll.Add([this](const ui::PointerEvent& event) { MouseScroll(event); });
}

void Script_StudioImageControl::Update() {
  singleClickTimer = std::min(0.0f, singleClickTimer + engine::Time::Delta());
  if (engine::Input::Current().TouchCount() != 0) return;
  _isMultitouch = false;
  // A zoom of the performance that the fingers have let go of no longer locks the framing.
  if (inputManager) inputManager->Facet<PerformanceMode>().EndTouchAdjusting();
}

void Script_StudioImageControl::OnDrag(const ui::PointerEvent& event) {
  if (!inputManager || inputManager->Facet<ButtonDispatch>().Tutorial().isTutorialInProgress)
    return;
  isDragging = true;
  const std::span<const engine::Touch> touches = engine::Input::Current().Touches();
  if (touches.size() > 1) {
    const Vec2 v = touches[1].position - touches[0].position;
    const Vec2 midpoint = (touches[0].position + touches[1].position) / 2.0f;
    const float angle = std::atan2(v.y, v.x);
    if (!_isMultitouch) {
      inputManager->BeginMultitouch(midpoint, angle);
    } else {
      const Vec2 size = ui::RectTransform::Of(Owner()).Size();
      const float change = glm::length(v) - glm::length(_twoFingerDelta);
      inputManager->DragImageZoom(*this, {change, change * size.y / std::max(size.x, 1.0f)}, change,
                                  midpoint, angle);
    }
    _twoFingerDelta = v;
    _isMultitouch = true;
    return;
  }
  // A pinch that loses a finger pans only once both have lifted.
  if (!_isMultitouch) inputManager->DragImage(*this, event);
}

void Script_StudioImageControl::OnClickDown(const ui::PointerEvent& event) {
  if (!inputManager || inputManager->Facet<ButtonDispatch>().Tutorial().isTutorialInProgress)
    return;
  singleClickTimer = -DoubleTapGuardSeconds;
  isDragging = false;
  inputManager->Facet<FaceRegistration>().ClickScreen(event);
  StudioCaptions& captions = inputManager->Facet<StudioCaptions>();
  if (inputManager->GetUIState() == UIStates::EditText) captions.ClickScreen(event);
  if (engine::Input::Current().TouchCount() > 1) captions.MultiClickScreen(event);
}

void Script_StudioImageControl::OnClickUp(const ui::PointerEvent& event) {
  if (!inputManager || inputManager->Facet<ButtonDispatch>().Tutorial().isTutorialInProgress)
    return;
  // A tap: a single touch or the mouse, which neither dragged nor, outside a performance, pinched.
  const bool tap = engine::Input::Current().TouchCount() <= 1 && !isDragging &&
                   (!_isMultitouch || inputManager->GetUIState() == UIStates::Performance);
  if (tap) inputManager->Facet<PerformanceMode>().ToggleFullscreen(event.position);
  // A quick tap that hit no new landmark handle clears the selected one.
  FaceRegistration& registration = inputManager->Facet<FaceRegistration>();
  if (singleClickTimer < 0 && !registration.PressSelectedAnotherHandle()) {
    registration.ClearSTASMHandleIndex();
  }
  if (inputManager->GetUIState() == UIStates::EditText && !isDragging) {
    inputManager->Facet<StudioCaptions>().ClearDrag();
  }
  if (!_isMultitouch) isDragging = false;
}

void Script_StudioImageControl::MouseScroll(const ui::PointerEvent& event) {
  if (!inputManager) return;
  // Each notch that sizes a caption is a pinch of its own.
  const StudioCaptions& captions = inputManager->Facet<StudioCaptions>();
  if (Script_TextBoxMover* selected = captions.GetSelectedText();
      selected && inputManager->GetUIState() == UIStates::EditText) {
    selected->resizer->OnClickDown();
  }
  const float w = event.scroll.y;
  inputManager->DragImageZoom(*this, {WheelSpreadX * w, PixelsPerWheelNotch * w},
                              PixelsPerWheelNotch * w, {0, 0}, 0);
}

// Building

void StudioFraming::Build() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  const Node control = Box("StudioImage")
                           .Background(Theme::Clear)
                           .Stretch()
                           .Hidden()
                           .In(frame.Layer(ScreenLayer::Stage))
                           .With<Script_StudioImageControl>();
  control.Bind(_imageControl);
  _imageControl->inputManager = engine::Ref<StudioFraming>(this);
  BuildBlinds();

  Facet<FrameLoop>().EachFrame(FrameStep::Framing, [this] {
    const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
    // The face holds still under a finger that drags one of its dots, and moves on after.
    const PuppetControls* dots = Facet<PoseScreen>().GetPuppetControls();
    if (GetUIState() == UIStates::Pose && dots && dots->IsDraggingHandle()) return;
    if (_cameraIsAnimating && scene && scene->GetSceneCamera()) {
      AnimateZoomStudioImage(_headsceneBaseCameraTargetPos, _headsceneBaseCameraTargetSize);
    }
  });
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, [this] {
    const bool shows = ShowsPhoto(GetUIState()) && Facet<OpenScene>().GetCurrentHeadScene();
    _imageControl->Owner().SetActive(shows);
    if (shows) {
      UpdateBlinds();
    } else {
      HideBlinds();
    }
  });
}

void StudioFraming::BuildBlinds() {
  engine::Object& stage = Facet<ScreenFrame>().Layer(ScreenLayer::Stage);
  const auto blind = [&stage](std::string name, engine::Ref<engine::Object>& geom) {
    Shape(std::move(name), Theme::Ground).Pin(ui::Align::Center).Hidden().In(stage).Bind(geom);
  };
  blind("TopBlindGeom", topBlindGeom);
  blind("BottomBlindGeom", bottomBlindGeom);
  blind("LeftBlindGeom", leftBlindGeom);
  blind("RightBlindGeom", rightBlindGeom);
}

// Eased moves

void StudioFraming::ReCenterStudioImage(bool adjustForKeyboard) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  if (GetUIState() != UIStates::Registration && GetUIState() != UIStates::Pose) {
    Vec3 position = open.GetCameraInitialPos();
    float size = open.GetCameraInitialOrthoSize();
    if (adjustForKeyboard) {
      position += Vec3(0, -0.4f, 0);
      size *= 1.2f;
    } else if (GetUIState() == UIStates::AvatarCropping) {
      const float screenAspect = static_cast<float>(engine::Screen::Height()) /
                                 static_cast<float>(std::max(engine::Screen::Width(), 1));
      size = 2 * size * (open.GetPhotoHeightOverWidth() > screenAspect ? screenAspect : 1.0f);
    }
    // Over the mashup bar, a photo that is not much wider than the screen moves up and out a
    // little, so that the bar hides less of it.
    constexpr float MashupWideImage = 1.15f;
    const float screenAspect = static_cast<float>(engine::Screen::Width()) /
                               static_cast<float>(std::max(engine::Screen::Height(), 1));
    if (!adjustForKeyboard && Facet<Mashups>().GetMashupPending() &&
        open.GetCurrentImageAspect() / screenAspect < MashupWideImage) {
      position = open.GetCameraInitialPos() + Vec3(0, -0.1f, 0);
      size = open.GetCameraInitialOrthoSize() * 1.05f;
    }
    // The bar and the top bar hide nothing of the photo, nor of the captions on it.
    if (!adjustForKeyboard && Facet<Mashups>().GetMashupPending()) {
      const float scale = ScreenFrame::GetMainCanvasScale();
      const float half = static_cast<float>(engine::Screen::Height()) / 2;
      const studio::Framing fitted = studio::FitPhotoBetween(
          {position, size}, open.GetPhotoHeightOverWidth(), MainCameraSize(),
          Mashups::BarHeight * scale - half, half - Theme::BarHeight * scale);
      position = fitted.position;
      size = fitted.size;
    }
    if (const std::optional<float> floor = PhotoFloor(); floor && !adjustForKeyboard) {
      const studio::Framing raised = studio::RaisedAbove(
          {position, size}, *floor, open.GetPhotoHeightOverWidth(), MainCameraSize());
      position = raised.position;
      size = raised.size;
    }
    _headsceneBaseCameraTargetPos = position;
    _headsceneBaseCameraTargetSize = size;
    _cameraIsAnimating = true;
  }
  UpdateBlinds();
  Facet<StudioCaptions>().UpdateTextPositions();
  const Quat facing = glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0));
  for (const auto& camera : {scene->GetSceneCamera(), scene->GetBlendCamera()}) {
    if (camera) camera->Owner().SetRotation(facing);
  }
}

std::optional<float> StudioFraming::PhotoFloor() const {
  const float gap = Theme::Gap * ScreenFrame::GetMainCanvasScale();
  // Over another user's scene, the bar of likes and follows keeps clear of the photo and its
  // captions.
  if (Facet<LikeAndFollow>().WantsSceneBar()) return Facet<LikeAndFollow>().SceneBarTop() + gap;
  // On the caption screen, so does the caption track, where each caption's bar lies and rises.
  if (GetUIState() == UIStates::EditText) {
    engine::Object& track = Facet<StudioCaptions>().CaptionTrack();
    const float rise = Script_TextBoxMover::RaisedHighlight * ScreenFrame::GetMainCanvasScale();
    return ui::RectTransform::Of(track).WorldCorners()[1].y + rise + gap;
  }
  return std::nullopt;
}

void StudioFraming::ReCenterStudioImageImmediate() {
  const OpenScene& open = Facet<OpenScene>();
  _headsceneBaseCameraTargetPos = open.GetCameraInitialPos();
  _headsceneBaseCameraTargetSize = open.GetCameraInitialOrthoSize();
}

void StudioFraming::SetCameraSizeAndPos(Vec3 pos, float size) {
  _headsceneBaseCameraTargetPos = pos;
  _headsceneBaseCameraTargetSize = size;
  _cameraIsAnimating = true;
}

void StudioFraming::AnimateZoomStudioImage(Vec3 center, float size) {
  const studio::Framing step = studio::StepFraming(CurrentFraming(), {center, size}, GetCappedDT());
  SetCurrentCameraPosAndSize(step.position, step.size);
  _baselineheadsceneCameraTargetPos = center;
  _baselineheadsceneCameraTargetSize = size;
  if (studio::HasSettled(step, {center, size})) _cameraIsAnimating = false;
}

// At once

void StudioFraming::ZoomStudioImage(Vec3 center, float size) {
  PlaceCameras({center, size}, Facet<OpenScene>().GetHeadSceneCameraRotation());
}

void StudioFraming::SetCurrentCameraPosAndSize(Vec3 pos, float size) {
  PlaceCameras({pos, size});
  if (GetUIState() == UIStates::Registration) Facet<FaceRegistration>().PlaceSTASMHandles();
}

void StudioFraming::PlaceCameras(const studio::Framing& framing, std::optional<Quat> rotation) {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  for (const auto& camera : {scene->GetSceneCamera(), scene->GetBlendCamera()}) {
    if (!camera) continue;
    camera->Owner().SetPosition(framing.position);
    if (rotation) camera->Owner().SetRotation(*rotation);
    camera->orthographicSize = framing.size;
  }
  _baselineheadsceneCameraTargetPos = framing.position;
  _baselineheadsceneCameraTargetSize = framing.size;
  AfterFramingChanged();
}

void StudioFraming::AfterFramingChanged() {
  UpdateBlinds();
  Facet<StudioCaptions>().UpdateTextPositions();
}

studio::Framing StudioFraming::CurrentFraming() const {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return Baseline();
  const render::Camera& camera = *scene->GetSceneCamera();
  return {camera.Owner().Position(), camera.orthographicSize};
}

float StudioFraming::MainCameraSize() const {
  return Facet<ScreenFrame>().GetMainCamera().orthographicSize;
}

// Gestures

void StudioFraming::DragImage(Script_StudioImageControl& imageControl,
                              const ui::PointerEvent& event) {
  const PerformanceMode& performance = Facet<PerformanceMode>();
  if (GetUIState() == UIStates::Performance && performance.IsPerformanceFrameLocked()) return;
  if (!Facet<OpenScene>().GetCurrentHeadScene()) return;
  imageControl.isDragging = true;
  Facet<ButtonDispatch>().BeginDrag();
  switch (GetUIState()) {
    case UIStates::EditText:
      Facet<StudioCaptions>().DragText(event);
      break;
    case UIStates::Pose:
      break;
    case UIStates::Registration:
      Facet<FaceRegistration>().DragRegistration(event);
      break;
    default:
      PanImage(event.delta);
      break;
  }
  AfterFramingChanged();
}

void StudioFraming::PanImage(Vec2 pixels) {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera() || !scene->GetBlendCamera()) {
    return;
  }
  const float r = scene->GetSceneCamera()->orthographicSize / MainCameraSize();
  // The scene's x grows to the left, as the screen's grows to the right: a drag carries the photo.
  Vec3 d{pixels.x * r, -pixels.y * r, 0};
  PerformanceMode& performance = Facet<PerformanceMode>();
  if (GetUIState() == UIStates::Performance && !performance.IsPerformanceFrameLocked()) {
    // The performance's framing follows the performer, and the pan shifts where it looks.
    if (performance.IsRecordingPerformance()) d *= Facet<OpenScene>().GetCameraInitialOrthoSize();
    performance.ShiftPerformanceFraming(d);
    if (!performance.IsRecordingPerformance()) ShowPerformanceCropBlindsForPan();
    _baselineheadsceneCameraTargetPos = scene->GetSceneCamera()->Owner().Position();
    return;
  }
  const Vec3 moved = _baselineheadsceneCameraTargetPos + d;
  PlaceCameras({studio::ClampToPhoto(moved, Facet<OpenScene>().GetPhotoHeightOverWidth()),
                _baselineheadsceneCameraTargetSize});
}

void StudioFraming::ShowPerformanceCropBlindsForPan() {
  PerformanceMode& performance = Facet<PerformanceMode>();
  performance.LockCropBlindPositions();
  performance.SetCropBlindColor(PanCropBlindColor);
}

void StudioFraming::BeginMultitouch(Vec2 midPoint, float initialAngle) {
  _previousMultiTouchMidpoint = midPoint;
  _previousMultiTouchAngle = initialAngle;
  accumulatedPinchDeltaMag = 0;
  _accumulatedPinchDeltaPos = {0, 0, 0};
}

void StudioFraming::DragImageZoom(Script_StudioImageControl& imageControl, Vec2 sizeDelta,
                                  float magnitude, Vec2 midPoint, float rotation) {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return;
  PerformanceMode& performance = Facet<PerformanceMode>();
  if (performance.IsRecordingPerformance()) return;
  imageControl.isDragging = true;
  Facet<ButtonDispatch>().BeginDrag();
  const Vec3 delta{midPoint.x - _previousMultiTouchMidpoint.x,
                   -(midPoint.y - _previousMultiTouchMidpoint.y), 0};
  const float previousAngle = _previousMultiTouchAngle;
  _previousMultiTouchMidpoint = midPoint;
  _previousMultiTouchAngle = rotation;
  accumulatedPinchDeltaMag += magnitude;
  _accumulatedPinchDeltaPos += delta;
  if (GetUIState() == UIStates::Performance) return PinchPerformance(delta);
  const float turn = -DegreesPerRadian * (rotation - previousAngle);
  // On the caption screen the fingers size, move and turn the selected caption instead.
  StudioCaptions& captions = Facet<StudioCaptions>();
  Script_TextBoxMover* selected = captions.GetSelectedText();
  if (GetUIState() == UIStates::EditText && selected) {
    captions.DropPendingTextInput();
    // Nor does the photo take them up later.
    accumulatedPinchDeltaMag = 0;
    _accumulatedPinchDeltaPos = {0, 0, 0};
    return selected->ZoomDrag(sizeDelta, delta, turn);
  }

  const float size = studio::PinchedSize(_baselineheadsceneCameraTargetSize,
                                         accumulatedPinchDeltaMag, CameraMinSize, CameraMaxSize);
  accumulatedPinchDeltaMag = 0;
  const Vec3 moved =
      _baselineheadsceneCameraTargetPos + _accumulatedPinchDeltaPos * (size / MainCameraSize());
  _accumulatedPinchDeltaPos = {0, 0, 0};
  PlaceCameras({studio::ClampToPhoto(moved, Facet<OpenScene>().GetPhotoHeightOverWidth()), size});

  // A head that is placed by hand turns with the fingers.
  if (GetUIState() == UIStates::FindHead) {
    render::Camera& sceneCamera = *scene->GetSceneCamera();
    const Quat turned =
        sceneCamera.Owner().Rotation() * glm::angleAxis(glm::radians(turn), Vec3(0, 0, 1));
    for (const auto& camera : {scene->GetSceneCamera(), scene->GetBlendCamera()}) {
      if (camera) camera->Owner().SetRotation(turned);
    }
  }
  if (GetUIState() == UIStates::Registration) Facet<FaceRegistration>().PlaceSTASMHandles();
}

void StudioFraming::PinchPerformance(Vec3 delta) {
  PerformanceMode& performance = Facet<PerformanceMode>();
  if (!performance.IsPerformanceFrameLocked()) {
    const render::Camera& camera = *Facet<OpenScene>().GetCurrentHeadScene()->GetSceneCamera();
    performance.PinchPerformanceFraming(1 - studio::ZoomPerPixel * accumulatedPinchDeltaMag,
                                        MinPerformanceZoom, MaxPerformanceZoom,
                                        delta * (camera.orthographicSize / MainCameraSize()));
    accumulatedPinchDeltaMag = 0;
    return;
  }
  // A pinch that zooms in, or a wide enough one, frees the framing from the performer.
  if (_baselineheadsceneCameraTargetSize < Facet<OpenScene>().GetCameraInitialOrthoSize() ||
      accumulatedPinchDeltaMag >= PinchToUnlockPixels) {
    performance.LockPerformanceFrame(false);
  }
}

// The blinds

void StudioFraming::UpdateBlinds() {
  const OpenScene& open = Facet<OpenScene>();
  const HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return HideBlinds();
  const float canvasScale = ScreenFrame::GetMainCanvasScale();
  const studio::PhotoOnScreen photo =
      studio::PhotoRect(CurrentFraming(), open.GetPhotoHeightOverWidth(), MainCameraSize());
  const Vec2 min = photo.min / canvasScale, max = photo.max / canvasScale;
  const Vec2 half = Facet<ScreenFrame>().GetCanvasWidthHeight() / 2.0f;

  // Each blind spans from an edge of the photo to the screen's edge, and shows only where the
  // photo leaves a gap there. It reaches a little past the screen, so that no seam shows.
  const auto place = [](engine::Object& blind, Vec2 from, Vec2 to, Vec2 outwards) {
    const Vec2 size = glm::max(to - from, Vec2(0));
    const bool shows = size.x >= MinBlindSize && size.y >= MinBlindSize;
    blind.SetActive(shows);
    if (!shows) return;
    const Vec2 grown = size + glm::abs(outwards) * BlindOverlap;
    ui::RectTransform& rect = ui::RectTransform::Of(blind);
    rect.SetSizeDelta(grown);
    rect.SetAnchoredPosition(from + size / 2.0f + outwards * (BlindOverlap / 2));
  };
  const Vec2 low{std::max(min.x, -half.x), std::max(min.y, -half.y)};
  const Vec2 high{std::min(max.x, half.x), std::min(max.y, half.y)};
  place(*topBlindGeom, {-half.x, high.y}, {half.x, half.y}, {0, 1});
  place(*bottomBlindGeom, {-half.x, -half.y}, {half.x, low.y}, {0, -1});
  place(*leftBlindGeom, {-half.x, low.y}, {low.x, high.y}, {-1, 0});
  place(*rightBlindGeom, {high.x, low.y}, {half.x, high.y}, {1, 0});
}

void StudioFraming::HideBlinds() {
  for (const auto* blind : {&topBlindGeom, &bottomBlindGeom, &leftBlindGeom, &rightBlindGeom}) {
    if (*blind) (*blind)->SetActive(false);
  }
}

void StudioFraming::SetBlindColor(Color color) {
  for (const auto* blind : {&topBlindGeom, &bottomBlindGeom, &leftBlindGeom, &rightBlindGeom}) {
    if (*blind) (*blind)->Require<ui::Image>().color = color;
  }
}

// Between the canvas and the scene

namespace {

/// Puts `object` where it stands to `to` as it stood to `from`, at the scale of `to`.
void CarryBetweenCameras(engine::Object& object, const render::Camera& from,
                         const render::Camera& to) {
  const float k = to.orthographicSize / from.orthographicSize;
  const engine::Object& a = from.Owner();
  const engine::Object& b = to.Owner();
  const Quat turn = b.Rotation() * glm::inverse(a.Rotation());
  const Vec3 seen = glm::inverse(a.Rotation()) * (object.Position() - a.Position());
  object.SetPosition(b.Position() + b.Rotation() * (k * seen));
  object.SetRotation(turn * object.Rotation());
  object.SetLocalScale(object.LocalScale() * k);
}

}  // namespace

engine::Ref<render::Camera> StudioFraming::GetCurrentHeadSceneMainCamera() const {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  return scene ? scene->GetBlendCamera() : nullptr;
}

void StudioFraming::TransformMainCamToHeadsceneCam(engine::Object& object) {
  const auto camera = GetCurrentHeadSceneMainCamera();
  if (!camera) return;
  CarryBetweenCameras(object, Facet<ScreenFrame>().GetMainCamera(), *camera);
  object.SetParent(Facet<StudioFaces>().GetFaceCanvas(), engine::Keep::WorldPlacement);
}

void StudioFraming::TransformHeadsceneCamToMainCam(engine::Object& object, engine::Object& parent) {
  object.SetParent(&parent, engine::Keep::WorldPlacement);
  if (const auto camera = GetCurrentHeadSceneMainCamera()) {
    CarryBetweenCameras(object, *camera, Facet<ScreenFrame>().GetMainCamera());
  }
}

// The mouth light

void StudioFraming::OnDragMouthLight(const ui::PointerEvent& event) {
  // Without a head there is nothing to light.
  Character* head = Facet<OpenScene>().GetCurrentChar();
  if (!head) return;
  head->AdjustLightParams(event.delta.y * MouthLightPerPixel, event.delta.x * MouthGlossPerPixel);
  head->WriteMaterialParams();
}

void StudioFraming::EndDragMouthLight() {
  if (Character* head = Facet<OpenScene>().GetCurrentChar()) head->AdvancedTuning = false;
}
