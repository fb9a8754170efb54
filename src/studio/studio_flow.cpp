/*
 * Moves the user between the gallery, a scene's preview and its editing screen, and back. Preview
 * and editing share the state UIStates::PresentHeads; only OpenScene's image edit mode tells them
 * apart, so each transition must set both. PreviewScene2 and EditImage are the two arrivals: each
 * sends all shelves off, resets faces, captions and clock for its mode, then brings in its own
 * shelves. The undo slot PreviewSlot ties them together: it is written on arrival in the preview
 * from outside and loaded again when changes are dropped. Once per frame CheckModified raises the
 * save or apply button for a modified scene.
 */
#include "studio/studio_flow.h"

#include "accounts/settings_screen.h"
#include "animation/capture/performance_mode.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/app_root.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/main_base.h"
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
#include "core/report.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_navigation.h"
#include "gallery/gallery_stats.h"
#include "gallery/like_and_follow.h"
#include "gallery/scene_opening.h"
#include "gallery/scene_reports.h"
#include "gallery/stat_field.h"
#include "platform/engine/screen.h"
#include "scene/sharing/exporting.h"
#include "scene/sharing/saving_and_posting.h"
#include "studio/apply_and_cancel.h"
#include "studio/mashups.h"
#include "studio/new_scene.h"
#include "studio/studio_captions.h"
#include "studio/studio_faces.h"
#include "studio/studio_framing.h"
#include "studio/studio_undo.h"
#include "tuning/record/tunables.h"
#include "tutorials/help_videos.h"
#include "tutorials/tutorial_control.h"

using namespace kit;
namespace Align = ui::Align;

namespace {

// y grows upwards here, so -1 points to the bottom edge, where the tool bars are docked.
constexpr Vec2 Downwards{0, -1};
constexpr float SceneInfoHeight = 64;
constexpr float SmallIcon = 28;

using TimeMode = Script_LoopProgressionBar::timeMode;

}  // namespace

// Building

void StudioFlow::Build() {
  // The bars come before the per-frame check registered below, because CheckModified uses
  // saveButton without testing it for null.
  BuildPreviewBars();
  BuildEditingBars();

  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  // The snapshot in slot 0 is taken before GoToCreative, because EditImage later calls ClearMashup
  // on the scene. Both edit buttons share this path; the flag only decides whether discarding the
  // changes reopens the mashup.
  const auto edit = [this](bool viaMashup) {
    if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->SaveUndo(0);
    Facet<Mashups>().ClearMashupTimers();
    Facet<Mashups>().ClearMashupFlags();
    GoToCreative(viaMashup);
  };
  dispatch.OnClick("EditImage", [edit] { edit(false); });
  dispatch.OnClick("EditImageMashup", [edit] { edit(true); });
  dispatch.OnClick("Select", [this] {
    Facet<ScreenFrame>().SetTitle("Select");
    PreviewScene(true);
  });
  dispatch.OnClick("HeadMode", [this] { GoHeadMode(); });
  dispatch.OnClick("Crop", [this] { Facet<ScreenFrame>().SetTitle("Crop"); });
  dispatch.OnClick("Share", [this] { Facet<ScreenFrame>().SetTitle("Share"); });
  // Bound to PresentHeads, so it serves both preview and editing. A mashup gets the first say and
  // may use up the tap; otherwise LeaveStudio decides by edit mode whether to step back to the
  // preview or out to the gallery.
  dispatch.OnClickIn(UIStates::PresentHeads, "BackButton", [this] {
    const OpenScene& open = Facet<OpenScene>();
    const bool pending = Facet<Mashups>().GetMashupPending();
    Log::Info("Mashup was pending on back button: {} with mashupPending: {} from acquiremode: {}",
              pending, pending, QV::EnumName(open.GetAcquireMode()));
    if (Facet<Mashups>().LeaveMashupByBack()) return;
    LeaveStudio(nullptr, false);
  });

  Facet<FrameLoop>().EachFrame(FrameStep::Prompts, [this] { CheckModified(); });
}

/// A button of a tool bar, which shares the bar's width with the others.
static Node Tool(std::string name, std::string icon, std::string label) {
  return Dispatched(ToolButton(std::move(name), std::move(icon), std::move(label))).Grow();
}

void StudioFlow::BuildPreviewBars() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // The introduction points at the edit button through an anchor of its own. It is called "Edit",
  // as the tips that point at it say.
  const Node edit =
      Tool("EditImage", "edit", "EditScene").Add({Node("EditImageTutorial").Stretch()});
  const Node present = Row("ImagePresentToolBar", {edit})
                           .Localized()
                           .Background(Theme::Ground)
                           .Height(Theme::BarHeight)
                           .Dock(Align::Bottom);
  ImagePresentToolBar = frame.AddShelf(present, Downwards);

  shareButton =
      frame.AddTopBarButton(Dispatched(IconButton("StudioShare", "share")), Align::Right, 1);
  saveButton = frame.AddTopBarButton(Dispatched(IconButton("SaveButton", "save")), Align::Right);
  BuildSceneInfo();
}

void StudioFlow::BuildSceneInfo() {
  // The labels are created empty; the attached Script_SetValue only says which number belongs in
  // them, and PreviewScene2 asks GalleryStats to update them on each arrival.
  const auto stat = [](Node text, StatNumbers number) {
    text.Object().Add<Script_SetValue>().stat = number;
    return text;
  };
  const Node views =
      Row("Views", {Icon("Eye", "visibility", Theme::MutedInk).Size(SmallIcon),
                    stat(Label("Count", "", Theme::Note).OneLine(), StatNumbers::sceneViews)})
          .Spacing(Theme::Tight / 2);
  const Node info =
      Row("SceneInfo", {stat(Label("Creator", "", Theme::Action).Align(Align::Left).FitOneLine(),
                             StatNumbers::sceneUser)
                            .Grow(),
                        views, stat(Label("Date", "", Theme::Note).OneLine(), StatNumbers::date)})
          .Spacing(Theme::Gap)
          .Padding(ui::Insets::Symmetric(Theme::Margin, Theme::Tight))
          .Background(Theme::Ground)
          .Height(SceneInfoHeight)
          .Dock(Align::Top);
  // Docked at the top and then moved down by one bar height, so that the strip begins under the
  // top bar instead of behind it.
  info.Transform().SetAnchoredPosition({0, -Theme::BarHeight});
  SceneInfo = Facet<ScreenFrame>().AddShelf(info, {-1, 0});
}

void StudioFlow::BuildEditingBars() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // The heads' and captions' tools join this bar as their screens are built.
  const Node bar =
      Row("StudioImageToolBar", {Tool("SwapImage", "add_photo_alternate", "SwapImage")})
          .Localized()
          .Background(Theme::Ground)
          .Height(Theme::BarHeight)
          .Dock(Align::Bottom);
  StudioImageToolBar = frame.AddShelf(bar, Downwards);
}

// Into the preview

void StudioFlow::PreviewScene(bool flashWire) { PreviewScene2(flashWire); }

void StudioFlow::PreviewScene2(bool flashWire, bool keepPreviewSlot) {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  StudioFraming& framing = Facet<StudioFraming>();
  HeadScene* scene = open.GetCurrentHeadScene();
  // The preview comes with its shelves, however the photo was shown alone before, and with no
  // panel of a new photo that editing opened: its choices would act on the preview.
  Facet<PerformanceMode>().ForgetFullscreen();
  Facet<NewScene>().HideImportPanel();
  // Without a scene there is nothing to show: the pending mashup is dropped, since it could not be
  // finished, and the user goes back to the galleries. Nothing below may run with a null scene.
  if (!scene) {
    QV::Report::Error("HeadSceneInstance was null on preview scene");
    Facet<Mashups>().SetMashupPending(false);
    return Facet<GalleryNavigation>().ReturnToGalleries(true);
  }
  // Read before SetUIState changes it further down. The snapshot, the start of playback and the
  // choice of tutorial all depend on where the user came from.
  const UIStates entry = GetUIState();
  // PreviewSlot holds the scene to return to when edits are dropped, so it must not be overwritten
  // on the way back from editing. Arriving from Home saves it; arriving from PresentHeads, as
  // DiscardChanges does, leaves the older snapshot alone. A pending mashup or keepPreviewSlot also
  // leaves it untouched.
  if (!keepPreviewSlot && entry != UIStates::Photo && entry != UIStates::PresentHeads &&
      entry != UIStates::Adding && !Facet<Mashups>().GetMashupPending()) {
    scene->SaveUndo(StudioUndo::PreviewSlot);
  }
  scene->SetCharacterVisibility(true);
  // A face search on a small device may have let the wrinkles go to make room.
  if (open.GetHeadSet()) open.GetHeadSet()->ReloadWrinkleMaps();
  Log::Info("User entered Preview scene using mode: {}", QV::EnumName(open.GetAcquireMode()));

  Facet<GalleryStatus>().SceneLoadEnded();
  Facet<GalleryStatus>().ResultArrived();
  Facet<Mashups>().SetMashupBarStatus();
  Facet<SavingAndPosting>().EmptySaveTags();

  frame.GetMainCamera().clear = render::Clear::Depth;
  Facet<StudioUndo>().ResetUndo();
  frame.ShelvesOff();
  frame.HideAllTitlesAndGalleries();
  if (const auto& user = Facet<ScreenUser>().GetSelectedUser()) {
    Facet<LikeAndFollow>().SetLikeOrCloudButton(user);
  }

  Script_LoopProgressionBar& clock = open.Clock();
  // A recording clock becomes a playing one, and a clock stopped by the user stays stopped. With
  // both flags false, arriving from PresentHeads keeps the scene still, while arriving from Home
  // sets previewing to true just below.
  if (clock.previewing || clock.recording) clock.previewing = true;
  clock.recording = false;
  // A scene that has just come in starts playing.
  if (entry != UIStates::PresentHeads) clock.previewing = true;

  // From here on PresentHeads means the preview. CheckModified looks at this mode and would
  // otherwise offer the save button over it.
  open.LeaveEditMode();
  Facet<StudioFaces>().DestroyFaceButtons();
  Facet<StudioCaptions>().HideAllTextHints();
  open.GetClockPanel().SetActive(true);
  clock.SetTimerMode(TimeMode::hidden);
  Facet<StudioFaces>().SetHeadControlsShowing(false);
  framing.ReCenterStudioImage(false);

  Facet<ScreenFrame>().SetUIState(UIStates::PresentHeads);
  frame.SetTitle("");
  ImagePresentToolBar->OnScreen(ButtonMoveRate);
  shareButton->OnScreen(ButtonMoveRate);
  frame.GetBackButton().OnScreen(ButtonMoveRate);
  SceneInfo->OnScreen(ButtonMoveRate);
  frame.ShowTopBar();
  Facet<StudioCaptions>().ShowAllMemeTexts();
  Facet<GalleryStats>().UpdateAllStats();
  Facet<InputBlock>().Timein();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
  RunPreviewTutorials(entry);
  // FrameFirstFace blinks the wireframe itself whenever it returns true, so the blink here covers
  // only the other case and the wire flashes once, not twice.
  if (!FrameFirstFace(*scene, flashWire) && flashWire) scene->BlinkWireframe();
  Haptic::Prepare(Haptic::Type::Warning);
}

// Starts at most one tutorial per arrival: the early return keeps the second from starting on top
// of the first. The entry state has to be passed in, because the current state is already
// PresentHeads.
void StudioFlow::RunPreviewTutorials(UIStates entry) {
  TutorialControl& tutorials = Facet<TutorialControl>();
  const auto done = [&tutorials](const char* track) { return tutorials.IsTrackCompleted(track); };
  const bool introDone = done("intro2");
  if (entry == UIStates::Home && introDone && Tuner::Data.IntroTut != 1 &&
      !done("introBackToView")) {
    return tutorials.RunTutorialOnce("introBackToView");
  }
  // New remixes are worth a word once the user knows the studio, and not on the first day.
  const bool remixAgainSaid =
      done("QuorMeAgain") || !Localizer::HasLocalization("TutQuorMeAgainCamera");
  // remixAgainSaid also counts as true when the text of that earlier tip is not in the
  // localization; otherwise this tip would wait for one that cannot be shown.
  if (Facet<Mashups>().ShowsNewMashupFlag() && introDone && done("introBackToView") &&
      remixAgainSaid && !AppRoot::IsDeviceFirstDate() &&
      Facet<OpenScene>().GetAcquireMode() == AcquireMode::gallery) {
    tutorials.RunTutorialOnce("newQuors");
  }
}

// Returns true only when it has both moved the camera and blinked the wireframe. On false it has
// done neither, and the caller takes care of the blink.
bool StudioFlow::FrameFirstFace(HeadScene& scene, bool flashWire) {
  // A new user meets the first face close up, while the introduction runs.
  if (Facet<TutorialControl>().CheckForTutorialCompletion("intro2", -1)) return false;
  // The count is tested before GetDetectedFace(0) is called, so a photo without faces never
  // reaches it.
  if (scene.GetDetectedFaceCount() == 0 || !flashWire) return false;
  const int effect = Tuner::Data.IntroFaceEffect;
  // Scenes with captions are not framed on the face. Values of the tunable outside 1 to 4 turn the
  // effect off.
  if (scene.GetTextCount() > 0 || effect < 1 || effect > 4) return false;

  constexpr float NarrowDevicePoints = 600;
  constexpr float NarrowFaceScale = 1.6f, WideFaceScale = 1.4f;
  constexpr float NearlyThere = 0.85f;
  const HeadScene::DetectedFace& face = scene.GetDetectedFace(0);
  // A face from (1, 2) to (3, 6) has its centre at (2, 4), which gives a target of x -2 and y 4.
  // Its height of 4 becomes a size of 6.4 on a device narrower than 600 points and 5.6 from 600
  // points up. z stays at the camera's initial distance, so only position and size change.
  const Vec2 centre = (face.minPos + face.maxPos) / 2.0f;
  StudioFraming& framing = Facet<StudioFraming>();
  OpenScene& open = Facet<OpenScene>();
  // The scene's camera looks from +z, so its x grows to the left.
  const Vec3 target{-centre.x, centre.y, open.GetCameraInitialPos().z};
  const float faceScale = QV::DeviceScreenScale::GetDevicePointWidth() < NarrowDevicePoints
                              ? NarrowFaceScale
                              : WideFaceScale;
  const float size = (face.maxPos.y - face.minPos.y) * faceScale;
  if (effect != 4) scene.BlinkWireframe();
  // Effects 3 and 4 set the framing at once and stop any camera animation, which could otherwise
  // carry the camera away again. They differ in the blink: 3 blinks before the cut, 4 after it.
  if (effect >= 3) {
    framing.SetCurrentCameraPosAndSize(target, size);
    framing.StopCameraAnimation();
    if (effect == 4) scene.BlinkWireframe();
    return true;
  }
  // Effect 2 jumps 85% of the way first and leaves only the rest for the call below. From size 10
  // towards 6.4 it starts at 6.94. Effect 1 skips the jump and starts from the present framing.
  if (effect == 2) {
    const studio::Framing now = framing.CurrentFraming();
    framing.SetCurrentCameraPosAndSize(glm::mix(now.position, target, NearlyThere),
                                       glm::mix(now.size, size, NearlyThere));
  }
  framing.SetCameraSizeAndPos(target, size);
  return true;
}

// Into editing

void StudioFlow::GoToCreative(bool viaMashup) {
  // The scene's user is cached before EditImage, which makes the gallery follow the current user
  // instead; DiscardChanges and BackToPreview select the cached one again. GoHeadMode and
  // StayInEditing call EditImage directly, so the user cached here and the mashup flag survive a
  // trip through captions or the leave question.
  OpenScene& open = Facet<OpenScene>();
  Facet<Mashups>().ClearOutMashupBar();
  CacheSceneUser();
  EditImage();
  Facet<Mashups>().AcceptMashup();
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->BlinkWireframe();
  _editViaMashup = viaMashup;
}

// Arrival on the editing screen, from the preview, from captions or after the user chose to stay.
// It may run several times during one edit, so each step has to set a state outright and not
// toggle it.
void StudioFlow::EditImage() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.GetMainCamera().clear = render::Clear::Depth;
  Facet<StudioUndo>().ResetUndo();
  Facet<StudioCaptions>().LeaveTextEditMode();
  open.SetAcquireMode(AcquireMode::gallery);
  // What is edited will no longer look like the last export.
  Facet<Exporting>().ClearExportCache();

  ShowEditingShelves();
  // This only tells ToggleHeads that its next call hides the buttons; the buttons themselves are
  // made by FindHeads below.
  Facet<StudioFaces>().SetHeadControlsShowing(true);
  open.EnterEditMode();
  // Old buttons go first: each knows its face by index, and those left from an earlier visit could
  // point at the wrong face.
  Facet<StudioFaces>().DestroyFaceButtons();
  Facet<StudioFaces>().FindHeads();
  Facet<StudioCaptions>().HideAllText();
  Facet<StudioCaptions>().HideAllTextHints();

  Script_LoopProgressionBar& clock = open.Clock();
  open.GetClockPanel().SetActive(true);
  clock.SetTimerMode(TimeMode::full);
  // As in the preview, recording turns into playing, but here a stopped clock stays stopped
  // wherever the user came from.
  if (clock.previewing || clock.recording) {
    clock.previewing = true;
    clock.recording = false;
  }
  Facet<PoseScreen>().SetDetenteToPointer();

  frame.SetTitle("Create");
  Facet<ScreenFrame>().SetUIState(UIStates::PresentHeads);
  Facet<StudioFraming>().ReCenterStudioImage(false);
  if (HeadScene* scene = open.GetCurrentHeadScene()) {
    Facet<SceneReports>().ShowWireframeState(scene->GetWireframe());
    scene->ClearMashup();
  }
  Facet<InputBlock>().Timein();
  Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();

  ScreenUser& user = Facet<ScreenUser>();
  Facet<SettingsScreen>().UpdateCurrentUser();
  Facet<GalleryNavigation>().SetGalleryUser(user.GetUser());
  // The event needs both a cloud session and an open scene; without either, editing goes on
  // unreported.
  if (user.HasCloud() && open.GetCurrentHeadScene()) {
    user.Cloud<CloudEvents>().EventEditScene(open.GetCurrentHeadScene());
  }
  StartEditSceneTutorial();
}

void StudioFlow::StartEditSceneTutorial() {
  TutorialControl& tutorials = Facet<TutorialControl>();
  const std::string track = TutorialProgression::GetEditSceneTut();
  engine::Object& blocker = Facet<InputBlock>().GetInputBlocker();
  // A finished track needs no waiting, so the blocker is taken down at once.
  if (tutorials.CheckForTutorialCompletion(track, -1)) return blocker.SetActive(false);
  // The introduction gives way, and the screen waits until the shelves have arrived.
  constexpr float SettleSeconds = 1.5f;
  tutorials.SetTutorialTrackAutoPlay("intro2", false);
  // From here input is blocked until the delayed call lifts it, so that call must reach its last
  // line. The track name is captured by value because it is a local that is gone by then, and the
  // Ref is tested because this object may be destroyed during the 1.5 seconds.
  blocker.SetActive(true);
  QV::LambdaDelay::Seconds(SettleSeconds, [self = engine::Ref(this), track] {
    if (!self) return;
    self->Facet<TutorialControl>().SetTutorialTrackAutoPlay(track, true);
    self->Facet<InputBlock>().GetInputBlocker().SetActive(false);
  });
}

void StudioFlow::ShowEditingShelves() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.ShelvesOff();
  StudioImageToolBar->OnScreen(ButtonMoveRate);
  // These three shelves belong to other screens, which add them when they are built, so each may
  // still be null. The tool bar and the save button come from Build and are not tested.
  for (const auto* shelf : {&AddHeadButton, &SwapHeadButton, &TextModeButton}) {
    if (*shelf) (*shelf)->OnScreen(ButtonMoveRate);
  }
  frame.GetBackButton().OnScreen(ButtonMoveRate);
  saveButton->OnScreen(ButtonMoveRate);
  frame.ShowTopBar();
  Facet<PerformanceMode>().PutPoseRecordAway();
  Facet<HelpVideos>().SlideHelpButtonOn();
}

void StudioFlow::GoHeadMode() {
  // Leaving caption editing keeps what was typed, as Apply does.
  StudioCaptions& captions = Facet<StudioCaptions>();
  // Empty captions are cleared before the text data is saved, so that blank ones are not stored
  // with the scene. All of this comes before EditImage, which hides the captions.
  captions.DeselectText();
  captions.ClearEmptyTexts();
  captions.SaveTextData();
  captions.HideAllTextHints();
  Script_LoopProgressionBar& clock = Facet<OpenScene>().Clock();
  // Set outright, so the scene plays on return from captions even if the clock was stopped;
  // EditImage then keeps it playing.
  clock.previewing = true;
  clock.recording = false;
  EditImage();
}

// Back

void StudioFlow::BackToPreview() {
  OpenScene& open = Facet<OpenScene>();
  ScreenUser& user = Facet<ScreenUser>();
  // The scene as it was may not look like the last export.
  Facet<Exporting>().ClearExportCache();
  Facet<Mashups>().SetMashupPending(false);
  // Captions of the edited scene go before the snapshot is loaded, so that none of them stays on
  // top of the restored scene.
  Facet<StudioCaptions>().DeleteAllText();
  Facet<StudioUndo>().LoadUndo(StudioUndo::PreviewSlot);
  // The first user available is selected: the one the mashup came from, then the one cached when
  // editing began, then the user who is signed in.
  if (const auto& source = Facet<Mashups>().GetMashupSceneUser()) {
    user.SelectUser(source);
  } else if (_cachedSceneUser) {
    user.SelectUser(_cachedSceneUser);
  } else {
    Facet<SettingsScreen>().UpdateCurrentUser();
  }
  // The restored scene gets its cameras, its heads and its playback set up again before
  // PreviewScene shows it.
  if (HeadScene* scene = open.GetCurrentHeadScene()) {
    scene->SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
    open.InitializeHeadSceneInstance();
    open.Playback().SetScene(*scene, true);
  }
  PreviewScene(true);
  Facet<GalleryStats>().UpdateAllStats();
  Facet<StudioFraming>().ReCenterStudioImage(false);
  if (Tuner::Data.IntroTut != 1) Facet<TutorialControl>().RunTutorialOnce("introBackToView");
}

void StudioFlow::ReturnToStudio(ButtonHandler* /*callingButton*/) {
  ScreenFrame& frame = Facet<ScreenFrame>();
  if (GetUIState() == UIStates::PresentHeads) {
    frame.SetStudioTitleText("Studio");
    frame.HideAllTitlesAndGalleries();
    // The title starts one title height above its place and moves down to it: a title 80 high goes
    // from y 80 to y 0.
    frame.GetStudioTitle().SetPos(
        {0, ui::RectTransform::Of(frame.GetStudioTitle().Owner()).Size().y, 0});
    frame.GetStudioTitle().SetMove({0, 0, 0}, TitleMoveRate, false);
    const int head = Facet<StudioFaces>().GetCurrentCharPos();
    const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
    // The remembered head can be -1, or an index beyond the heads of the scene now open, so both
    // bounds are checked before posing it.
    if (scene && head >= 0 && head < scene->GetCharCount()) Facet<PoseScreen>().GoPose(head);
  }
  Facet<StudioFraming>().UpdateBlinds();
}

// Leaves one level at a time. From editing it goes back to the preview by way of Cancel, or on to
// the gallery when backToGallery is set; from the preview it goes to the gallery.
void StudioFlow::LeaveStudio(ButtonHandler* /*callingButton*/, bool backToGallery) {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  if (Main* main = Main::GetMain()) main->DlibUnload();
  Facet<Mashups>().ClearOutMashupBar();
  Facet<StudioFraming>().GetImageControl()->SetEnabled(true);

  if (GetUIState() == UIStates::PresentHeads && open.IsImageEditMode()) {
    StudioImageToolBar->OffScreen(ButtonMoveRate, true);
    ImagePresentToolBar->OnScreen(ButtonMoveRate);
    // Leaving edit mode here is also what ends the recursion below: the second call finds the mode
    // off, skips this block and goes on to the gallery.
    open.LeaveEditMode();
    open.Clock().SetTimerMode(TimeMode::simple);
    Facet<PoseScreen>().SetDetenteToPointer();
    open.Clock().previewing = true;
    Facet<StudioFaces>().DestroyFaceButtons();
    StudioCaptions& captions = Facet<StudioCaptions>();
    captions.ShowAllMemeTexts();
    captions.HideAllTextHints();
    captions.DeselectText();
    frame.SetTitle("");
    if (backToGallery) return LeaveStudio(nullptr, false);
    return Facet<ApplyAndCancel>().Cancel(frame.GetBackButton().Owner().Get<ButtonHandler>());
  }

  // The preview leaves without a question: changes were asked about on the way back from editing.
  NewScene& add = Facet<NewScene>();
  add.CleanupImagesIfNeeded(true);
  add.DeallocatePhoto();
  Facet<StudioFaces>().DestroyFaceButtons();
  Facet<StudioFraming>().StopCameraAnimation();
  // A failed download takes the full way out even if the state is already Home, so that the
  // blackout is lifted and the galleries come back. Otherwise, at Home only the featured gallery
  // is set.
  if (GetUIState() != UIStates::Home || Facet<SceneOpening>().DownloadFailed()) {
    add.CheckForHeadSceneDelete();
    Facet<StudioFraming>().HideBlinds();
    Facet<ScreenFrame>().SetUIState(UIStates::Home);
    // The galleries return one frame after the change of state. The failure flag is cleared only
    // here, after the condition above has read it.
    QV::LambdaDelay::Frames(1, [self = engine::Ref(this)] {
      if (!self) return;
      self->Facet<SceneOpening>().ClearDownloadFailed();
      self->Facet<NewScene>().ShowBlackout(false);
      self->Facet<GalleryNavigation>().ReturnToGalleries(true);
      self->Facet<NewScene>().SlideNewButtonOn();
    });
  } else {
    Facet<GalleryFeeds>().SetFeaturedGallery();
  }
}

// Goes home at once, without the steps LeaveStudio takes first: it releases no photo, destroys no
// face buttons and does not check whether the scene should be deleted.
void StudioFlow::BackToHome() {
  Facet<ScreenFrame>().SetUIState(UIStates::Home);
  Facet<NewScene>().ShowBlackout(false);
  Facet<GalleryNavigation>().ReturnToGalleries(true);
  Facet<GalleryFeeds>().SetFeaturedGallery();
  Facet<NewScene>().SlideNewButtonOn();
}

// The question on leaving with unsaved changes

void StudioFlow::AskStayOrDiscard() {
  // The first choice, discard, arrives as true and the second, stay, as false. The dialog can
  // outlast this object, hence the Ref.
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog("DialogStayOrDiscard", "discard", "stay",
                                                        [self = engine::Ref(this)](bool discard) {
                                                          if (!self) return;
                                                          if (discard)
                                                            return self->DiscardChanges();
                                                          self->StayInEditing();
                                                        });
  Facet<ScreenDialogs>().GetDualModalDialog().PreferDecline();
}

void StudioFlow::StayInEditing() {
  OpenScene& open = Facet<OpenScene>();
  // Back left the editing screen for the preview before it asked.
  if (GetUIState() != UIStates::PresentHeads || open.IsImageEditMode()) return;
  open.EnterEditMode();
  EditImage();
  Facet<StudioFraming>().UpdateBlinds();
}

// Puts the scene back as PreviewSlot holds it and shows the preview. The snapshot is loaded first
// and the scene marked unmodified after it; a flag left set would make CheckModified offer saving
// as soon as editing is entered again.
void StudioFlow::DiscardChanges() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.HideAllTitlesAndGalleries();
  Facet<StudioFaces>().DestroyFaceButtons();
  frame.SetTitle("");
  Facet<StudioUndo>().LoadUndo(StudioUndo::PreviewSlot);
  Facet<Exporting>().ClearExportCache();
  open.Playback().ClearCharacterPlaybackTimers();
  open.MarkSaved();
  Facet<ScreenUser>().SelectUser(_cachedSceneUser);
  if (HeadScene* scene = open.GetCurrentHeadScene()) {
    scene->SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
    scene->SetModified(false);
    open.InitializeHeadSceneInstance();
  }
  PreviewScene(true);
  // An edit begun from a mashup returns to that mashup. The flag is then cleared, so that
  // discarding a later, ordinary edit does not open it again.
  if (_editViaMashup) Facet<Mashups>().OpenMashup();
  _editViaMashup = false;
  Facet<StudioFraming>().UpdateBlinds();
  Facet<TutorialControl>().RunTutorialOnce("backToGallery");
}

// The scene

void StudioFlow::CheckModified() {
  // Runs every frame, so the calls below repeat for as long as the scene stays modified. It only
  // reacts to a modified scene: nothing here takes the buttons away once the scene is clean.
  const OpenScene& open = Facet<OpenScene>();
  const HeadScene* scene = open.GetCurrentHeadScene();
  // An export keeps the bars off until it ends.
  if (!scene || !scene->IsModified() || Facet<Exporting>().IsRecording()) return;
  Script_Shelf& apply = Facet<ScreenFrame>().GetApplyButton();
  switch (GetUIState()) {
    case UIStates::Registration:
    case UIStates::Pose:
      apply.OnScreen(ButtonMoveRate);
      break;
    case UIStates::PresentHeads:
      // The preview of a scene offers nothing; its editing offers to save it.
      if (open.IsImageEditMode()) {
        saveButton->OnScreen(ButtonMoveRate);
        apply.OffScreen(true);
      }
      break;
    case UIStates::EditText:
      apply.OnScreen(ButtonMoveRate);
      saveButton->OffScreen(true);
      break;
    default:
      break;
  }
}

void StudioFlow::SetSceneDirty() {
  OpenScene& open = Facet<OpenScene>();
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->SetModified();
  Facet<Exporting>().ClearExportCache();
  // During a pending mashup the scene is still marked and the export cache still cleared, but the
  // buttons stay as they are.
  if (Facet<Mashups>().GetMashupPending()) return;
  // Save gives way to apply at once. On the editing screen itself the next CheckModified swaps
  // them back, since there the offer is to save.
  saveButton->OffScreen(true);
  Facet<ScreenFrame>().GetApplyButton().OnScreen(ButtonMoveRate);
}

void StudioFlow::SetSceneClean() {
  // Clears the flag only; a save or apply button already on screen stays until something else
  // moves it.
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->SetModified(false);
}

void StudioFlow::DestroyHeadSceneInstance() {
  OpenScene& open = Facet<OpenScene>();
  if (!open.GetCurrentHeadScene()) return;
  // The order matters: playback lets go of the scene before its resources are destroyed, and
  // closing comes last because the line before still gets the scene from OpenScene.
  open.Playback().ClearHeadScene();
  open.GetCurrentHeadScene()->DestroyResources();
  open.CloseHeadScene();
}
