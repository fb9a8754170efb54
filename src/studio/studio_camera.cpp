/*
 * Runs the photo screen: a live camera picture, landmark handles and an optional live head over
 * it, and the step from a captured photo to a new scene. Script_PhotoQuad owns the cameras and is
 * waiting for a first picture, running (`Initialized`) or `failed`; StudioCamera polls those flags
 * to learn how a start ended. GoPhoto leads through access, StartPreview and WaitForCameraTexture
 * to ShowCameraScreen, and TakePhoto through DoTakePhoto to MakeSceneFromCapture. Between these
 * steps frames pass, so the preview's callbacks check again that the facet exists and that the
 * screen is still Photo. EndPhoto undoes what the screen has set up.
 */
#include "studio/studio_camera.h"

#include <algorithm>
#include <cmath>

#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/haptic.h"
#include "app/kit/notices.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "core/image_tools.h"
#include "core/lambda_delay.h"
#include "core/native_share.h"
#include "core/perf.h"
#include "head/facetrack.h"
#include "head/head_hooks.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "scene/sharing/saving_and_posting.h"
#include "studio/head_placement.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"

using namespace kit;

namespace {

// Also used in Build to bring the flip button level with the middle of the shutter.
constexpr float ShutterSize = 152;
constexpr float HandleSize = 12;
/// A camera that has given no picture in this time counts as none.
constexpr float FirstFrameSeconds = 10;

}  // namespace

// The preview

bool Script_PhotoQuad::Initialize() {
  _cameras = findCameras();
  cameraDeviceCount = static_cast<int>(_cameras.size());
  _current = 0;
  // Marks this as a first start: ShowPreview then asks for the photo's size, and StartFailed has
  // no earlier camera to go back to.
  _switchedFrom.reset();
  // True says that a camera has started, not that a picture has come; `Initialized` or `failed`
  // tells that later.
  return !_cameras.empty() && StartCurrent();
}

// Requests the preview's size and returns the factor from preview to photo. The photo's own size
// is requested in ShowPreview, once the real size of the preview is known.
float Script_PhotoQuad::SetUpCameraResolutions() {
  media::Camera& camera = *_cameras.at(_current);
  const CameraResolutions chosen = ChooseCameraResolutions(
      camera.PhotoResolution(), {Perf::GetCameraPreviewLimitX(), Perf::GetCameraPreviewLimitY()},
      {Perf::GetCameraLimitX(), Perf::GetCameraLimitY()});
  camera.RequestPreviewResolution(chosen.preview);
  return chosen.photoScale;
}

Script_PhotoQuad::CameraResolutions Script_PhotoQuad::ChooseCameraResolutions(IVec2 photo,
                                                                              IVec2 previewLimit,
                                                                              IVec2 photoLimit) {
  // A camera that reports a zero size counts as 1 x 1, which keeps the divisions below defined.
  const Vec2 full = glm::max(Vec2(photo), Vec2(1));
  // The smaller ratio makes the preview fit both limits. A photo of 4000 x 3000 with a preview
  // limit of 1280 x 720 gives min(0.32, 0.24) = 0.24, and so a preview of 960 x 720.
  const float a = std::min(previewLimit.x / full.x, previewLimit.y / full.y);
  // Halves to even, as the device's own rounding does.
  const Vec2 preview =
      glm::max(Vec2(std::nearbyint(a * full.x), std::nearbyint(a * full.y)), Vec2(1));
  // The scale is held by the limit and by the photo's own size. With that preview and a photo
  // limit of 2000 x 2000 it is min(2000 / 960, 2000 / 720), about 2.083, which stands for a photo
  // of 2000 x 1500.
  return {.preview = IVec2(preview),
          .photoScale = std::min(std::min(float(photoLimit.x), full.x) / preview.x,
                                 std::min(float(photoLimit.y), full.y) / preview.y)};
}

bool Script_PhotoQuad::StartCurrent() {
  // Both flags fall before the start, so that a poll cannot take the state of an earlier camera
  // for this one's.
  Initialized = failed = false;
  _photoScale = SetUpCameraResolutions();
  media::Camera& camera = *_cameras.at(_current);
  try {
    camera.Start();
  } catch (const std::exception& e) {
    // `failed` stays false here; the false result tells the caller. Initialize passes it on, and
    // NextCamera answers it with StartFailed.
    Log::Error("Exception thrown while initiating camera preview: {}", e.what());
    return false;
  }
  cameraFrontFacing = camera.IsFrontFacing();
  // A value in `_waitedFor` is what marks the wait for the first picture. Update counts it up, and
  // ShowPreview or StartFailed clears it.
  _waitedFor = 0;
  // A camera that has a picture at once is shown in the same frame. ShowPreview, and with it the
  // callback of a switch, may therefore run before this returns.
  Update();
  return true;
}

void Script_PhotoQuad::ShowPreview(Picture frame) {
  _waitedFor.reset();
  const IVec2 size = frame.Size();
  // Only the first start asks for the photo's size; a camera switched to keeps its own. The width
  // comes from the preview's height, as a phone's sensor lies across its screen.
  if (!_switchedFrom) {
    // The sides are crossed: a preview of 960 x 720 with a scale of 2.083 asks for a photo about
    // 1500 wide and 2000 high.
    _cameras[_current]->RequestPhotoResolution(
        {static_cast<int>(std::lround(_photoScale * size.y)),
         static_cast<int>(std::lround(_photoScale * size.x))});
  }
  _camTex = std::make_shared<render::Texture>(std::move(frame));
  _camTex->name = "CamTex";
  image->sprite = {.texture = _camTex};
  image->SetEnabled(true);
  SetImageScale();
  // Set after the texture and its scale are in place, and before the callback, which relies on it.
  Initialized = true;
  _switchedFrom.reset();
  // The callback is taken out before it is called, so it runs once, and may itself begin another
  // switch.
  if (auto switched = std::exchange(_switched, nullptr)) switched();
}

// Reached when a switch cannot start its camera or when the first picture takes too long. After a
// switch it tries the earlier camera once; without one, or when that fails to start, the quad
// counts as failed.
void Script_PhotoQuad::StartFailed() {
  _waitedFor.reset();
  Log::Error("The camera gave no picture");
  _cameras[_current]->Stop();
  // The preview never goes without a picture: the camera before takes over again.
  if (const std::optional<std::size_t> previous = std::exchange(_switchedFrom, std::nullopt)) {
    _current = *previous;
    // The callback of the switch stays in place and runs when the earlier camera shows its
    // picture. As `_switchedFrom` is already empty, a second failure ends below and the two
    // cameras cannot take turns for ever.
    if (StartCurrent()) return;
  }
  // Ends the polling in CameraHasStartedOrGone. The callback runs after a failure too, so that its
  // owner can find `Initialized` false and react.
  failed = true;
  if (auto switched = std::exchange(_switched, nullptr)) switched();
}

void Script_PhotoQuad::NextCamera(std::function<void()> switched) {
  // With a single camera nothing happens, and the callback is not called.
  if (cameraDeviceCount <= 1) return;
  const std::size_t previous = _current;
  // Has to come before `_switched` is stored below, because StopCamera drops the callback.
  StopCamera();
  image->SetEnabled(false);
  // Goes round: with three cameras the order is 0, 1, 2 and 0 again.
  _current = (_current + 1) % _cameras.size();
  _switchedFrom = previous;
  // Stored before the start, as a camera with a ready picture calls it from inside StartCurrent.
  _switched = std::move(switched);
  if (!StartCurrent()) StartFailed();
}

void Script_PhotoQuad::StopCamera() {
  _waitedFor.reset();
  // A switch that is cut short here never calls back.
  _switched = nullptr;
  Initialized = false;
  if (!_camTex) return;
  if (_current < _cameras.size()) _cameras[_current]->Stop();
  _camTex.reset();
  image->sprite = {};
}

Picture Script_PhotoQuad::TakePhoto() {
  // Throws rather than returning an empty picture; DoTakePhoto catches this together with a
  // failure of the capture.
  if (_current >= _cameras.size()) throw std::runtime_error("There is no camera");
  Picture photo = _cameras[_current]->Capture();
  Log::Info("Photo of {} x {}", photo.width, photo.height);
  return photo;
}

void Script_PhotoQuad::Update() {
  if (_waitedFor) {
    Picture first = _cameras[_current]->Preview();
    if (!first.IsEmpty()) return ShowPreview(std::move(first));
    *_waitedFor += engine::Time::UnscaledDelta();
    if (*_waitedFor > FirstFrameSeconds) StartFailed();
    return;
  }
  if (!Initialized || !_camTex) return;
  Picture frame = _cameras[_current]->Preview();
  // The quad is scaled again only when the frame's size changes. A frame of the same size is
  // compared with the last one and uploaded only when it differs.
  if (frame.Size() != _camTex->Pixels().Size()) {
    _camTex->SetPixels(std::move(frame));
    SetImageScale();
  } else if (frame != _camTex->Pixels()) {
    _camTex->SetPixels(std::move(frame));
  }
}

void Script_PhotoQuad::SetImageScale() {
  const Vec2 size = _camTex->Pixels().Size();
  ui::RectTransform& rect = ui::RectTransform::Of(image->Owner());
  engine::Object* stage = image->Owner().Parent();
  // The picture fills the width of its stage, and its height follows: 720 x 960 on a stage 360
  // wide becomes 360 x 480. A quad without a parent takes the picture's own width.
  const float width = stage ? ui::RectTransform::Of(*stage).Size().x : size.x;
  rect.SetSizeDelta({width, width * size.y / std::max(size.x, 1.0f)});
}

// The screen

void StudioCamera::Build() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  const Node quad = Photo("StudioPhotoQuad").Pin(ui::Align::Center).With<Script_PhotoQuad>();
  quad.Bind(_photoScript);
  quad.Bind(_photoScript->image);
  Box("CameraStage", {quad}).Hidden().Stretch().In(frame.Layer(ScreenLayer::Stage));
  // The handles and the live head become children of the quad, so they move with the picture and
  // can be placed relative to its centre.
  BuildHandles(quad);

  const Node shutter = RoundButton("Shutter", "photo_camera", ButtonStyle::Primary)
                           .Size(ShutterSize)
                           .OnClick([this] { TakePhoto(); });
  shutter.Pin(ui::Align::Bottom, {0, Theme::Wide});
  shutterButton = frame.AddShelf(shutter, {0, -2});
  const Node flip = Dispatched(RoundButton("FlipCamera", "flip_camera_android"));
  // The lift is half of the difference between the shutter's height and a touch target, so that a
  // button of that height sits level with the shutter's middle.
  flip.Pin(ui::Align::BottomRight,
           {-Theme::Wide, Theme::Wide + (ShutterSize - Theme::TouchTarget) / 2});
  flipCameraButton = frame.AddShelf(flip, {0, -2});

  // Runs while the screen is in the Photo state; until a camera has shown a picture, the check
  // returns at once.
  Facet<FrameLoop>().EachFrame(FrameStep::Screen, {UIStates::Photo},
                               [this] { CheckForFaceInPhoto(); });

  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("Photo", [this] { GoPhoto(); });
  dispatch.OnClick("FlipCamera", [this] { FlipCamera(); });
  dispatch.OnClickIn(UIStates::Photo, "BackButton", [this] {
    // The camera and the live head are taken down before the studio is left.
    EndPhoto(true);
    Facet<StudioFlow>().LeaveStudio();
  });
}

void StudioCamera::GoPhoto() {
  GetCameraAccess(false, [self = engine::Ref(this)](bool granted) {
    // A refusal ends here: the platform has said what the user can do about it.
    if (self && granted) self->GoPhoto2();
  });
}

// The completion gets the platform's answer. The first argument makes no difference.
void StudioCamera::GetCameraAccess(bool /*trueDepth*/, std::function<void(bool)> completion) {
  NativeShare::RequestCameraAuth(std::move(completion));
}

void StudioCamera::GoPhoto2() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  NewScene& add = Facet<NewScene>();
  Haptic::Prepare(Haptic::Type::Warning);
  // The state is set before the camera starts, because the waiting steps take any other state to
  // mean that the user has left.
  Facet<ScreenFrame>().SetUIState(UIStates::Photo);
  // The photo will become a new scene, so the open one goes now and leaves its memory to the
  // camera.
  add.CheckForHeadSceneDelete();
  frame.GetMainCamera().clear = render::Clear::ColorAndDepth;
  add.HideImportPanel();
  frame.HideAllTitlesAndGalleries();
  Facet<StudioCaptions>().HideAllText();
  frame.ShelvesOff();
  Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
  Facet<OpenScene>().GetClockPanel().SetActive(false);
  add.ShowBlackout(false);
  // One frame for the wait dialog to show, as the camera may take a while.
  QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
    if (self) self->StartPreview();
  });
}

void StudioCamera::StartPreview() {
  // The tracker exists only for the live head. Without it CheckForFaceInPhoto returns early, and
  // no handles are shown.
  if (Perf::GetShow3DCameraPreview()) {
    if (!_facetrack) _facetrack.emplace();
    HeadHooks::Current().loadFaceModel();
  }
  // Landmarks from an earlier visit must not be blended into the first ones of this visit.
  _smoother.Restart();
  // A camera that runs already only needs its screen.
  if (_photoScript->Initialized) return ShowCameraScreen();
  // The quad looks for the first frame as it updates, and draws nothing until then.
  _photoScript->image->SetEnabled(false);
  // The stage has to be active first, since the quad finds the first picture in its own updates.
  _photoScript->Owner().Parent()->SetActive(true);
  // False means no camera at all, or one that threw at its start. A camera that starts and then
  // stays silent is noticed by the wait that follows.
  if (!_photoScript->Initialize()) return NoCameraFound();
  WaitForCameraTexture();
}

void StudioCamera::WaitForCameraTexture() {
  // The first function ends the wait, and the second sorts out why it ended: the user left, the
  // camera failed, or a picture is there.
  QV::LambdaDelay::Until(
      [self = engine::Ref(this)] { return !self || self->CameraHasStartedOrGone(); },
      [self = engine::Ref(this)] {
        // The user may have gone meanwhile, and the camera with the screen.
        if (!self || self->GetUIState() != UIStates::Photo) return;
        if (!self->_photoScript->Initialized) return self->NoCameraFound();
        self->ShowCameraScreen();
      });
}

bool StudioCamera::CameraHasStartedOrGone() const {
  // A user who leaves the screen meanwhile takes the camera along.
  return GetUIState() != UIStates::Photo || !_photoScript || _photoScript->Initialized ||
         _photoScript->failed;
}

void StudioCamera::NoCameraFound() {
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  Facet<ScreenDialogs>().PopMessage("NoCamerasFound");
  EndPhoto(true);
  Facet<StudioFlow>().LeaveStudio();
}

void StudioCamera::ShowCameraScreen() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  Facet<InputBlock>().Timein();
  // StartPreview comes straight here when the camera is already running, without having shown the
  // stage that EndPhoto hid.
  _photoScript->Owner().Parent()->SetActive(true);
  Facet<ScreenFrame>().SetUIState(UIStates::Photo);
  Facet<HeadPlacement>().ShowHeadOutline(true);
  frame.ShelvesOff();
  frame.SetTitle("Take Photo");
  shutterButton->OffScreen(false);
  shutterButton->OnScreen(ButtonMoveRate);
  // A device with one camera gets no flip button, here or after a failed capture.
  if (_photoScript->cameraDeviceCount > 1) {
    flipCameraButton->OffScreen(false);
    flipCameraButton->OnScreen(ButtonMoveRate);
  }
  frame.GetBackButton().OnScreen(ButtonMoveRate);
  frame.ShowTopBar();
  // Needs a preview texture, as it reads the size of the picture; both ways into this method have
  // checked `Initialized`.
  SetupCameraPreview();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
}

void StudioCamera::SetupCameraPreview() {
  // Without the live head, a fixed outline shows the user where to place the face.
  if (!Perf::GetShow3DCameraPreview()) return Facet<HeadPlacement>().ShowHeadOutline(true);
  // Makes the method repeatable: after a switch the scene is built again for a picture whose size
  // may be different.
  DestroyPreviewScene();
  const IVec2 frame = _photoScript->GetPreviewTexture()->Pixels().Size();
  // Canvas units times the canvas scale give screen pixels, the unit of the render target below.
  const Vec2 shown =
      ui::RectTransform::Of(_photoScript->Owner()).Size() * ScreenFrame::GetMainCanvasScale();
  _facetrackPreviewInstance = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  _facetrackPreviewInstance->CreateForFacetrackPreview(frame.x, frame.y, shown.x, shown.y);

  // The scene's camera frames the whole screen, with the picture where the quad shows it: its
  // drawing, clear where there is no head, goes over the quad, centred as the quad is.
  const engine::Ref<render::Camera> camera = _facetrackPreviewInstance->GetSceneCamera();
  const IVec2 screen = engine::Screen::Size();
  camera->target = std::make_shared<render::RenderTexture>(screen);
  camera->clear = render::Clear::ColorAndDepth;
  // Zero alpha lets the camera picture show through wherever the head does not cover it.
  camera->background = {0, 0, 0, 0};
  _facetrackPreviewImage->sprite = {.texture = camera->target};
  // The division turns screen pixels back into canvas units: 1080 x 1920 at a canvas scale of 3
  // becomes 360 x 640, which covers the screen.
  ui::RectTransform::Of(_facetrackPreviewImage->Owner())
      .SetSizeDelta(Vec2(screen) / ScreenFrame::GetMainCanvasScale());
  _facetrackPreviewImage->Owner().SetActive(true);
  // Holds as long as the live head is shown; EndPhoto sets the main camera back to clearing colour
  // and depth.
  Facet<ScreenFrame>().GetMainCamera().clear = render::Clear::Nothing;
}

void StudioCamera::DestroyPreviewScene() {
  // The image lets go of the render target before the scene that draws into it is destroyed. This
  // part also runs when there is no scene, so the method can be called at any time after Build.
  _facetrackPreviewImage->Owner().SetActive(false);
  _facetrackPreviewImage->sprite = {};
  if (!_facetrackPreviewInstance) return;
  _facetrackPreviewInstance->DestroyResources();
  _facetrackPreviewInstance->Owner().Destroy();
  _facetrackPreviewInstance = nullptr;
}

void StudioCamera::FlipCamera() {
  if (_facetrackPreviewInstance) _facetrackPreviewInstance->HidePreviewCharacter();
  HideHandles();
  // The other camera sees a different picture, so positions found in the old one say nothing about
  // it.
  _smoother.Restart();
  flipCameraButton->OffScreen(true);
  if (_photoScript->cameraDeviceCount <= 1) return;
  // The scene's memory goes back before another camera takes its share.
  HeadScene::CleanupAsync([self = engine::Ref(this)] {
    // The cleanup takes time, and a user who has left by then must not have a camera started
    // behind the next screen.
    if (!self || self->GetUIState() != UIStates::Photo) return;
    self->_photoScript->NextCamera([self] {
      if (self) self->WaitAndSetupCameraPreview();
    });
  });
}

void StudioCamera::WaitAndSetupCameraPreview() {
  // By the time of the callback the switch has normally been decided, so the wait ends at its
  // first check. It covers the earlier camera taking over as well as the new one.
  QV::LambdaDelay::Until(
      [self = engine::Ref(this)] { return !self || self->CameraHasStartedOrGone(); },
      [self = engine::Ref(this)] {
        if (!self || self->GetUIState() != UIStates::Photo) return;
        if (!self->_photoScript->Initialized) return self->NoCameraFound();
        // The head scene is rebuilt before the flip button returns, so the next switch finds a
        // complete preview.
        self->SetupCameraPreview();
        self->flipCameraButton->OnScreen(ButtonMoveRate);
      });
}

// The live face check

void StudioCamera::BuildHandles(const kit::Node& quad) {
  // The live head lies over the picture and under the handles.
  Photo("FacetrackPreview")
      .Pin(ui::Align::Center)
      .CatchesTouches(false)
      .Hidden()
      .In(quad.Object())
      .Bind(_facetrackPreviewImage);
  Box("STASMcontrolNode").Stretch().In(quad.Object()).Bind(STASMcontrolNode);
  // The handle at index i belongs to landmark i; CheckForFaceInPhoto looks handles up by that
  // index, so the order must stay.
  for (int i = 0; i < LandmarkSmoother::MaxLandmarks; ++i) {
    engine::Ref<engine::Object> handle;
    Dot("Landmark" + std::to_string(i), Theme::AccentInk, HandleSize)
        .In(*STASMcontrolNode)
        .Bind(handle);
    _stasmUiHandles.push_back(handle);
  }
}

int StudioCamera::CountShownLandmarkHandles() const {
  return static_cast<int>(std::ranges::count_if(
      _stasmUiHandles, [](const auto& handle) { return handle->IsActiveSelf(); }));
}

void StudioCamera::HideHandles() {
  for (const auto& handle : _stasmUiHandles) handle->SetActive(false);
}

void StudioCamera::CheckForFaceInPhoto() {
  const render::TexturePtr& preview = _photoScript->GetPreviewTexture();
  if (!_facetrack || !_photoScript->Initialized || !preview) return;
  const Picture& picture = preview->Pixels();
  const float frameSeconds = engine::Time::Delta();
  // The smoother decides for each frame whether to search, and how, so that the costly detection
  // need not run every time.
  const LandmarkSmoother::Search search = _smoother.NextSearch(frameSeconds);

  std::optional<std::span<const Vec2>> found;
  if (search != LandmarkSmoother::Search::None) {
    // The search writes into this buffer, so it must have its full length beforehand. `found` is
    // only a view of it, used within this call.
    _landmarks.resize(LandmarkSmoother::MaxLandmarks);
    const zq::FaceRect whole{0, 0, picture.width, picture.height};
    if (QV::Facetrack::DlibFindFaceRect(QV::Facetrack::Upright(picture), whole,
                                        {0, Perf::GetDlibVideoMaxRez()},
                                        search == LandmarkSmoother::Search::Cached, _landmarks)) {
      found = _landmarks;
    }
  }
  // Called in frames without a search too, as the smoother also needs the passing time and may
  // still hold positions from before.
  const auto steadied = _smoother.Track(found, picture.Size(), frameSeconds);
  if (_facetrackPreviewInstance) {
    // Without a face the scene gets an empty span, and the picture is still passed on.
    _facetrackPreviewInstance->UpdateFacetrackPreview(steadied.value_or(std::span<const Vec2>{}),
                                                      _photoScript->cameraFrontFacing, preview);
    Facet<HeadPlacement>().ShowHeadOutline(false);
  }
  if (!steadied) return HideHandles();

  const Vec2 quad = ui::RectTransform::Of(_photoScript->Owner()).Size();
  // The list must not be longer than the handles that BuildHandles made, MaxLandmarks of them.
  for (int i = 0; i < static_cast<int>(steadied->size()); ++i) {
    if (!QV::Facetrack::IsUserEditableLandmark(i)) continue;
    const Vec2 pixel = (*steadied)[i];
    // Pixels count from the top left, anchored positions from the centre with y upwards. In a
    // picture of 720 x 960 on a quad of 360 x 480, the pixel (180, 240) lands at (-90, 120).
    const Vec2 place{(pixel.x / picture.width - 0.5f) * quad.x,
                     (0.5f - pixel.y / picture.height) * quad.y};
    ui::RectTransform::Of(*_stasmUiHandles[i]).SetAnchoredPosition(place);
    _stasmUiHandles[i]->SetActive(true);
  }
}

// The photo

void StudioCamera::TakePhoto() {
  // Without a shown picture, or after the screen was left, a tap on the shutter does nothing.
  if (GetUIState() != UIStates::Photo || !_photoScript->Initialized) return;
  Haptic::Play(Haptic::Type::Warning);
  shutterButton->OffScreen(ButtonMoveRate, true);
  flipCameraButton->OffScreen(ButtonMoveRate, true);
  Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("PleaseWait");
  // The capture may be far larger than the preview, so memory is given back first. The extra frame
  // after the cleanup comes before the capture, which holds up the app while it runs.
  NewScene::FreeMemoryForPhoto();
  HeadScene::CleanupAsync([self = engine::Ref(this)] {
    QV::LambdaDelay::Frames(1, [self] {
      if (self) self->DoTakePhoto();
    });
  });
}

void StudioCamera::DoTakePhoto() {
  Log::Info("Take photo");
  NewScene& add = Facet<NewScene>();
  Picture photo;
  try {
    photo = _photoScript->TakePhoto();
  } catch (const std::exception& e) {
    // The camera goes on, and the user may try again.
    Log::Error("Exception thrown while taking photo: {}", e.what());
    // Takes back what TakePhoto did to the screen: the dialog goes and the buttons return. The
    // preview was never stopped.
    Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
    shutterButton->OnScreen(ButtonMoveRate);
    if (_photoScript->cameraDeviceCount > 1) flipCameraButton->OnScreen(ButtonMoveRate);
    return;
  }
  Log::Info("Received photo");
  // Trimmed before the texture is made, so that the rows outside the screen's shape take no
  // texture memory.
  photo = FixPhotoOrientation(std::move(photo), engine::Screen::Size());
  auto texture = std::make_shared<render::Texture>(
      std::move(photo), render::TextureOptions{.format = render::TextureFormat::Rgb});
  QV::ImageStore::DownsampleIncomingTexture(*texture, Perf::GetTextureLimit());
  // The photo is handed to NewScene because the scene is made later, in a callback, when the local
  // texture is gone.
  add.HoldCapturedPhoto(std::move(texture));
  // Stops the camera and removes the live head before the cleanup, which makes room for the new
  // scene.
  EndPhoto(true);
  Facet<ScreenFrame>().ShelvesOff();
  if (Facet<ScreenUser>().HasCloud()) {
    Facet<ScreenUser>().Cloud<CloudEvents>().EventImportImage("Camera");
  }
  // Stays in force across the cleanup; MakeSceneFromCapture ends it with Timein.
  Facet<InputBlock>().Timeout(0);
  add.ShowBlackout(true);
  // A photo for a waiting remix leaves the acquire mode as it is.
  if (add.IsPhotoFromGallery()) Facet<OpenScene>().SetAcquireMode(AcquireMode::camera);
  HeadScene::CleanupAsync([self = engine::Ref(this)] {
    if (self) self->MakeSceneFromCapture();
  });
}

void StudioCamera::MakeSceneFromCapture() {
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  if (!add.CreateNewSceneFromCapturedPhoto()) return;
  // The scene has been made by now, so the held capture is no longer needed.
  add.DeallocatePhoto();
  add.ShowBlackout(false);
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  Facet<InputBlock>().Timein();
  open.SetTimelineContinue();
  add.MarkImagesForCleanup();
  // Runs before TakeOwnership, as ShowNewScene does for a library photo.
  Facet<Mashups>().OpenMashup();
  add.TakeOwnership();
  // A photo for a waiting mashup has taken its animation with its heads.
  if (add.IsPhotoFromGallery()) add.UpdateCurrentScene();
}

// Turns a held photo into a scene within one call, without a cleanup between, then frames it and
// saves it privately.
void StudioCamera::ApplyCapturedPhoto() {
  NewScene& add = Facet<NewScene>();
  OpenScene& open = Facet<OpenScene>();
  ScreenDialogs& dialogs = Facet<ScreenDialogs>();
  render::Texture* const capture = add.GetCapturedPhoto();
  if (!capture) return dialogs.GetWaitDialog().ClearWaitDialog();
  // A photo that already has the screen's shape or is shorter passes unchanged, so trimming twice
  // does no harm.
  capture->SetPixels(FixPhotoOrientation(capture->Pixels(), engine::Screen::Size()));
  Facet<InputBlock>().Timeout(0);
  add.ShowBlackout(true);
  _photoScript->Owner().Parent()->SetActive(false);

  add.CreateNewSceneFromCapturedPhoto();
  add.UpdateCurrentScene();
  // `capture` points at the held texture and must not be used from here on.
  add.DeallocatePhoto();
  add.ShowBlackout(false);
  dialogs.GetWaitDialog().ClearWaitDialog();
  open.SetTimelineContinue();
  StudioFraming& framing = Facet<StudioFraming>();
  framing.UpdateBlinds();
  framing.ReCenterStudioImage(false);
  add.MarkImagesForCleanup();
  // The save comes after the framing, and input stays blocked until it has been called.
  Facet<SavingAndPosting>().SavePrivate(true);
  Facet<InputBlock>().Timein();
}

void StudioCamera::EndPhoto(bool stopCamera) {
  HideHandles();
  Facet<HeadPlacement>().ShowHeadOutline(false);
  // With `stopCamera` false the tracker and the camera live on, and the next StartPreview goes
  // straight to the screen.
  if (stopCamera) _facetrack.reset();
  if (stopCamera && _photoScript) _photoScript->StopCamera();
  _photoScript->Owner().Parent()->SetActive(false);
  Facet<ScreenFrame>().GetMainCamera().clear = render::Clear::ColorAndDepth;
  DestroyPreviewScene();
}

// Trims the height to the screen's shape and keeps the full width; nothing is turned. A photo of
// 1080 x 2400 on a screen of 1080 x 1920 keeps 1920 rows, from row 240 on.
Picture StudioCamera::FixPhotoOrientation(Picture photo, IVec2 screen) {
  // A screen without a size has no shape to trim to, and its height would be a zero divisor.
  if (screen.x <= 0 || screen.y <= 0) return photo;
  const auto rows =
      static_cast<int>(std::lround(photo.width / (static_cast<double>(screen.x) / screen.y)));
  // A photo that is wider in shape than the screen has no rows to lose: 1500 x 2000 on that screen
  // would need 2667 rows, and so stays whole.
  if (rows >= photo.height) return photo;
  Picture kept(photo.width, rows);
  // When the surplus is odd, the extra row is cut at the bottom.
  const int first = (photo.height - rows) / 2;
  for (int y = 0; y < rows; ++y) std::ranges::copy(photo.Row(first + y), kept.Row(y).begin());
  return kept;
}
