/*
 * Records the performed scene as a movie, joins it with the recorded voice, and shows the result
 * on a playback screen from which it can be shared. The record button starts a take in StartTake,
 * and CommitFrame then hands frames to the scene's recorder until StopTake closes it. The rest
 * runs through callbacks: AfterTake puts the movie in its place, FinalizeMocapRecordingComplete
 * undoes the recording setup, MergeTake adds the voice, and ShowRecordedMovieAndShare plays the
 * result. Because these steps come later, callbacks hold a Ref to the screen and check it first.
 * The UI state ties it together: frames are taken in Performance, and playback belongs to
 * MocapPlayback.
 */
#include "animation/capture/performance_recording.h"

#include <cmath>
#include <filesystem>

#include "animation/capture/performance_mode.h"
#include "app/controller/app_focus.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/effects.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "core/lambda_delay.h"
#include "core/native_share.h"
#include "core/storage.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "scene/encode/audio_streamer.h"
#include "scene/sharing/exporting.h"

namespace {

constexpr Vec2 Downwards{0, -1};
constexpr float RecordSide = 144;
// Lifts the record button clear of the bar at the bottom edge, with one gap between them. The
// album thumb and the mute button use the same lift, so the three stay above the share bar.
constexpr float RecordLift = Theme::BarHeight + Theme::Gap;
/// A button at the side slides this many of its widths to leave the screen with its margin.
constexpr float SideShelfReach = (Theme::Margin + Theme::TouchTarget) / Theme::TouchTarget;
constexpr float FlashSeconds = 0.5f;
constexpr int MessengerDelayFrames = 24;
constexpr int MinTakeSide = 16;
constexpr Color RecordingGround{0.15f, 0.15f, 0.15f, 1};

// Time that ignores the engine's time scale, so slowed or paused animation does not stretch the
// movie. The seconds become a double before the multiplication, which keeps the precision that
// nanoseconds need: 1.5 seconds gives 1500000000.
std::int64_t UnscaledNanoseconds() {
  return static_cast<std::int64_t>(
      std::llround(static_cast<double>(engine::Time::Unscaled()) * 1e9));
}

}  // namespace

// The finished movie, with its voice. Playback, sharing and the album copy read this path, so it
// holds a usable take once MergeTake has succeeded.
Path PerformanceRecording::TakePath() { return HeadScene::GetMergedVideoPath(); }
// The movie as the recorder leaves it, before the voice is merged in. AfterTake moves the
// recorder's file here.
Path PerformanceRecording::SilentTakePath() { return Exporting::MoviePath(); }

void PerformanceRecording::Build() {
  BuildRecordButton();
  BuildPlaybackScreen();

  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("PerfRecord", [this] {
    if (!Facet<OpenScene>().GetCurrentHeadScene()) return;
    // The same button starts and stops a take, and both wait for the album's permission. The
    // answer may come later, so the screen and the button are checked again inside the callback. A
    // refusal leaves the button as it was.
    GetCameraRollAccess([screen = engine::Ref(this)](bool granted) {
      if (screen && granted && screen->performanceButtonScript) {
        screen->performanceButtonScript->ToggleVideoCapture();
      }
    });
  });
  buttons.OnClick("PlayRecordedMocap", [this] { ToggleMocapRecordingPlayback(); });
  // audioMuteButton is the crossed-out icon, not the button itself, and it is active while the
  // sound is off. Its state is therefore the new sound state: icon shown gives true, which unmutes
  // and hides it.
  buttons.OnClick("AudioMute", [this] { SetPerfAudio(audioMuteButton->Owner().IsActiveSelf()); });
  buttons.OnClick("DeleteMocapSave", [this] { DeleteMocapSave(); });
  // The button, and the share method that reports what it did.
  const std::pair<const char*, const char*> handsOn[] = {{"PerfShareMore", "PerfShareMore"},
                                                         {"PerfShareFacebook", "PerfFacebook"},
                                                         {"PerfShareInstagram", "PerfInstagram"}};
  for (const auto& [button, method] : handsOn) {
    // The playing take is silenced first, so it does not sound on under the share sheet. The
    // method is captured by value, since the loop's variables are gone when the click comes.
    buttons.OnClick(button, [this, method] {
      SetPerfAudio(false);
      ShareTake(method);
    });
  }
  buttons.OnClick("PerfShareClipboard", [this] { CopyTakeToClipboard(); });
  // The album's copy is shown where it lies, and made first if there is none.
  const auto showInAlbum = [this] {
    SetPerfAudio(false);
    // The saved copy may have been removed from outside since it was made, so its path alone is
    // not enough. When the file is gone, a new copy is written instead.
    if (savedTake && std::filesystem::exists(*savedTake)) {
      NativeShare::ShareFile(*savedTake);
    } else {
      SaveCurrentPerformanceToCameraRoll(false);
    }
  };
  buttons.OnClick("PerfShareCameraRoll", showInAlbum);
  buttons.OnClick("PerfOpenCameraRoll", showInAlbum);
  buttons.OnClick("PerfShareMessenger", [this] {
    SetPerfAudio(false);
    InputBlock& block = Facet<InputBlock>();
    block.GetInputBlocker().SetActive(true);
    // The blocker goes up at once, and the message is opened 24 frames later, about 0.4 seconds at
    // 60 frames a second. Taps in between cannot start a second share. The blocker comes down
    // again after the share is reported.
    QV::LambdaDelay::Frames(MessengerDelayFrames, [screen = engine::Ref(this)] {
      if (!screen) return;
      NativeShare::ShareSms(TakePath());
      screen->ShareTake("PerfTextMessage");
      screen->Facet<InputBlock>().GetInputBlocker().SetActive(false);
    });
  });
  // Back works in two steps here: an open voice bar is closed first, and only a press without it
  // leaves the take and returns to the performance.
  buttons.OnClickIn(UIStates::MocapPlayback, "BackButton", [this] {
    if (Facet<PerformanceMode>().IsAudioBarShown())
      return Facet<PerformanceMode>().ToggleAudioBar();
    DeleteMocapSave();
  });

  // Bound to the Performance state, so frames stop being committed as soon as another screen takes
  // over, whatever the recording flag says.
  Facet<FrameLoop>().EachFrame(FrameStep::Recording, {UIStates::Performance},
                               [this] { CommitFrame(); });
  Facet<AppFocus>().onFocusChanged.Add([this](bool active) { OnFocusChanged(active); });
}

void PerformanceRecording::BuildRecordButton() {
  using namespace kit;
  ScreenFrame& frame = Facet<ScreenFrame>();
  // While it records, the dot shows a square: the sign to stop.
  const Node centre = Shape("Centre", Theme::Ink, Theme::Tight).Size(48).Pin(ui::Align::Center);
  const Node button =
      Dispatched(Shape("PerfRecord", Theme::Clear, Theme::Round).Size(RecordSide).CatchesTouches())
          .Add({Border("Ring", Theme::Ink, Theme::Round, 8),
                Shape("Dot", Theme::Danger, Theme::Round).Size(104).Pin(ui::Align::Center), centre,
                // Where the tutorials point at the record button, as on the pose screen.
                Node("iPhoneXCaptureButton").Stretch()});
  performanceButtonScript = button.Object().Add<RecordButtonHandler>();
  performanceButtonScript->buttonCenter = centre.Find<ui::Image>();
  // Starts hidden, matching a button that is off. ToggleVideoCapture and TurnOffRecordButton keep
  // this square in step with isOn.
  centre.Object().SetActive(false);
  const Node shelf = Node("PerformanceRecord")
                         .Add({button})
                         .Size(RecordSide)
                         .Pin(ui::Align::Bottom, {0, RecordLift});
  // The slide is counted in the shelf's own heights. It must cover the lift as well as the button:
  // with a lift of 72 it would be (72 + 144) / 144 = 1.5 heights.
  performanceRecordShelf =
      frame.AddShelf(shelf, Downwards * (RecordLift + RecordSide) / RecordSide);

  screenFlash = Shape("RecordFlash", Theme::Clear)
                    .Stretch()
                    .Hidden()
                    .In(frame.Layer(ScreenLayer::Panels))
                    .Object()
                    .Add<ScreenFlash>();

  const Node thumb = Dispatched(Photo("PerfOpenCameraRoll")
                                    .Size(Theme::TouchTarget)
                                    .Rounded(Theme::SmallRadius)
                                    .CatchesTouches())
                         .Pin(ui::Align::BottomLeft, {Theme::Margin, RecordLift + 28});
  perfOpenCameraRollButton = thumb.Find<ui::Image>();
  perfOpenCameraRollButtonShelf = frame.AddShelf(thumb, Vec2(-SideShelfReach, 0));
}

// One image serves two purposes: during a take it shows the scene's render target, and afterwards
// the movie that the player draws. Whoever fills it sets its sprite, its size and its visibility
// anew.
void PerformanceRecording::BuildPlaybackScreen() {
  using namespace kit;
  ScreenFrame& frame = Facet<ScreenFrame>();
  Photo("MocapRenderImage")
      .Pin(ui::Align::Center)
      .Hidden()
      .In(frame.Layer(ScreenLayer::Stage))
      .Bind(mocapRenderImage);
  // The image covers the stage, so it must let taps through to what lies below it.
  mocapRenderImage->catchesTouches = false;
  mocapRenderPlayer = mocapRenderImage->Owner().Add<media::VideoPlayer>();

  const auto share = [](std::string name, std::string icon, std::string label) {
    return Dispatched(ToolButton(std::move(name), std::move(icon), std::move(label))).Grow();
  };
  // The Facebook and Instagram buttons start hidden. ShowRecordedMovieAndShare shows them when
  // their apps are installed, finding them by these names.
  const Node bar =
      Row("PerformanceShare", {share("PlayRecordedMocap", "play_arrow", "Play"),
                               share("PerfShareCameraRoll", "photo_library", "Album"),
                               share("PerfShareClipboard", "content_copy", "copy"),
                               share("PerfShareMessenger", "sms", "Message"),
                               share("PerfShareFacebook", "thumb_up", "Facebook").Hidden(),
                               share("PerfShareInstagram", "photo_camera", "Instagram").Hidden(),
                               share("PerfShareMore", "ios_share", "Share"),
                               share("DeleteMocapSave", "delete", "delete")})
          .Localized()
          .Background(Theme::Ground)
          .Height(Theme::BarHeight)
          .Dock(ui::Align::Bottom);
  performanceShareShelf = frame.AddShelf(bar, Downwards);

  const Node mute = Dispatched(RoundButton("AudioMute", "volume_up"))
                        .Pin(ui::Align::BottomRight, {-Theme::Margin, RecordLift});
  audioMuteButtonShelf = frame.AddShelf(mute, Vec2(SideShelfReach, 0));
  // Lies inside the mute button and is bound as audioMuteButton, so its visibility doubles as the
  // record of whether the take is muted.
  Icon("Muted", "volume_off", Theme::DangerInk)
      .Size(Theme::IconSize)
      .Pin(ui::Align::Center)
      .Hidden()
      .In(mute.Object())
      .Bind(audioMuteButton);

  Row("PlaybackIndicator", {Label("Label", "YourTake", Theme::Small).Localized()})
      .Background(Theme::Scrim, Theme::SmallRadius)
      .Padding(ui::Insets::Symmetric(Theme::Gap, Theme::Tight))
      .Pin(ui::Align::Top, {0, -Theme::BarHeight - Theme::Gap})
      .Hidden()
      .In(frame.Layer(ScreenLayer::Bars))
      .Bind(vpIndicator);
}

const RecordButtonHandler& PerformanceRecording::GetRecordButton() const {
  return *performanceButtonScript;
}

void PerformanceRecording::FlashScreen(Color color, float seconds) {
  if (screenFlash) screenFlash->Flash(color, seconds);
}

// The record button

void RecordButtonHandler::ToggleVideoCapture() {
  // Taps during the rest after a toggle are dropped, so a double tap cannot start a take and end
  // it at once. OnFocusChanged sets allowInput itself when the stop must not wait.
  if (!allowInput) return;
  isOn = !isOn;
  if (buttonCenter) buttonCenter->Owner().SetActive(isOn);
  PerformanceRecording& take = ScreenOf<PerformanceRecording>();
  take.ToggleMocapVideoCapture(isOn, false);
  take.FlashScreen(Color(0, 0, 0, 1), FlashSeconds);
  allowInput = false;
  QV::LambdaDelay::Seconds(PerformanceRecording::RecordButtonRest, [button = engine::Ref(this)] {
    if (button) button->allowInput = true;
  });
}

// Resets the button's state and look without touching the recorder, so the code that ends a take
// can call it without triggering another stop.
void RecordButtonHandler::TurnOffRecordButton() {
  isOn = false;
  if (buttonCenter) buttonCenter->Owner().SetActive(false);
}

void PerformanceRecording::GetCameraRollAccess(std::function<void(bool)> fnGotAccess) {
  NativeShare::RequestCameraRollAuth(std::move(fnGotAccess));
}

// Starting and stopping

void PerformanceRecording::ToggleMocapVideoCapture(bool isOn, bool isCancelling) {
  PerformanceMode& mode = Facet<PerformanceMode>();
  // From StopTake until the recorder has called back, starts and stops are both ignored. The
  // button may have flipped meanwhile, and FinalizeMocapRecordingComplete sets it back to off.
  if (_endingMocapCapture) return;
  if (isOn) {
    // A new take from the playback screen first lets go of the old one. This also returns the UI
    // state to Performance, without which CommitFrame would not run.
    if (GetUIState() == UIStates::MocapPlayback) DeleteMocapSave();
    return StartTake();
  }
  StopTake();
  if (isCancelling) mode.CancelPerformance();
}

void PerformanceRecording::StartTake() {
  PerformanceMode& mode = Facet<PerformanceMode>();
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  scene->SetCharacterVisibility(true);
  render::Camera& main = Facet<ScreenFrame>().GetMainCamera();
  // The take is drawn over a dark grey ground with colour cleared on each frame.
  // FinalizeMocapRecordingComplete puts back black and a clear of depth alone.
  main.background = RecordingGround;
  main.clear = render::Clear::ColorAndDepth;
  mode.BeginTakeFraming();
  // Zero means that the clock has not started. CommitFrame starts it on its first call, so the
  // time spent setting up the recorder does not count.
  recordingPerfStartTime = 0;
  _recordingFrameDelay = FirstFrameDelay;
  perfOpenCameraRollButtonShelf->OffScreen(true);

  // When no limits are given, the ones already held stay in force.
  if (const auto limits = ExportLimiter::GetLimits(ShareMode::cameraroll, ExportMode::mov)) {
    _exportLimits = *limits;
  }
  if (!mode.IsPerformanceFrameLocked()) mode.LockPerformanceFrame(true);
  const IVec2 requested = RequestedTakeSize();
  const Script_LoopProgressionBar& clock = Facet<OpenScene>().Clock();
  ExportParams fitted{.width = requested.x,
                      .height = requested.y,
                      .fps = clock.sampleFrequencyHertz,
                      .seconds = clock.loopLength};
  // The limiter gets the rate and loop length along with the size, but only the fitted width and
  // height go on to the recorder. Frame times come from CommitFrame instead.
  ExportLimiter::ApplyLimits(_exportLimits, fitted);
  Facet<Exporting>().ClearExportCache();

  // Forgets the previous take's album copy. Otherwise the album button would open the old movie
  // after the new one is made.
  savedTake.reset();
  // Sound is recorded only if the microphone is already authorised; without it the take goes ahead
  // in silence. The callback receives the written file, or an empty path, which AfterTake treats
  // as failure.
  scene->BeginCreateMov({.size = {fitted.width, fitted.height},
                         .superSample = true,
                         .crop = true,
                         .fps = 0,
                         .recordAudio = NativeShare::IsMicAuthorized() == NativeShare::Authorized},
                        [screen = engine::Ref(this)](const Path& file) {
                          if (screen) screen->AfterTake(file);
                        });
  PrepForRecordingMov();
}

// Integer division drops the fraction and any odd pixel: a frame of 1125.6 by 2001 becomes 1125 by
// 2001, then 1124 by 2000. The lower bound of 16 covers a frame that is nearly or wholly closed.
IVec2 PerformanceRecording::RequestedTakeSize() const {
  // The take holds what the blinds leave of the screen, at the screen's own resolution: a
  // close-up of a small photo is drawn afresh by the heads, and stays sharp.
  const Vec2 frame = Facet<PerformanceMode>().GetPerformanceFrame().Size();
  // The encoder wants even sides.
  return glm::max(IVec2(frame) / 2 * 2, IVec2(MinTakeSide));
}

void PerformanceRecording::PrepForRecordingMov() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  Facet<ScreenFrame>().GetMainCamera().clear = render::Clear::ColorAndDepth;
  const render::RenderTexturePtr& target = scene->GetRenderTarget();
  if (target) {
    mocapRenderImage->sprite = {.texture = target};
    const Vec2 texture(target->Size());
    const Vec2 screen(engine::Screen::Size());
    // Fits the texture inside the screen without distortion, where e is texture pixels per screen
    // pixel on the side that touches first. A 1080 by 1080 texture on a 1170 by 2532 screen is
    // relatively wider, so e is 1080 / 1170 and the image becomes 1170 by 1170 pixels. The canvas
    // scale then turns pixels into canvas units.
    const float e =
        texture.x / texture.y >= screen.x / screen.y ? texture.x / screen.x : texture.y / screen.y;
    mocapRenderImage->Transform().SetSize(texture / e / ScreenFrame::GetMainCanvasScale());
    mocapRenderImage->Owner().SetActive(true);
  }
  Facet<ScreenFrame>().GetBackButton().OffScreen(ButtonMoveRate, false);
  PerformanceMode& mode = Facet<PerformanceMode>();
  mode.EffectsButton().OffScreen(true);
  // Starts the recorded view from the position and size that the framing last used, so the take
  // continues what the user was seeing.
  if (const auto& camera = scene->GetSceneCamera()) {
    camera->Owner().SetPosition(mode.GetLastRecordedOrthoPos());
    camera->orthographicSize = mode.GetLastRecordedOrthoSize();
  }
  mode.SetPerformanceModeVoiceCount();
  if (QV::AudioStreamer* voice = scene->GetAudioStreamer()) {
    // The index is held within the table, since at() throws beyond it: with five presets, an index
    // of 9 picks the last, 4.
    const auto& presets = QV::PitchShiftSettings::Presets;
    voice->StartRecording(
        &presets.at(std::clamp<int>(mode.GetAudioPresetIndex(), 0, presets.size() - 1)));
  }
}

void PerformanceRecording::CommitFrame() {
  if (!Facet<PerformanceMode>().IsRecordingPerformance()) return;
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  const std::int64_t now = UnscaledNanoseconds();
  if (recordingPerfStartTime == 0) recordingPerfStartTime = now;
  // The call that starts the clock has now equal to the start and ends here. A frame in which time
  // has not advanced is skipped too, so the recorder gets no repeated zero time.
  if (now - recordingPerfStartTime <= 0) return;
  // With a delay of -3, the next calls count -2, -1 and 0. The one that reaches 0 restarts the
  // clock and is written at time zero, so the movie has no empty lead. A later frame, 1/60 second
  // on, is written at about 16666667 nanoseconds.
  if (_recordingFrameDelay < 0) {
    // The first frames go by while the encoder settles. The voice starts with the first kept one,
    // which drops what the microphone heard before it.
    if (++_recordingFrameDelay == 0) {
      recordingPerfStartTime = now;
      scene->RecordVideoFrame(0, false);
    }
    return;
  }
  scene->RecordVideoFrame(now - recordingPerfStartTime, false);
}

void PerformanceRecording::StopTake() {
  PerformanceMode& mode = Facet<PerformanceMode>();
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  mode.LockShelf().OnScreen(ButtonMoveRate);
  if (!scene || !scene->GetRecorderInstance() || scene->GetRecorderInstance()->IsClosed()) {
    // Nothing is being written, so nothing will call back: the take ends here.
    Log::Warning("A performance was stopped with no recorder");
    mode.EndTakeFraming();
    if (performanceButtonScript) performanceButtonScript->TurnOffRecordButton();
    if (scene) scene->EndCreateMov();
    return;
  }
  // Set before the recorder is closed, so that no toggle can slip in while the file is being
  // finished, even if the callback comes quickly.
  _endingMocapCapture = true;
  // Input is given back by Timein, in FinalizeMocapRecordingComplete if the user has left the
  // performance, or else at the start of MergeTake.
  Facet<InputBlock>().Timeout(0);
  scene->CloseRecorderInstance();
}

// Takes the recorder's file to SilentTakePath. A rename is tried first because it is cheap, but it
// fails between file systems, and then the file is copied and its source deleted. The copy
// overwrites the error of the rename, so a take counts as failed only when both did.
void PerformanceRecording::AfterTake(const Path& file) {
  const Path silent = SilentTakePath();
  std::error_code error;
  if (!file.empty() && file != silent) {
    std::filesystem::rename(file, silent, error);
    if (error) {
      std::filesystem::copy_file(file, silent, std::filesystem::copy_options::overwrite_existing,
                                 error);
      QV::Storage::Delete(file);
    }
  }
  if (file.empty() || error) {
    Log::Error("The performance's movie was not written");
    // Clears away whatever an earlier take left there. MergeTake then finds no file and reports
    // the failure, rather than merging an old movie.
    QV::Storage::Delete(silent);
  }
  FinalizeMocapRecordingComplete(silent);
}

// After the recorder

void PerformanceRecording::FinalizeMocapRecordingComplete(const Path& videoFilePath) {
  Log::Info("Attempting to merge video and audio for file: {}", videoFilePath.string());
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  ScreenDialogs& dialogs = Facet<ScreenDialogs>();
  // Read before EndCreateMov winds the recording down, and kept for the playback image, which is
  // built only after the merge.
  if (scene && scene->GetRenderTarget()) _targetSize = scene->GetRenderTarget()->Size();
  dialogs.GetWaitDialog().SetWaitDialog("PleaseWait", true);
  if (scene) scene->EndCreateMov();

  PerformanceMode& mode = Facet<PerformanceMode>();
  _endingMocapCapture = false;
  dialogs.GetWaitDialog().ClearWaitDialog();
  render::Camera& main = Facet<ScreenFrame>().GetMainCamera();
  main.background = Color(0, 0, 0, 1);
  mode.EndTakeFraming();
  Facet<ScreenFrame>().GetBackButton().OnScreen(ButtonMoveRate);
  mode.EffectsButton().OnScreen(ButtonMoveRate);
  perfOpenCameraRollButtonShelf->OffScreen(true);
  mode.SetCropBlindColor(Color(0, 0, 0, 1));
  mode.HideEdgeAlerts();
  main.clear = render::Clear::Depth;
  if (performanceButtonScript) performanceButtonScript->TurnOffRecordButton();
  mocapRenderImage->Owner().SetActive(false);
  if (scene) scene->SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
  // The user has left the performance while the recorder closed. The recording setup is undone by
  // now, so input is released and the take is neither merged nor shown.
  if (GetUIState() != UIStates::Performance) return Facet<InputBlock>().Timein();

  // The path is captured as a copy, because the parameter refers to a local of AfterTake that no
  // longer exists two frames later.
  QV::LambdaDelay::Frames(2, [screen = engine::Ref(this), videoFilePath] {
    if (screen) screen->MergeTake(videoFilePath);
  });
}

void PerformanceRecording::MergeTake(const Path& videoFilePath) {
  Facet<InputBlock>().Timein();
  PerformanceMode& mode = Facet<PerformanceMode>();
  // Once marked, the session is set up here after later takes too, even if the other sound has
  // stopped. DeleteMocapSave makes the matching call with the last flag off.
  if (NativeShare::IsBackgroundAudioPlaying() || mode.AudioSessionNeedsSetting()) {
    Log::Info("******perftest: Trying To Set Background audio to off");
    NativeShare::AudioSessionSetup(true, true, true);
    mode.MarkAudioSessionNeedsSetting();
  }
  ShowAlbumThumb();
  mode.LockShelf().OnScreen(ButtonMoveRate);
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  // Both outcomes end here, including a missing file, so the wait dialog is cleared and the voice
  // streamer readied again either way. The scene is looked up anew, since another may be open when
  // the merge finishes.
  const auto merged = [screen = engine::Ref(this)](bool success) {
    if (!screen) return;
    screen->Facet<ScreenDialogs>().GetWaitDialog().ClearWaitDialog();
    if (success) {
      screen->ShowRecordedMovieAndShare(screen->_targetSize.x, screen->_targetSize.y);
    } else {
      screen->Facet<ScreenDialogs>().GetQuickMessage().SetMessage("failedtocreatemovie");
    }
    if (HeadScene* scene = screen->Facet<OpenScene>().GetCurrentHeadScene()) {
      scene->InitAudioStreamer();
    }
  };
  if (!std::filesystem::exists(videoFilePath)) return merged(false);
  HeadScene::MergeCompletedVideoAndAudio(videoFilePath, merged);
}

void PerformanceRecording::ShowAlbumThumb() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  perfOpenCameraRollButton->sprite = {
      .texture = scene->CreateSceneTexture(HeadScene::WholeScene, AlbumThumbSide, AlbumThumbSide,
                                           true, true)};
  // Put off the screen first, so that the thumb slides in again with its new picture even if it
  // was already showing.
  perfOpenCameraRollButtonShelf->OffScreen(true);
  perfOpenCameraRollButtonShelf->OnScreen(ButtonMoveRate);
}

// The playback screen

void PerformanceRecording::ShowRecordedMovieAndShare(int targetWidth, int targetHeight) {
  // Saving comes before the check for a player, so the take reaches the album even when it cannot
  // be played here.
  SaveCurrentPerformanceToCameraRoll(true);
  Log::Info("******perftest: ShowRecordedMovieAndShare");
  if (!mocapRenderPlayer) return;
  // The size stays at zero if no render target was there to measure, and a texture needs some
  // extent.
  const IVec2 size = glm::max(IVec2(targetWidth, targetHeight), IVec2(16));
  auto target = std::make_shared<render::RenderTexture>(size);

  Facet<ScreenFrame>().GetMainCamera().clear = render::Clear::ColorAndDepth;
  PerformanceMode& mode = Facet<PerformanceMode>();
  performanceRecordShelf->OffScreen(true);
  engine::Object& bar = performanceShareShelf->Owner();
  for (const auto& [name, app] :
       {std::pair{"PerfShareInstagram", "Instagram"}, std::pair{"PerfShareFacebook", "Facebook"}}) {
    // Asked afresh for each take, since the apps can be installed or removed between two of them.
    if (engine::Object* button = bar.FindDescendant(name)) {
      button->SetActive(NativeShare::IsAppInstalled(app));
    }
  }
  performanceShareShelf->OnScreen(ButtonMoveRate);
  mode.EffectsButton().OffScreen(true);
  audioMuteButtonShelf->OnScreen(ButtonMoveRate);
  mode.ControlsShelf().OffScreen(true);
  Facet<ScreenFrame>().SetUIState(UIStates::MocapPlayback);

  const Vec2 screen(engine::Screen::Size());
  const Vec2 movie(size);
  const float e =
      movie.x / movie.y >= screen.x / screen.y ? movie.x / screen.x : movie.y / screen.y;
  mocapRenderImage->Transform().SetSize(movie / e / ScreenFrame::GetMainCanvasScale());
  mocapRenderImage->sprite = {.texture = target};
  mocapRenderImage->Owner().SetActive(true);
  vpIndicator->SetActive(true);
  // The player draws into the same texture that the image shows. It gets its target before its
  // source and before Play, so the first frame has somewhere to go.
  mocapRenderPlayer->target = target;
  mocapRenderPlayer->volume = 1;
  mocapRenderPlayer->looping = true;
  mocapRenderPlayer->SetSource(TakePath().string());
  mocapRenderPlayer->Play();
  // Sharing an earlier take may have left the player muted. This clears it and hides the
  // crossed-out icon.
  SetPerfAudio(true);
}

// Works through the volume and leaves the muted flag alone, so a take that the user muted stays
// muted when it is played again.
void PerformanceRecording::ToggleMocapRecordingPlayback() {
  if (!mocapRenderPlayer) return;
  if (mocapRenderPlayer->IsPlaying()) {
    mocapRenderPlayer->Stop();
    mocapRenderPlayer->volume = 0;
  } else {
    Log::Info("******perftest: Starting Video Playback");
    mocapRenderPlayer->Play();
    mocapRenderPlayer->volume = 1;
  }
}

void PerformanceRecording::SetPerfAudio(bool state) {
  if (!mocapRenderPlayer) return;
  mocapRenderPlayer->muted = !state;
  audioMuteButton->Owner().SetActive(!state);
}

// Lets go of the take and returns to the performance: the player is stopped before it loses its
// source and target, and the shelves change places. No file is removed here, so the merged movie
// and the album copy stay where they are.
void PerformanceRecording::DeleteMocapSave() {
  if (mocapRenderPlayer) {
    mocapRenderPlayer->Stop();
    mocapRenderPlayer->SetSource({});
    mocapRenderPlayer->target = nullptr;
  }
  mocapRenderImage->sprite = {};
  mocapRenderImage->Owner().SetActive(false);
  PerformanceMode& mode = Facet<PerformanceMode>();
  performanceRecordShelf->OnScreen(ButtonMoveRate);
  mode.ControlsShelf().OnScreen(ButtonMoveRate);
  performanceShareShelf->OffScreen(true);
  mode.EffectsButton().OnScreen(ButtonMoveRate);
  audioMuteButtonShelf->OffScreen(true);
  vpIndicator->SetActive(false);
  perfOpenCameraRollButtonShelf->OffScreen(true);
  Facet<ScreenFrame>().GetMainCamera().clear = render::Clear::Depth;
  Facet<ScreenFrame>().SetUIState(UIStates::Performance);
  if (NativeShare::IsBackgroundAudioPlaying() || mode.AudioSessionNeedsSetting()) {
    Log::Info("******perftest: Turning Background Audio on DeleteMocapSave");
    NativeShare::AudioSessionSetup(true, true, false);
    mode.MarkAudioSessionNeedsSetting();
  }
  mode.AudioBar().OffScreen(true);
}

// Runs on by itself for a new take and also from the album button. The flag changes nothing but
// the name under which the save is reported.
void PerformanceRecording::SaveCurrentPerformanceToCameraRoll(bool automatic) {
  GetCameraRollAccess([screen = engine::Ref(this), automatic](bool granted) {
    if (!screen || !granted) return;
    OpenScene& open = screen->Facet<OpenScene>();
    if (!open.GetCurrentHeadScene()) return;
    // A copy of its own, which the next take leaves alone.
    const std::string name = Exporting::ShareName(QV::LongTime::GetNow()) + ".mp4";
    // Empty when saving failed, so the album button will try again instead of opening a copy that
    // does not exist.
    screen->savedTake = NativeShare::SaveToCameraRoll(TakePath(), name);
    if (!screen->savedTake) {
      return screen->Facet<ScreenDialogs>().GetQuickMessage().SetMessage(
          "failedtosavetocameraroll");
    }
    screen->Facet<ScreenDialogs>().GetQuickMessage().SetMessage(
        NativeShare::SavedToCameraRollMessage(*screen->savedTake), 0, true);
    screen->ShareTake(automatic ? "PerfAutoCameraRoll" : "PerfCameraRoll");
  });
}

// Sharing

void PerformanceRecording::ShareTake(std::string_view method) {
  // These three methods hand the file to the system's share sheet here. For others, such as
  // PerfClipboard or PerfTextMessage, the caller has already done the work and this call just
  // reports it.
  const bool handsOn =
      method == "PerfShareMore" || method == "PerfFacebook" || method == "PerfInstagram";
  if (handsOn) NativeShare::ShareFile(TakePath());
  const ScreenUser& user = Facet<ScreenUser>();
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  // The event needs a cloud session and an open scene; without either the share still happens but
  // goes unreported.
  if (user.HasCloud() && scene) {
    user.Cloud<CloudEvents>().EventShare(std::string(method), "Video", *scene);
  }
}

void PerformanceRecording::CopyTakeToClipboard() {
  SetPerfAudio(false);
  if (!NativeShare::CopyToClipboard("", TakePath())) {
    return Facet<ScreenDialogs>().GetQuickMessage().SetMessage("CopyFailed");
  }
  ShareTake("PerfClipboard");
  Facet<ScreenDialogs>().GetQuickMessage().SetMessage("CopiedToClipboard");
}

void PerformanceRecording::OnFocusChanged(bool active) {
  // Any change of focus ends a running take. The check of isOn makes sure the toggle stops it and
  // cannot start one, and it keeps the change on return from toggling again while the recorder
  // closes.
  if (Facet<PerformanceMode>().IsRecordingPerformance() && performanceButtonScript &&
      performanceButtonScript->isOn) {
    Log::Info("Toggled Mocap Performance due to task switch");
    // Lifts the rest after a tap, for otherwise leaving just after the start would have the toggle
    // ignored and the take would run on.
    performanceButtonScript->allowInput = true;
    performanceButtonScript->ToggleVideoCapture();
  }
  if (!mocapRenderPlayer || GetUIState() != UIStates::MocapPlayback) return;
  // Nothing plays while the user is away, and the take is there again, with its sound, on return.
  if (active) {
    mocapRenderPlayer->Play();
    mocapRenderPlayer->volume = 1;
  } else {
    mocapRenderPlayer->Stop();
    mocapRenderPlayer->volume = 0;
  }
}
