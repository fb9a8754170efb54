/*
 * Lets the user's captured face drive the heads of the open scene, and takes the screen into and
 * out of that state. Build wires buttons and frame steps; GetPerformancePermissions asks for
 * camera and microphone, and GoPerformanceMode saves the framing, starts the capture and shows the
 * controls. From then on StepPerformance updates the capture, writes its handle positions into the
 * heads' control tracks and plays them back, while the hooks set by ConnectMocap move the scene
 * camera. CancelPerformance undoes the entry: it reloads the saved scene, camera framing and audio
 * session. Camera, blinds and alerts share the framing lock and the face-found flags, while each
 * head's blend time eases it in after a change.
 */
#include "animation/capture/performance_mode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "animation/capture/performance_recording.h"
#include "animation/capture/press_handler.h"
#include "animation/playback/mocap_controls.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/haptic.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "core/device_screen_scale.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/native_share.h"
#include "core/storage.h"
#include "gallery/like_and_follow.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"
#include "scene/encode/audio_streamer.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_undo.h"
#include "tutorials/tutorial_control.h"

namespace {

// The direction in which a bottom shelf leaves the screen. AddShelf gets it in multiples of the
// shelf's own size, so 1 is enough for a shelf docked to the edge.
constexpr Vec2 Downwards{0, -1};
constexpr float CameraZ = 5;
constexpr float RecordSide = 144;
/// Above the controls' bar, with room for the voice's pill.
constexpr float RecordLift = Theme::BarHeight + Theme::Gap;
// The voice's pill stands one gap above the record button, so a change to the button's side or
// lift moves the pill too.
constexpr float VoicePillLift = RecordLift + RecordSide + Theme::Gap;
/// How much farther than half a head's size a tap may land and still pick it.
constexpr float HeadPickReach = 1.4f;
constexpr float SelectionLine = 6;
/// The movie that readies the encoder is this small.
constexpr int PrimingSide = 256;
/// How far the camera may lean before the screen's edge says that the face has gone that way.
constexpr float EdgeLean = 0.4f;
constexpr float EdgeAlertThickness = 24;
constexpr float DebugListWidth = 320;

// Eases in and out with no slope at either end: 0.25 gives 0.0625 x 2.5 = 0.156, 0.5 gives 0.5.
// The clamp lets callers pass a blend that has run past its end.
float HermiteBlend(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// These are the handles that WriteHeadTracks shares out to all heads while the necks turn
// together. The names must match those in the capture's control table exactly.
bool IsHeadHandle(std::string_view name) {
  return name == "HeadController" || name == "HeadZController";
}

}  // namespace

// The widgets are built first because the frame steps registered below dereference them, such as
// performanceStage.
void PerformanceMode::Build() {
  BuildBlinds();
  BuildButtons();
  BuildAudioBar();

  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("Performance", [this] { GetPerformancePermissions(); });
  buttons.OnClick("AudioEffects", [this] { ToggleAudioBar(); });
  TutorialControl& tutorials = Facet<TutorialControl>();
  // A click asks for the opposite of the current lock. LockPerformanceFrame is also called from
  // the code, so the button's look is set there and not here.
  buttons.OnClick("LockPerformanceFrame", [this, &tutorials] {
    LockPerformanceFrame(!isPerformanceFrameLocked);
    tutorials.RunTutorialOnce("PerfLock");
  });
  buttons.OnClick("SynchronizeNecks", [this, &tutorials] {
    ToggleNecks(false);
    tutorials.RunTutorialOnce("PerfSync");
  });
  buttons.OnClick("SynchronizeCounterNecks", [this, &tutorials] {
    ToggleNecks(true);
    tutorials.RunTutorialOnce("PerfMirror");
  });
  buttons.OnClick("PerformanceWireframe", [this] { ToggleWireframe(); });
  // Back closes one layer at a time: an open voice bar takes the press first, and the performance
  // ends only on the next one. While a take is still being ended the press is dropped, and the
  // audio streamer ends before the scene is restored.
  buttons.OnClickIn(UIStates::Performance, "BackButton", [this] {
    if (IsAudioBarShown()) return ToggleAudioBar();
    if (Facet<PerformanceRecording>().IsEndingMocapCapture()) return;
    if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->EndAudioStreamer();
    CancelPerformance();
  });

  FrameLoop& loop = Facet<FrameLoop>();
  loop.EachFrame(FrameStep::Upkeep, {UIStates::PresentHeads}, [this] { ShowPerformanceButton(); });
  loop.EachFrame(FrameStep::Upkeep, {UIStates::Pose}, [this] { ShowPoseMocapButton(); });
  loop.EachFrame(FrameStep::Screen, {UIStates::Performance}, [this] { StepPerformance(); });
  // Registered without a list of states, unlike the steps above, because it also has to switch the
  // stage off after the performance has been left. Otherwise the clear stage would go on catching
  // touches meant for other screens.
  loop.EachFrame(FrameStep::Upkeep, [this] {
    const bool picking = GetUIState() == UIStates::Performance && !IsAudioBarShown();
    if (performanceStage->IsActiveSelf() != picking) performanceStage->SetActive(picking);
  });
}

// Creates the shelves and keeps references to the parts that change later: the lock and wireframe
// buttons, whose state is set from code, and the pill's text, which shows the chosen voice.
void PerformanceMode::BuildButtons() {
  using namespace kit;
  ScreenFrame& frame = Facet<ScreenFrame>();
  const Node perform =
      Dispatched(
          Button("Performance", "Performance", ButtonStyle::Secondary, "face_retouching_natural"))
          .Localized()
          // Above the preview's tool bar, at its right.
          .Pin(ui::Align::BottomRight, {-Theme::Margin, Theme::BarHeight + Theme::Gap});
  // Far enough to clear its margin too.
  performanceButton = frame.AddShelf(perform, Vec2(2, 0));

  const Node lock = Highlighting(IconButton("LockPerformanceFrame", "lock"), true);
  performanceLockButton = lock.Find<ButtonHandler>();
  performanceLockButtonShelf = frame.AddTopBarButton(lock, ui::Align::Right);

  const auto tool = [](std::string name, std::string icon, std::string label) {
    return Highlighting(ToolButton(std::move(name), std::move(icon), std::move(label))).Grow();
  };
  const Node wireframe = tool("PerformanceWireframe", "grid_on", "Wireframe");
  performanceWireframeButton = wireframe.Find<ButtonHandler>();
  const Node bar =
      Row("PerformanceControls", {wireframe, tool("SynchronizeNecks", "sync", "SyncHeads"),
                                  tool("SynchronizeCounterNecks", "sync_alt", "MirrorHeads")})
          .Localized()
          .Background(Theme::Ground)
          .Height(Theme::BarHeight)
          .Dock(ui::Align::Bottom);
  performanceControlsShelf = frame.AddShelf(bar, Downwards);

  const Node voice =
      Dispatched(Button("AudioEffects", "Default", ButtonStyle::Secondary, "graphic_eq"))
          .Pin(ui::Align::Bottom, {0, VoicePillLift});
  AudioEffectText = voice.Find<ui::Text>();
  // The pill has to travel its lift plus its own height to leave the screen. Dividing by its
  // height turns that distance into shelf sizes, the unit AddShelf takes.
  audioEffectsButton =
      frame.AddShelf(voice, Downwards * (VoicePillLift + Theme::TouchTarget) / Theme::TouchTarget);

  BuildPoseMocapButton();
  Column("BlendshapeWeights")
      .Spacing(2)
      .Pin(ui::Align::TopLeft, {Theme::Gap, -Theme::BarHeight - Theme::Gap})
      .In(frame.Layer(ScreenLayer::Panels))
      .Bind(blendshapeWeightFrame);

  Label("FaceAlert", "FaceNotFound", Theme::Title)
      .Localized()
      .Align(ui::Align::Center)
      .Pin(ui::Align::Center)
      .Width(560)
      .Hidden()
      .In(frame.Layer(ScreenLayer::Bars))
      .Bind(faceAlertText);
}

// Builds the round capture button of the pose screen and hands its ring, check mark and word to a
// PressHandler.
void PerformanceMode::BuildPoseMocapButton() {
  using namespace kit;
  const float side = Theme::TouchTarget + Theme::Gap;
  const Node ring = Shape("Ring", Theme::Accent, Theme::Round).Stretch();
  ring.Find<ui::Image>().strokeWidth = SelectionLine;
  ring.Find<ui::Image>().fill = ui::Fill::Clockwise;
  // The ring starts empty; its clockwise fill can then show progress from 0 to 1.
  ring.Find<ui::Image>().fillAmount = 0;
  const Node check =
      Icon("Check", "check_circle", Theme::Success).Size(Theme::IconSize).Pin(ui::Align::Center);
  const Node word = Label("Ready", "CaptureReady", Theme::Small)
                        .Localized()
                        .OneLine()
                        .Pin(ui::Align::Bottom, {0, -Theme::Gap - Theme::SmallIconSize});
  // The name is the one that the tutorials point at.
  const Node button = Shape("iPhoneXCaptureButton", Theme::Surface, Theme::Round)
                          .Size(side)
                          .CatchesTouches()
                          .Add({Icon("Icon", "fiber_manual_record", Theme::Danger)
                                    .Size(Theme::IconSize)
                                    .Pin(ui::Align::Center),
                                ring, check, word});
  PressHandler& press = button.Object().Add<PressHandler>();
  press.ringImage = ring.Find<ui::Image>();
  press.checkImage = check.Find<ui::Image>();
  press.checkText = word.Find<ui::Text>();
  // Reset comes after the three references are set, so that the handler starts with all its parts
  // known.
  press.Reset();
  poseMocapRecordShelf = Facet<ScreenFrame>().AddShelf(
      button.Pin(ui::Align::Right, {-Theme::Margin, 0}), Vec2((Theme::Margin + side) / side, 0));
}

// Runs each frame of the pose screen, so it returns while the button already matches the device.
// Without that the shelf's move would be started again every frame.
void PerformanceMode::ShowPoseMocapButton() {
  const bool offered = QV::DeviceScreenScale::HasTrueDepthCamera();
  if (offered == poseMocapRecordShelf->Owner().IsActiveSelf()) return;
  if (offered) {
    poseMocapRecordShelf->OnScreen(ButtonMoveRate);
  } else {
    poseMocapRecordShelf->OffScreen(true);
  }
}

// The grid stays empty here. FillOutAudioBar adds the voices when the bar is first opened.
void PerformanceMode::BuildAudioBar() {
  using namespace kit;
  ScreenFrame& frame = Facet<ScreenFrame>();
  const Node grid = Column("AudioButtonShelf").Spacing(Theme::Tight).Bind(audioButtonShelf);
  // The bar covers the button that opens it, so the voices' tutorial points at its heading, which
  // takes the button's name while the button is away.
  const Node heading = Label("AudioEffects", "VoiceEffects", Theme::Title).Localized();
  const Node bar = Card("AudioButtonBar", {heading, Scroller("AudioScroll", grid).Height(760)})
                       .Dock(ui::Align::Bottom)
                       .Hidden();
  audioButtonBar = frame.AddShelf(bar, Downwards);
}

// Adds the clear stage that receives touches, the four edge alerts and the four blinds that cover
// what lies outside the locked frame. All start hidden.
void PerformanceMode::BuildBlinds() {
  using namespace kit;
  engine::Object& stage = Facet<ScreenFrame>().Layer(ScreenLayer::Stage);
  const auto blind = [&](std::string name, engine::Ref<engine::Object>& into) {
    Shape(std::move(name), Theme::Surface).Stretch().Hidden().In(stage).Bind(into);
  };
  Shape("PerformanceStage", Theme::Clear)
      .Stretch()
      .CatchesTouches()
      .Hidden()
      .In(stage)
      .Bind(performanceStage);
  // The photo's control takes the touches: a tap picks a head, and a drag, a pinch and the wheel
  // frame the photo, as outside a performance.
  ui::EventTrigger& picks = ui::EventTrigger::Of(*performanceStage);
  // The image control is looked up at each event instead of once at build time, so an event finds
  // the present control, and does nothing when there is none.
  const auto photo = [this] { return Facet<StudioFraming>().GetImageControl(); };
  picks.onDown.Add([photo](const ui::PointerEvent& event) {
    if (const auto control = photo()) control->OnClickDown(event);
  });
  picks.onUp.Add([photo](const ui::PointerEvent& event) {
    if (const auto control = photo()) control->OnClickUp(event);
  });
  picks.onDrag.Add([photo](const ui::PointerEvent& event) {
    if (const auto control = photo()) control->OnDrag(event);
  });
  picks.onScroll.Add([photo](const ui::PointerEvent& event) {
    if (const auto control = photo()) control->MouseScroll(event);
  });
  engine::Object& bars = Facet<ScreenFrame>().Layer(ScreenLayer::Bars);
  // A side whose x is 0.5 is the top or bottom edge, which stretches across, so the thickness goes
  // to its height. For the left and right edges it goes to the width.
  const auto edge = [&](std::string name, Vec2 side, engine::Ref<ui::Image>& into) {
    const Node alert = Shape(std::move(name), Theme::DangerInk).Dock(side);
    (side.x == 0.5f ? alert.Height(EdgeAlertThickness) : alert.Width(EdgeAlertThickness))
        .Hidden()
        .In(bars)
        .Bind(into);
  };
  edge("FaceAlertLeft", ui::Align::Left, faceAlertHorizontalL);
  edge("FaceAlertRight", ui::Align::Right, faceAlertHorizontalR);
  edge("FaceAlertTop", ui::Align::Top, faceAlertVerticalT);
  edge("FaceAlertBottom", ui::Align::Bottom, faceAlertVerticalB);
  blind("TopBlind", topBlind);
  blind("BottomBlind", bottomBlind);
  blind("LeftBlind", leftBlind);
  blind("RightBlind", rightBlind);
}

// Decides each frame whether the preview offers the performance button: the device needs a depth
// camera, no image edit or mashup may be under way, and the scene must have at least one head.
void PerformanceMode::ShowPerformanceButton() {
  const OpenScene& open = Facet<OpenScene>();
  const HeadScene* scene = open.GetCurrentHeadScene();
  const bool offered = QV::DeviceScreenScale::HasTrueDepthCamera() && !open.IsImageEditMode() &&
                       !Facet<Mashups>().GetMashupPending() && scene && scene->GetCharCount() > 0;
  // Over another user's scene the like and follow bar takes the place above the tool bar.
  const float bar = Facet<LikeAndFollow>().SceneBarShownHeight();
  const float lift = bar > 0 ? bar + Theme::Gap : 0;
  // ChangeInitialPosition takes a step and not a place, so only the difference to the last lift is
  // passed on. If the bar appears with a lift of 100, the button moves by 100; when it goes, by
  // -100. Passing the full lift every time would add up.
  if (lift != _performanceButtonLift) {
    performanceButton->ChangeInitialPosition({0, lift - _performanceButtonLift, 0});
    _performanceButtonLift = lift;
    if (offered && performanceButton->Owner().IsActiveSelf()) {
      // The button already stands on screen at its old place, so it is sent on screen again to
      // reach the new one.
      performanceButton->OnScreen(ButtonMoveRate);
    }
  }
  if (offered == performanceButton->Owner().IsActiveSelf()) return;
  if (offered) {
    performanceButton->OnScreen(ButtonMoveRate);
  } else {
    performanceButton->OffScreen(true);
  }
}

// Null when no head set is open, so callers have to check the result.
MocapControls* PerformanceMode::GetMocapControls() const {
  const HeadSet* headSet = Facet<OpenScene>().GetHeadSet();
  return headSet ? headSet->GetMocapControls() : nullptr;
}

// Gives the capture its callbacks into this screen. It has to run before BeginMocap, which both
// entry points, GoPerformanceMode and InitializeMocap, respect.
void PerformanceMode::ConnectMocap() {
  MocapControls* mocap = GetMocapControls();
  if (!mocap) return;
  mocap->host.performanceStep = [this] {
    // The pose screen connects the same hook, and there the capture must not move the camera.
    if (GetUIState() != UIStates::Performance) return;
    // The capture gives the user's head half a metre in front of the device.
    DoPerformanceZoomAndPan({0, 0, 0.5f}, true);
    if (isPerformanceFrameLocked) {
      // The constraint corrects the position that DoPerformanceZoomAndPan has just set, so the
      // order matters. Without the lock the blinds have nothing to frame, and this is also where
      // they disappear after an unlock.
      ApplyEdgeConstraint();
      if (!isPerformanceFrameLocked) TurnOffCropBlinds();
    } else {
      TurnOffCropBlinds();
    }
  };
  mocap->host.isGroup = [this] {
    const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
    return scene && scene->GetCharCount() > 1;
  };
}

// Entering

void PerformanceMode::GetPerformancePermissions() {
  // Checks for heads before the permissions, so nobody is asked for camera and microphone for a
  // scene that can't be performed.
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || scene->GetCharCount() == 0) {
    return Facet<ScreenDialogs>().GetQuickMessage().SetMessage("NoFacesFound");
  }
  // The answers may arrive after the screen is gone, so both callbacks hold a checked reference
  // instead of a bare pointer. The microphone is asked for only once the camera is granted, and a
  // refusal of either leaves the state unchanged.
  NativeShare::RequestCameraAuth([screen = engine::Ref(this)](bool camera) {
    if (!screen || !camera) return;
    screen->GetMicAccess([screen](bool microphone) {
      if (screen && microphone) screen->GoPerformanceMode();
    });
  });
}

// The order of the steps matters here: save the framing, start the capture, size the loop, and
// only then change the user interface state and bring in the controls.
void PerformanceMode::GoPerformanceMode() {
  OpenScene& open = Facet<OpenScene>();
  Facet<NewScene>().CheckForSilentCourtesySave();
  Facet<Mashups>().SetMashupPending(false);
  HeadScene* scene = open.GetCurrentHeadScene();
  if (ScreenUser& user = Facet<ScreenUser>(); user.HasCloud() && scene) {
    user.Cloud<CloudEvents>().EventPerformScene(scene);
  }
  if (scene && scene->GetSceneCamera()) {
    // CancelPerformance puts the camera back to these values, and DoPerformanceZoomAndPan holds
    // them until a face has been found. They must be read before anything moves the camera.
    _cameraPerfInitialPos = scene->GetSceneCamera()->Owner().Position();
    _cameraPerfInitialOrthoSize = scene->GetSceneCamera()->orthographicSize;
  }
  PrimeVideoRecordersOnPerformanceEnter();
  zoomUserTweak = 1;
  perfZoomTargetOffset = Vec3(0);
  open.SetAcquireMode(AcquireMode::gallery);

  // From here on the scene is known to exist and to have heads, which the unchecked uses below
  // rely on.
  if (!scene || scene->GetCharCount() == 0 || !QV::DeviceScreenScale::HasTrueDepthCamera()) {
    return Facet<ScreenDialogs>().GetQuickMessage().SetMessage("NoFacesFound");
  }

  // Has to come before the captions are deleted further down. Entered from any state but the
  // preview, nothing is saved, so an undo state from an earlier entry isn't overwritten.
  if (GetUIState() == UIStates::PresentHeads) scene->SaveUndo(0);
  scene->SetCharacterVisibility(true);
  scene->SetPerformanceMode(true);
  ConnectMocap();
  if (MocapControls* mocap = GetMocapControls()) {
    // -1 means that no single head is the target, so a lost face affects them all.
    performanceTargetCharacter = -1;
    mocap->BeginMocap();
    const int handles = static_cast<int>(mocap->GetTableControls().ControlHandles.size());
    for (int i = 0; i < scene->GetCharCount(); ++i) {
      Character& head = scene->GetChar(i);
      head.SetControlTracksForPerformance();
      // Every head starts from a neutral face with a full blend time, and so eases into the live
      // pose instead of jumping to it. The list gets one place for each control handle, in the
      // same order.
      head.performance.lastPerformanceHandlePos.assign(handles, Vec3(0));
      head.performance.performanceBlendTime = _performanceBlendTime;
      head.performance.isPerforming = true;
    }
    // The clock takes its loop from the scene, so the length is set before the clock is
    // initialized.
    scene->SetLoopLengthFromCount(PerformanceSamples);
    open.Clock().InitializeForNewScene(*scene);
    FrameDetectedFaces();
  }

  Facet<StudioFraming>().StopCameraAnimation();
  Facet<StudioCaptions>().DeleteAllText();
  Facet<ScreenFrame>().SetUIState(UIStates::Performance);
  ScreenFrame& frame = Facet<ScreenFrame>();
  // All shelves go off first, then the ones a performance needs come back one by one.
  frame.ShelvesOff();
  frame.ShowTopBar();
  frame.SetTitle("Performance");
  SetAudioEffectText();
  frame.GetBackButton().OnScreen(ButtonMoveRate);
  performanceLockButtonShelf->OnScreen(ButtonMoveRate);
  audioEffectsButton->OnScreen(ButtonMoveRate);
  Facet<PerformanceRecording>().RecordShelf().OnScreen(ButtonMoveRate);
  performanceControlsShelf->OnScreen(ButtonMoveRate);
  performanceWireframeButton->SetState(scene->GetWireframe());
  // With several heads the frame starts locked, with one head it starts free and follows the face.
  LockPerformanceFrame(scene->GetCharCount() > 1);
  // For a group the target is the whole photo, which is 2 high. This replaces the size from
  // FrameDetectedFaces and so has to follow it: a photo 1.5 times as high as wide gives 1.33 by 2.
  if (scene->GetCharCount() > 1) performanceTargetSize = {2 / open.GetPhotoHeightOverWidth(), 2};

  // With these cleared, the next camera step measures a new reference distance, and the camera's
  // follow starts from nothing.
  hasPreviouslyFoundFace = false;
  isRegisteringFaceDistance = false;
  perfBlendIn = 0;
  open.Clock().SetTimerMode(Script_LoopProgressionBar::timeMode::hidden);
  open.Clock().previewing = false;
  open.Clock().recording = false;
  Facet<TutorialControl>().RunTutorialOnce("Performance");
}

// Makes one throwaway movie over the next two frames: the recorder is created now, gets a frame in
// the next and is closed in the one after. The callback deletes the file it leaves.
void PerformanceMode::PrimeVideoRecordersOnPerformanceEnter() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  scene->SetRecorderCallbackManually([](const Path& file) {
    if (!file.empty()) QV::Storage::Delete(file);
  });
  scene->CreateRecorderInstance(PrimingSide, PrimingSide);
  QV::LambdaDelay::Frames(1, [scene = engine::Ref(scene)] {
    if (scene) scene->RecordVideoFrame(0, false);
  });
  // The recorder is closed before the audio streamer starts. The scene and this screen are checked
  // separately, since either may be gone by then.
  QV::LambdaDelay::Frames(2, [screen = engine::Ref(this), scene = engine::Ref(scene)] {
    if (!scene) return;
    scene->CloseRecorderInstance();
    scene->InitAudioStreamer();
    if (screen) screen->SetAudioBackgroundState();
  });
}

void PerformanceMode::GetMicAccess(std::function<void(bool)> fnGotAccess) {
  NativeShare::RequestMicAuth(std::move(fnGotAccess));
}

// Activates the audio session only if no other sound is playing in the background. Otherwise
// _audioSessionNeedsSetting records that the activation is still owed.
void PerformanceMode::SetAudioBackgroundState() {
  const bool activate = !NativeShare::IsBackgroundAudioPlaying();
  if (activate) {
    Log::Info("******perftest: Trying To Set Background audio to ON SetAudioBackgroundState 2");
  } else {
    Log::Info("******perftest: Trying To Set Background audio to ON SetAudioBackgroundState 1");
  }
  NativeShare::AudioSessionSetup(true, true, activate);
  _audioSessionNeedsSetting = !activate;
}

// Sets the camera's target to the mean of the faces' centres and the target size to the box around
// them all. Faces spanning 0.1 to 0.3 and 0.5 to 0.9 give a centre of 0.45 and a width of 0.8.
// With no faces the earlier target stays. The caller must have an open scene.
void PerformanceMode::FrameDetectedFaces() {
  HeadScene& scene = *Facet<OpenScene>().GetCurrentHeadScene();
  const int faces = scene.GetDetectedFaceCount();
  if (faces == 0) return;
  Vec2 centre(0), low(1e9f), high(-1e9f);
  for (int i = 0; i < faces; ++i) {
    const HeadScene::DetectedFace& face = scene.GetDetectedFace(i);
    centre += (face.minPos + face.maxPos) / 2.0f;
    low = glm::min(low, face.minPos);
    high = glm::max(high, face.maxPos);
  }
  centre /= static_cast<float>(faces);
  // The x is negated because the faces' boxes count x to the right and the scene to the left.
  perfZoomTarget = {-centre.x, centre.y, CameraZ};
  performanceTargetSize = high - low;
}

// Leaving

void PerformanceMode::CancelPerformance() {
  // Works without a scene too: the capture, alerts, blinds and audio session are reset in any
  // case, and only the steps on the scene itself are skipped.
  OpenScene& open = Facet<OpenScene>();
  if (MocapControls* mocap = GetMocapControls()) mocap->EndMocap();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (scene) {
    scene->SetPerformanceMode(false);
    scene->SetCharacterVisibility(true);
  }
  Facet<PerformanceRecording>().RecordShelf().OffScreen(ButtonMoveRate, true);
  TurnOffCropBlinds();
  HideEdgeAlerts();
  DestroyBlendshapeDebugList();
  if (scene) {
    // The captions that the performance took away come back with their boxes.
    Facet<StudioUndo>().LoadUndo(StudioUndo::PreviewSlot);
    // The clock and the playback are set up again after the undo has been loaded, so that they
    // take the restored scene and not the performed one.
    open.Clock().InitializeForNewScene(*scene);
    open.Playback().SetScene(*scene, false);
  }
  hasPreviouslyFoundFace = isRegisteringFaceDistance = isPerformanceFrameLocked = _fullscreen =
      false;
  Facet<PerformanceRecording>().HideTake();
  open.Clock().time = 0;
  // The preview shows the scene as it was framed before the performance.
  PlaceSceneCamera(_cameraPerfInitialPos, _cameraPerfInitialOrthoSize);
  Facet<ScreenFrame>().ShelvesOff();
  Facet<StudioFlow>().PreviewScene(true);
  Log::Info("******perftest: set audio back to defaults when cancelling perf mode");
  // The session is activated here whatever was playing, so nothing is owed any more and the flag
  // is cleared.
  NativeShare::AudioSessionSetup(true, false, true);
  _audioSessionNeedsSetting = false;
  isRecordingPerformance = false;
}

// Each frame

void PerformanceMode::StepPerformance() {
  // The capture writes its samples before the playback reads them, so the heads show this frame's
  // face and not the last one's.
  if (QV::DeviceScreenScale::HasTrueDepthCamera()) UpdateiPhoneXPerformance();
  OpenScene& open = Facet<OpenScene>();
  if (open.GetCurrentHeadScene()) {
    open.Playback().UpdateCharacterPlayback({.timeDelta = engine::Time::Delta()});
  }
}

void PerformanceMode::UpdateiPhoneXPerformance() {
  const OpenScene& open = Facet<OpenScene>();
  if (!open.GetHeadSet()) Log::Info("headSetObject null");
  MocapControls* mocap = GetMocapControls();
  if (!mocap) Log::Info("mocapcontrols null");
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) Log::Info("_headSceneInstance null");
  if (!mocap || !scene || scene->GetCharCount() == 0) return;

  // Update tells whether a face was tracked in this frame. foundFaceTimer counts the time without
  // one, and goes back to zero as soon as a face is seen.
  if (mocap->Update()) {
    hasPreviouslyFoundFace = true;
    faceAlertText->SetActive(false);
    foundFaceTimer = 0;
  } else {
    CantFindHeadToTrack();
    // Restarts the camera's easing, so that it doesn't leap when the face comes back somewhere
    // else.
    perfBlendIn = 0;
  }
  // Runs with or without a face, because the blend times have to go on counting and each loop
  // sample needs a value.
  WriteHeadTracks();
}

// Writes the capture's handles into every performing head at the clock's present sample. Needs a
// scene and mocap controls, which UpdateiPhoneXPerformance has checked.
void PerformanceMode::WriteHeadTracks() {
  const OpenScene& open = Facet<OpenScene>();
  HeadScene& scene = *open.GetCurrentHeadScene();
  const Script_LoopProgressionBar& clock = open.Clock();
  const int count = clock.GetLoopSampleCount();
  // At 30 samples a second, a time of 1.02 s falls on sample 30. A time at or past the end goes
  // back to sample 0.
  int s = static_cast<int>(clock.time * clock.sampleFrequencyHertz);
  if (s >= count) s = 0;
  // The clock stands between this sample and the next, so both get the live value; otherwise
  // playback would mix in what the loop held before. After the last sample comes the first: with
  // 60 samples, 59 is followed by 0.
  const int s2 = s + 1 < count ? s + 1 : 0;

  const int heads = scene.GetCharCount();
  // With an odd number of heads, the middle one is never mirrored.
  const int flip = heads % 2 == 1 ? ((heads / 2) % 2 == 0 ? 1 : 0) : 1;
  // Either way of turning the necks together lets the head handles reach heads that don't perform
  // themselves.
  const bool necks = isPerformanceTrackingNecks || isPerformanceTrackingNecksCounter;
  const float dt = engine::Time::Delta();
  const auto& handles = GetMocapControls()->GetTableControls().ControlHandles;
  const std::vector<int>& orders = scene.GetCharOrders();

  for (int h = 0; h < heads; ++h) {
    Character& head = scene.GetChar(h);
    PerformanceState& state = head.performance;
    state.performanceBlendTime = std::max(0.0f, state.performanceBlendTime - dt);
    // The blend time runs down to 0 while b rises from 0 to 1. With half of it left, b is 0.5;
    // with three quarters left, 0.156.
    const float b =
        HermiteBlend((_performanceBlendTime - state.performanceBlendTime) / _performanceBlendTime);
    state.lastPerformanceHandlePos.resize(handles.size());
    // The mirroring goes by a head's place in the order and not by its index. A head missing from
    // the order list uses its index.
    const int order = h < std::ssize(orders) ? orders[h] : h;
    for (int c = 0; c < std::ssize(handles); ++c) {
      Vec3& held = state.lastPerformanceHandlePos[c];
      const Vec3 live(handles[c].vPos, 0);
      const auto write = [&](Vec3 target) {
        // Moves the held value towards the target by b: near 0 the head stays almost still, at 1
        // it follows the face exactly. Both samples get the same value.
        held = Lerp(held, target, b);
        head.SetControlTrackValue(held, c, s);
        head.SetControlTrackValue(held, c, s2);
      };
      if (necks && IsHeadHandle(handles[c].name)) {
        // With 3 heads flip is 0, so places 0 and 2 are mirrored and the middle one, 1, is not.
        // With 5 heads flip is 1, so places 1 and 3 are mirrored and 2 is not.
        const bool mirrored = isPerformanceTrackingNecksCounter && (order & 1) == flip;
        write(mirrored ? Vec3(-live.x, live.y, 0) : live);
      } else if (state.isPerforming) {
        write(live);
      } else {
        // Nothing is written to the track, so a head that sits out keeps the samples it has. Its
        // held value sinks to neutral, from where it starts when it performs again.
        held = Lerp(held, Vec3(0), b);
      }
    }
  }
}

// Runs in each frame without a face. The alert waits until the timer passes its limit, so a short
// loss doesn't flash it, and it stays away while the voice bar is open.
void PerformanceMode::CantFindHeadToTrack() {
  foundFaceTimer += engine::Time::Delta();
  faceAlertText->SetActive(foundFaceTimer > foundFaceTimerMax && !IsAudioBarShown());
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  for (int i = 0; i < scene->GetCharCount(); ++i) {
    if (performanceTargetCharacter == -1 || performanceTargetCharacter == i) {
      // Setting the full blend time again every frame keeps b close to 0, so the heads nearly
      // freeze, and then ease back in once the face returns.
      scene->GetChar(i).performance.performanceBlendTime = _performanceBlendTime;
    }
  }
}

// Turns the face's offset from the device into a camera position and size: the distance sets the
// zoom, the sideways offset the pan. The result is eased, so it takes several calls to arrive.
void PerformanceMode::DoPerformanceZoomAndPan(Vec3 offset, bool foundFaceThisUpdate) {
  const OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return;
  render::Camera& camera = *scene->GetSceneCamera();
  float d = glm::length(offset);
  if (!isRegisteringFaceDistance && foundFaceThisUpdate) {
    _lastRecordedDistance = d;
    _lastRecordedPosition = offset;
    isRegisteringFaceDistance = true;
    const float screenAspect = static_cast<float>(engine::Screen::Width()) /
                               static_cast<float>(std::max(engine::Screen::Height(), 1));
    // Chooses the reference distance so that the target fills the view with some margin: 1.5 times
    // its height or 1.2 times its width, whichever needs more. A target 0.4 wide and 0.6 high on a
    // screen of aspect 0.5 needs max(0.45, 0.48) = 0.48; at a distance of 0.5 the reference is
    // 1.04, and z below comes out at 0.48 again.
    initialPerfDistance = d / std::max(performanceTargetSize.y * 1.5f * 0.5f,
                                       performanceTargetSize.x * 1.2f / (2 * screenAspect));
  }
  // Grows with each call and not with time: 0, 0.12, 0.226 and so on towards 1. The camera thus
  // starts slowly after each reset.
  perfBlendIn = Lerp(perfBlendIn, 1.0f, 0.12f);
  Facet<StudioFraming>().StopCameraAnimation();
  // While the input is held, the last offset and distance stand in for the live ones, so the
  // camera stops following the face. LockPerformanceFrame(false) releases it.
  if (isLockingPerformanceInput) {
    offset = _lastRecordedPosition;
    d = _lastRecordedDistance;
  }
  _lastRecordedDistance = d;

  const float initialSize = open.GetCameraInitialOrthoSize();
  const float z = d / initialPerfDistance * zoomUserTweak;
  // The offset's y moves the camera along x and its x along y, the same turn that ShowEdgeAlerts
  // makes. The root shrinks the pan as the view nears the full photo: at three quarters of the
  // initial size it is halved, at the full size it is 0.
  const Vec3 pan = Vec3(offset.y, (offset.x - 0.04f) * 0.65f, 0) * lateralSensitivity /
                   initialPerfDistance * std::sqrt(Clamp01(1 - z / initialSize));
  Vec3 target = perfZoomTarget + perfZoomTargetOffset + pan;
  _lastRecordedPosition = offset;
  target = Lerp(camera.Owner().Position(), target, perfBlendIn * 0.5f);
  target.z = CameraZ;
  float size = std::clamp(z, 0.001f, 10.0f);
  // Until a face has been seen, the framing from before the performance is held.
  if (!hasPreviouslyFoundFace) {
    size = _cameraPerfInitialOrthoSize;
    target = _cameraPerfInitialPos;
  }
  // Zooming out by touch as far as the whole photo locks the frame. isTouchAdjusting is cleared so
  // that this happens once for each gesture.
  if (size >= initialSize && isTouchAdjusting) {
    isLockingPerformanceInput = true;
    isTouchAdjusting = false;
    Haptic::Play(Haptic::Type::SelChange);
    // The size is set before the lock, because LockPerformanceFrame takes its limit from the
    // camera's present size and places the blinds by it.
    camera.orthographicSize = initialSize;
    LockPerformanceFrame(true);
  }
  // The view never aims at more than the initial size, and at that size it is centred, since there
  // is no room left to pan.
  if (initialSize <= size) {
    target = {0, 0, target.z};
    size = initialSize;
  }
  // From 80 % of the studio's size on, the camera drifts back to the centre.
  target = Lerp(target, Vec3(0, 0, CameraZ), Clamp01((size / initialSize - 0.8f) * 5));
  // During a take, size 1 stands for the full frame. With a lock size of 1.25, a size of 1.25
  // becomes 1, which matches the limit of 1 in ApplyEdgeConstraint.
  if (isRecordingPerformance) size /= _performanceLockOrthoSize;

  const float newSize =
      Lerp(camera.orthographicSize, size, engine::Time::Delta() * 12 * perfBlendIn);
  _lastRecordedOrthoSize = newSize;
  _lastRecordedOrthoPos = {target.x, target.y, CameraZ};
  PlaceSceneCamera(_lastRecordedOrthoPos, newSize);
}

// Pulls the camera back so that no area outside the photo comes into view, as far as its size
// allows.
void PerformanceMode::ApplyEdgeConstraint() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return;
  const render::Camera& camera = *scene->GetSceneCamera();
  const Vec3 position = camera.Owner().Position();
  const float most = isRecordingPerformance ? 1 : _performanceLockOrthoSize;
  const float size = std::min(camera.orthographicSize, most);
  // The view stays over the photo, which is 2 high and 2 / aspect wide.
  const float halfWidth = 1 / Facet<OpenScene>().GetPhotoHeightOverWidth();
  // The room to pan is what remains of half the photo beside half the view. With a photo 1.5 times
  // as high as wide, a size of 0.5 and an aspect of 0.5, that is 0.5 up and down and 0.667 - 0.25
  // = 0.417 to the sides. A view larger than the photo gets 0 and stays centred.
  const float limitY = std::max(1 - size, 0.0f);
  const float limitX = std::max(halfWidth - size * camera.Aspect(), 0.0f);
  const auto limit = [](float value, float bound) {
    // Limits the amount and keeps the sign: -0.6 with a bound of 0.417 gives -0.417.
    return std::copysign(std::min(std::abs(value), bound), value);
  };
  PlaceSceneCamera({limit(position.x, limitX), limit(position.y, limitY), position.z}, size);
}

void PerformanceMode::PlaceSceneCamera(Vec3 position, float size) {
  Facet<StudioFraming>().ZoomStudioImage(position, size);
}

// The framing lock

void PerformanceMode::LockPerformanceFrame(bool state) {
  // Sets the flag, the button's state and its icon together, so all changes of the lock should
  // come through here.
  isPerformanceFrameLocked = state;
  performanceLockButton->SetState(state);
  performanceLockButton->Owner().Require<ui::Image>().sprite =
      ui::Sprite::Icon(state ? "lock" : "lock_open");
  if (state) {
    perfZoomTargetOffset = Vec3(0);
    const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
    // The limit is never below 1, the size at which the photo's full height is shown, so locking
    // while zoomed in doesn't trap the camera there.
    _performanceLockOrthoSize = std::max(
        scene && scene->GetSceneCamera() ? scene->GetSceneCamera()->orthographicSize : 1, 1.0f);
    LockCropBlindPositions();
  } else {
    // Unlocking takes the face's present place as the new reference and lets the camera follow
    // again. The blinds go in the next performance step.
    if (MocapControls* mocap = GetMocapControls()) mocap->SetPerformanceReferencePosition();
    isLockingPerformanceInput = false;
  }
}

// Returns, in screen pixels, the part of the photo that fits on the canvas, centred on the screen.
// On a 1080 by 1920 canvas with a camera size of 1.25 and a photo 1.5 times as high as wide, the
// half height is 768 and the half width 512, both before scaling.
Rect PerformanceMode::GetPerformanceFrame() const {
  const Vec2 canvas = Facet<ScreenFrame>().GetCanvasWidthHeight();
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  const float cameraSize =
      scene && scene->GetSceneCamera() ? scene->GetSceneCamera()->orthographicSize : 1;
  // The photo is 2 high in the scene, and the camera shows 2 x its size of it.
  const float hy = std::min(canvas.y / 2 / cameraSize, canvas.y / 2);
  const float hx = std::min(hy / Facet<OpenScene>().GetPhotoHeightOverWidth(), canvas.x / 2);
  const float scale = ScreenFrame::GetMainCanvasScale();
  const Vec2 centre = Vec2(engine::Screen::Size()) / 2.0f;
  return Rect::FromCorners(centre - Vec2(hx, hy) * scale, centre + Vec2(hx, hy) * scale);
}

// Lays the blinds around GetPerformanceFrame, after turning its pixels back into canvas units.
// Halves of 512 and 768 on a 1080 by 1920 canvas leave bands of 192 at top and bottom and 28 at
// the sides.
void PerformanceMode::LockCropBlindPositions() {
  const Vec2 half = Facet<ScreenFrame>().GetCanvasWidthHeight() / 2.0f;
  const Rect frame = GetPerformanceFrame();
  const Vec2 inner = frame.Size() / 2.0f / ScreenFrame::GetMainCanvasScale();
  const float bandY = half.y - inner.y, bandX = half.x - inner.x;
  const auto place = [](engine::Ref<engine::Object>& blind, ui::Insets margin) {
    ui::RectTransform::Of(*blind).Stretch(margin);
    blind->SetActive(true);
  };
  // The insets run left, top, right, bottom. The top blind keeps 960 + 768 = 1728 free below it
  // and so is 192 high; the side blinds leave out both bands, so that no two blinds overlap.
  place(topBlind, {0, 0, 0, half.y + inner.y});
  place(bottomBlind, {0, half.y + inner.y, 0, 0});
  place(leftBlind, {0, bandY, half.x + inner.x, bandY});
  place(rightBlind, {half.x + inner.x, bandY, 0, bandY});
  // A blind with nothing to cover stays out of the way of touches.
  if (bandY <= 0) topBlind->SetActive(false), bottomBlind->SetActive(false);
  if (bandX <= 0) leftBlind->SetActive(false), rightBlind->SetActive(false);
  // Brings back the full colour, since FadeCropBlinds may have left the blinds nearly clear.
  SetCropBlindColor(Theme::Surface);
}

void PerformanceMode::FadeCropBlinds() {
  if (!topBlind->IsActiveSelf()) return;
  for (auto* blind : {&topBlind, &bottomBlind, &leftBlind, &rightBlind}) {
    Color& color = (*blind)->Require<ui::Image>().color;
    color.a = Lerp(color.a, 0.0f, engine::Time::Delta() * 3);
    // The fade only approaches 0, so a small threshold ends it and switches the blind off.
    if (color.a < 0.001f) (*blind)->SetActive(false);
  }
}

// Packs the camera's x and y and, in place of z, its orthographic size. Without a camera all three
// are 0.
Vec3 PerformanceMode::getCurrentCameraVals() const {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return Vec3(0);
  const render::Camera& camera = *scene->GetSceneCamera();
  const Vec3 position = camera.Owner().Position();
  return {position.x, position.y, camera.orthographicSize};
}

void PerformanceMode::HideEdgeAlerts() {
  for (const auto& alert :
       {faceAlertHorizontalL, faceAlertHorizontalR, faceAlertVerticalT, faceAlertVerticalB}) {
    alert->Owner().SetActive(false);
  }
}

// Lights the screen edges towards which the face was lost. Starting from all hidden means an alert
// goes out by itself once its reason is gone.
void PerformanceMode::ShowEdgeAlerts(Vec3 cameraTranslate, bool foundFace) {
  HideEdgeAlerts();
  if (IsAudioBarShown() || foundFace) return;
  // The floor keeps the divisions below finite when the depth is 0.
  const float z = std::max(std::abs(cameraTranslate.z), 1e-6f);
  // The lean is the sideways offset relative to the depth. An offset of x 0.05, y 0.12 and z 0.5
  // gives u = 0.48 and w = 0.2, so only the right edge lights.
  const float u = 2 * cameraTranslate.y / z, w = 2 * cameraTranslate.x / z;
  Color color = faceAlertVerticalT->color;
  // Once the face has been gone for a while, the edge pulses.
  color.a =
      foundFaceTimer > foundFaceTimerMax ? 0.6f + 0.4f * std::sin(15 * engine::Time::Now()) : 1.0f;
  const auto show = [&](const engine::Ref<ui::Image>& alert, bool lit) {
    if (!lit) return;
    alert->color = color;
    alert->Owner().SetActive(true);
  };
  show(faceAlertHorizontalL, u < -EdgeLean);
  show(faceAlertHorizontalR, u > EdgeLean);
  show(faceAlertVerticalT, w < -EdgeLean);
  show(faceAlertVerticalB, w > EdgeLean);
}

void PerformanceMode::TurnOffCropBlinds() {
  for (auto* blind : {&topBlind, &bottomBlind, &leftBlind, &rightBlind}) (*blind)->SetActive(false);
}

void PerformanceMode::SetCropBlindColor(Color color) {
  for (auto* blind : {&topBlind, &bottomBlind, &leftBlind, &rightBlind}) {
    (*blind)->Require<ui::Image>().color = color;
  }
}

// Heads in and out

void PerformanceMode::ToggleFullscreen(Vec2 tapPixel) {
  // What a tap does depends on the state: it centres the photo while an avatar is cropped, toggles
  // full screen in the preview, and picks heads during a performance. With a mashup pending it
  // does nothing.
  OpenScene& open = Facet<OpenScene>();
  if (Facet<Mashups>().GetMashupPending()) return;
  if (GetUIState() == UIStates::AvatarCropping)
    return Facet<StudioFraming>().ReCenterStudioImage(false);
  if (GetUIState() == UIStates::PresentHeads && !open.IsImageEditMode()) {
    using TimeMode = Script_LoopProgressionBar::timeMode;
    _fullscreen = !_fullscreen;
    // The shelves go off in both directions; on the way back PreviewScene sets the preview up
    // again.
    Facet<ScreenFrame>().ShelvesOff();
    if (_fullscreen) {
      open.Clock().SetTimerMode(TimeMode::hidden);
    } else {
      open.Clock().SetTimerMode(TimeMode::simple);
      Facet<StudioFlow>().PreviewScene(true);
    }
    return;
  }
  if (GetUIState() != UIStates::Performance) return;
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return;
  performanceTargetCharacter = -1;
  int winner = -1, winningFace = -1;
  float nearest = std::numeric_limits<float>::max();
  for (int f = 0; f < scene->GetDetectedFaceCount(); ++f) {
    const int head = scene->GetDetectedFace(f).charPos;
    // A detected face may have no head, or an index beyond the scene's present heads, and can't be
    // picked.
    if (head == HeadScene::NoCharacter || head >= scene->GetCharCount()) continue;
    const Rect face = FaceOnScreen(f);
    const float side = std::max(face.width, face.height);
    const float distance = glm::length(tapPixel - face.Center());
    // A face 200 pixels on its longer side can be hit up to 140 pixels from its centre. Where the
    // reaches of two faces overlap, the nearer one wins.
    if (distance < side * 0.5f * HeadPickReach && distance < nearest) {
      nearest = distance;
      winner = head;
      winningFace = f;
    }
  }
  // A miss leaves winner at -1, which is no valid index, so the playback falls back to head 0.
  Facet<OpenScene>().Playback().currentCharacterIndex = std::max(winner, 0);
  if (winner < 0) {
    // A tap beside the heads shows where they are, and which perform.
    for (int f = 0; f < scene->GetDetectedFaceCount(); ++f) {
      const int head = scene->GetDetectedFace(f).charPos;
      if (head == HeadScene::NoCharacter || head >= scene->GetCharCount()) continue;
      ShowSelection(FaceOnScreen(f), scene->GetChar(head).performance.isPerforming);
    }
    // A miss changes no head's part in the performance, but all of them ease in afresh.
    for (int i = 0; i < scene->GetCharCount(); ++i) {
      scene->GetChar(i).performance.performanceBlendTime = _performanceBlendTime;
    }
  } else {
    Character& head = scene->GetChar(winner);
    head.BlinkWireframe();
    head.performance.isPerforming = !head.performance.isPerforming;
    head.performance.performanceBlendTime = _performanceBlendTime;
    ShowSelection(FaceOnScreen(winningFace), head.performance.isPerforming);
    if (!isRecordingPerformance) Haptic::Play(Haptic::Type::SelChange);
  }
  // The voices follow the performing heads, so they are counted again after a change.
  SetPerformanceModeVoiceCount();
}

// Returns a detected face's box in screen pixels. The scene and its camera must exist, as
// ToggleFullscreen has checked.
Rect PerformanceMode::FaceOnScreen(int face) {
  HeadScene& scene = *Facet<OpenScene>().GetCurrentHeadScene();
  const render::Camera& camera = *scene.GetSceneCamera();
  const HeadScene::DetectedFace& detected = scene.GetDetectedFace(face);
  // The face's box has x to the right, and the scene's x grows to the left.
  Vec2 low(camera.WorldToScreen(Vec3(-detected.minPos.x, detected.minPos.y, 0)));
  Vec2 high(camera.WorldToScreen(Vec3(-detected.maxPos.x, detected.maxPos.y, 0)));
  // While a take is recorded, the scene draws into a texture that the screen shows smaller.
  if (camera.target && isRecordingPerformance) {
    // Converts through fractions: a point halfway across the texture lands halfway across the
    // rectangle that shows the take.
    const Rect shown = ScreenOf<PerformanceRecording>().TakeImageRect();
    const Vec2 pixels(camera.PixelSize());
    low = shown.Min() + low / pixels * shown.Size();
    high = shown.Min() + high / pixels * shown.Size();
  }
  // Negating x swaps left and right, so the corners are sorted again to give a positive width.
  return Rect::FromCorners(glm::min(low, high), glm::max(low, high));
}

// Draws a square with the side of the face's longer edge, green or red by whether the head
// performs. The face comes in pixels and is divided by the canvas scale. The frame removes itself,
// so nothing has to keep track of it.
void PerformanceMode::ShowSelection(const Rect& face, bool performing) {
  const float scale = ScreenFrame::GetMainCanvasScale();
  const float side = std::max(face.width, face.height) / scale;
  const kit::Node frame = kit::Shape("PerfSelectRect", Theme::Clear, Theme::SmallRadius)
                              .In(Facet<ScreenFrame>().Layer(ScreenLayer::Stage));
  frame.Find<ui::Image>().strokeWidth = SelectionLine;
  frame.Object().Add<PerfSelectionRect>().Init(performing ? Theme::Success : Theme::Danger,
                                               Vec2(side), face.Center() / scale);
}

// Pins the square by its lower left corner, so half the size is taken off the centre: a centre at
// 300 with a size of 100 starts at 250. It also starts the countdown that Update runs on.
void PerfSelectionRect::Init(Color color, Vec2 size, Vec2 position) {
  _color = color;
  ui::RectTransform& rect = ui::RectTransform::Of(Owner());
  rect.Pin(ui::Align::BottomLeft, position - size / 2.0f);
  rect.SetSize(size);
  _time = initialTime;
  Owner().Require<ui::Image>().color = color;
}

// Fades evenly over initialTime and destroys its own object once nothing is visible.
void PerfSelectionRect::Update() {
  _time -= engine::Time::Delta();
  const float alpha = Clamp01(_time / initialTime);
  Owner().Require<ui::Image>().color = Color(_color.r, _color.g, _color.b, alpha);
  if (alpha <= 0) Owner().Destroy();
}

// Flips one of the two neck modes; switching a mode off leaves both off.
void PerformanceMode::ToggleNecks(bool counter) {
  bool& flag = counter ? isPerformanceTrackingNecksCounter : isPerformanceTrackingNecks;
  flag = !flag;
  // The two ways of turning the necks together exclude each other.
  if (flag) (counter ? isPerformanceTrackingNecks : isPerformanceTrackingNecksCounter) = false;
  // Both buttons are updated, because switching one mode on may have switched the other off.
  for (const auto& [name, on] :
       {std::pair{"SynchronizeNecks", isPerformanceTrackingNecks},
        std::pair{"SynchronizeCounterNecks", isPerformanceTrackingNecksCounter}}) {
    if (engine::Object* button = performanceControlsShelf->Owner().FindDescendant(name)) {
      button->Require<ButtonHandler>().SetState(on);
    }
  }
}

void PerformanceMode::ToggleWireframe() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  scene->SetWireframe(!scene->GetWireframe());
  // The button takes its state from the scene instead of keeping its own, so the two can't drift
  // apart.
  performanceWireframeButton->SetState(scene->GetWireframe());
}

// Voices

void PerformanceMode::SetPerformanceModeVoiceCount() {
  // Tells the audio streamer which heads speak, as one 0 or 1 for each head. Before a streamer
  // exists there is nothing to tell.
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || !scene->GetAudioStreamer()) return;
  const int heads = scene->GetCharCount();
  _activeAudioChars.assign(heads, 0);
  const std::vector<int>& orders = scene->GetCharOrders();
  for (int i = 0; i < heads; ++i) {
    const int slot = i < std::ssize(orders) ? orders[i] : i;
    // The list goes by a head's place in the order: with orders 2, 0, 1 and only head 0
    // performing, it becomes 0, 0, 1. A place outside the list is skipped, so it can't write past
    // the end.
    if (slot >= 0 && slot < heads) {
      _activeAudioChars[slot] = scene->GetChar(i).performance.isPerforming ? 1 : 0;
    }
  }
  scene->GetAudioStreamer()->SetPitchShiftVoices(_activeAudioChars);
}

bool PerformanceMode::IsAudioBarShown() const { return audioButtonBar->Owner().IsActiveSelf(); }

// Opens or closes the voice bar, depending on whether it is shown now.
void PerformanceMode::ToggleAudioBar() {
  if (IsAudioBarShown()) {
    audioButtonBar->OffScreen(ButtonMoveRate, true);
    performanceControlsShelf->OnScreen(ButtonMoveRate);
    audioEffectsButton->OnScreen(ButtonMoveRate);
    PerformanceRecording& take = Facet<PerformanceRecording>();
    // The bar can be opened during a performance or while a take plays, so the shelves that come
    // back depend on the state: share and mute for a take, the record button otherwise.
    if (GetUIState() == UIStates::MocapPlayback) {
      take.ShareShelf().OnScreen(ButtonMoveRate);
      take.MuteShelf()->OnScreen(ButtonMoveRate);
    } else {
      take.RecordShelf().OnScreen(ButtonMoveRate);
    }
    Facet<TutorialControl>().RunTutorialOnce("SoundFilters2");
    return;
  }
  // The voices have to be in place before the bar slides in.
  FillOutAudioBar();
  audioButtonBar->OnScreen(ButtonMoveRate);
  PerformanceRecording& take = Facet<PerformanceRecording>();
  for (Script_Shelf* shelf : {&take.RecordShelf(), performanceControlsShelf.Get(),
                              &take.ShareShelf(), audioEffectsButton.Get()}) {
    if (shelf) shelf->OffScreen(true);
  }
  if (Script_Shelf* mute = take.MuteShelf()) mute->OffScreen(true);
  Facet<TutorialControl>().RunTutorialOnce("SoundFilters");
}

void PerformanceMode::FillOutAudioBar() {
  // The buttons are built once and kept; only ClearOutAudioBar makes the next opening build them
  // again.
  if (!_audioButtons.empty()) return;
  using namespace kit;
  const auto& presets = QV::PitchShiftSettings::Presets;
  const int columns = 3;
  // Lays the presets out three to a row: seven of them give rows of 3, 3 and 1, the last one
  // filled up with two spare places.
  for (int row = 0; row * columns < std::ssize(presets); ++row) {
    Nodes buttons;
    for (int i = row * columns; i < std::min<int>((row + 1) * columns, std::ssize(presets)); ++i) {
      const Node button = Dispatched<AudioButtonHandler>(
                              Button("Voice" + presets[i].Name, "", ButtonStyle::Secondary))
                              .FitOneLine()
                              .Grow();
      AudioButtonHandler& handler = button.Find<AudioButtonHandler>();
      // The label is set before SetInfo, which would otherwise skip the text.
      handler.label = button.Object().FindDescendant("Label")->Require<ui::Text>();
      handler.SetInfo(presets[i].Name, i);
      button.Localized();
      // The voice tutorial points at the first of these.
      button.Add({Node("AudioButton(Clone)").Stretch()});
      button.Object().SetSiblingIndex(i);
      _audioButtons.emplace_back(button.Object());
      buttons.push_back(button);
      Facet<ButtonDispatch>().OnClick(button.Object().Name(), [this](ButtonHandler& pressed) {
        // The cast holds because each of these buttons was created with an AudioButtonHandler. The
        // handler carries the preset's index, so the callback needs no copy of it.
        SetAudioEffect(static_cast<AudioButtonHandler&>(pressed).presetIndex);
      });
    }
    // Empty places keep the last row's buttons as wide as the others.
    while (std::ssize(buttons) < columns) buttons.push_back(Node("Spare").Grow());
    Row("Voices", buttons).Spacing(Theme::Tight).Height(Theme::TouchTarget).In(*audioButtonShelf);
  }
}

void AudioButtonHandler::SetInfo(std::string name, int preset) {
  if (label) label->text = std::move(name);
  presetIndex = preset;
}

// The list is emptied along with the rows, since FillOutAudioBar takes a filled list to mean that
// the buttons exist.
void PerformanceMode::ClearOutAudioBar() {
  for (engine::Object& row : audioButtonShelf->Children()) row.Destroy();
  _audioButtons.clear();
}

// The press comes from the open bar, so toggling it closes it and brings the controls back. The
// pill's text is updated first.
void PerformanceMode::SetAudioEffect(int index) {
  audioPresetIndex = index;
  SetAudioEffectText();
  ToggleAudioBar();
}

void PerformanceMode::SetAudioEffectText() {
  const auto& presets = QV::PitchShiftSettings::Presets;
  // Keeps a stored index inside the list: 12 with 8 presets becomes 7, and -1 becomes 0. The list
  // needs at least one preset.
  const int index = std::clamp(audioPresetIndex, 0, static_cast<int>(presets.size()) - 1);
  AudioEffectText->text = Localizer::LocalizeString(presets[index].Name);
}

// The developer's list

void PerformanceMode::CreateBlendshapeDebugList(std::span<const std::string_view> names) {
  using namespace kit;
  // Old rows go first, because rows are matched to names by their position in the list.
  DestroyBlendshapeDebugList();
  for (const std::string_view name : names) {
    const Node row = Row("DebugRow", {Label("name", std::string(name), Theme::Small).Grow(),
                                      Label("str", "0f", Theme::Small)})
                         .Width(DebugListWidth)
                         .Hidden()
                         .In(*blendshapeWeightFrame);
    blendshapesList.push_back({.blendshape = std::string(name), .UIObject = row.Object()});
  }
}

// Shows the tracker's weights by name, where name i belongs to weight i + TrackerSlots, as the
// first slots hold other values. If the lists differ in length, the surplus is ignored.
void PerformanceMode::UpdateBlendShapeDebug(std::span<const std::string_view> names,
                                            std::span<const float> weights) {
  for (std::size_t i = 0; i < names.size() && i < blendshapesList.size(); ++i) {
    blendshapeWeight& row = blendshapesList[i];
    const std::size_t slot = i + MocapControls::TrackerSlots;
    // Moves only a fortieth of the way each time, so a jump from 0 to 1 reads 0.025, then 0.049.
    // This keeps the numbers readable.
    if (slot < weights.size()) row.weight = Lerp(row.weight, weights[slot], 0.025f);
    const bool shown =
        row.weight > 0 && !Contains(row.blendshape, "Eye") && !Contains(row.blendshape, "Brow");
    ShowDebugRow(row, shown);
  }
}

// Makes two rows for each control handle, one for x and one for y, in that order.
void PerformanceMode::CreateControlHandleDebugList() {
  const MocapControls* mocap = GetMocapControls();
  if (!mocap) return;
  std::vector<std::string> names;
  for (const auto& handle : mocap->GetTableControls().ControlHandles) {
    names.push_back(handle.name + "X");
    names.push_back(handle.name + "Y");
  }
  // The views point into names, which must not change until the call is over. The rows make their
  // own copies.
  const std::vector<std::string_view> views(names.begin(), names.end());
  CreateBlendshapeDebugList(views);
  // Rows with an even index hold x, those with an odd index y, as they were pushed above.
  for (std::size_t i = 0; i < blendshapesList.size(); ++i) blendshapesList[i].isX = i % 2 == 0;
}

void PerformanceMode::UseBlendshapeDebugForControlHandles() {
  const MocapControls* mocap = GetMocapControls();
  if (!mocap) return;
  const auto& handles = mocap->GetTableControls().ControlHandles;
  for (blendshapeWeight& row : blendshapesList) {
    // Cuts off the last letter, which names the axis, to get the handle back: HeadControllerX
    // becomes HeadController.
    const std::string handle = row.blendshape.substr(0, row.blendshape.size() - 1);
    const auto found = std::ranges::find(handles, handle, &TableControls::NControlHandle::name);
    // A row whose handle is no longer in the table keeps its last weight.
    if (found == handles.end()) continue;
    const float value = row.isX ? found->vPos.x : found->vPos.y;
    row.weight = Lerp(row.weight, value, 0.5f);
    row.lastWeight = value;
  }
  // The strongest first.
  std::ranges::stable_sort(blendshapesList, {},
                           [](const blendshapeWeight& row) { return 10 - std::abs(row.weight); });
  for (blendshapeWeight& row : blendshapesList) {
    // Handles move both ways from 0, so the size of the value counts and not its sign. Values up
    // to 0.01 are hidden as noise.
    const bool shown = std::abs(row.weight) > 0.01f && !Contains(row.blendshape, "Head") &&
                       !Contains(row.blendshape, "Eye") && !Contains(row.blendshape, "Brow");
    ShowDebugRow(row, shown);
  }
}

// Writes the number even into a hidden row, so it is right when the row appears.
void PerformanceMode::ShowDebugRow(blendshapeWeight& row, bool shown) {
  if (!row.UIObject) return;
  row.UIObject->SetActive(shown);
  if (engine::Object* text = row.UIObject->FindDescendant("str")) {
    text->Require<ui::Text>().text = fmt::format("{:.2f}", row.weight);
  }
}

// The list refers to the row objects, so both are cleared together.
void PerformanceMode::DestroyBlendshapeDebugList() {
  for (engine::Object& row : blendshapeWeightFrame->Children()) row.Destroy();
  blendshapesList.clear();
}

// Face capture on the pose screen

void PerformanceMode::InitializeMocap() {
  // The pose screen starts the same capture as a performance, but changes no heads, camera or
  // shelves here.
  ConnectMocap();
  if (MocapControls* mocap = GetMocapControls()) mocap->BeginMocap();
  Haptic::Prepare(Haptic::Type::SelChange);
}

void PerformanceMode::iPhoneXAnimStartRecord() {
  Haptic::Play(Haptic::Type::SelChange);
  // Prepares the next tap right after playing this one, ready for the end of the recording.
  Haptic::Prepare(Haptic::Type::SelChange);
  if (PuppetControls* controls = Facet<PoseScreen>().GetPuppetControls())
    controls->StartiPhoneXRecord();
}

void PerformanceMode::iPhoneXAnimStopRecord() {
  if (PuppetControls* controls = Facet<PoseScreen>().GetPuppetControls())
    controls->StopiPhoneXRecord();
  // The tap comes after the recording has been told to stop, so the user feels it as the end of
  // the take.
  Haptic::Play(Haptic::Type::SelChange);
}
