#include "animation/pose/pose_screen.h"

#include <algorithm>

#include "animation/pose/emoji_bar.h"
#include "animation/puppets/pose_input.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "core/report.h"
#include "platform/engine/input.h"
#include "platform/host/profile.h"
#include "studio/studio_captions.h"

namespace {

using Mode = PuppetControls::ControlMode;

constexpr Vec2 Downwards{0, -1};
constexpr std::string_view ControlModeKey = "controlMode";
constexpr std::string_view MirrorModeKey = "MirrorMode";
/// Tracks shorter than a second are remade at the default length.
constexpr int ShortestTrack = 30;

TouchPhase PhaseOf(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began:
      return TouchPhase::Began;
    case engine::TouchPhase::Moved:
      return TouchPhase::Moved;
    case engine::TouchPhase::Stationary:
      return TouchPhase::Stationary;
    case engine::TouchPhase::Ended:
      return TouchPhase::Ended;
    case engine::TouchPhase::Cancelled:
      return TouchPhase::Canceled;
  }
  return TouchPhase::Canceled;
}

}  // namespace

void PoseScreen::Build() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  _canvasInstances = engine::Object::Create("CanvasInstances", &frame.Layer(ScreenLayer::Stage));
  puppetControls = Owner().Add<PuppetControls>();
  emojiAnimController = Owner().Add<EmojiAnimationControl>();
  puppetControls->eac = emojiAnimController;
  ConnectHost();
  BuildToolBar();
  BuildLengthPanel();

  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("Eye", [this] { PuppetToggleEyeMode(); });
  buttons.OnClick("Mirror", [this](ButtonHandler& button) { PuppetToggleMirror(button.state); });
  buttons.OnClick("record", [this] { PuppetToggleRecord(); });
  buttons.OnClick("Play", [this] { LoopTogglePlay(); });
  buttons.OnClick("ResetPose", [this] { PuppetControlReset(); });
  buttons.OnClick("OpenTimeField", [this] { OpenTimeField(); });
  buttons.OnClick("CloseTimeField", [this] { EnterNewLoopLength(_loopLengthInput->GetText()); });
  frame.onShelvesOff.Add([this] {
    if (puppetControls) puppetControls->HideControls();
  });
  Facet<FrameLoop>().EachFrame(FrameStep::Screen, {UIStates::Pose}, [this] { UpdatePose(); });
}

void PoseScreen::BuildToolBar() {
  using namespace kit;
  const auto tool = [](std::string name, std::string icon, std::string label) {
    return Dispatched(ToolButton(std::move(name), std::move(icon), std::move(label))).Grow();
  };
  const Node mirror = Highlighting(ToolButton("Mirror", "flip", "Mirror")).Grow();
  const Node bar = Row("PoseToolBar", {tool("Eye", "face", "Face").Bind(_eyeButton), mirror,
                                       tool("record", "fiber_manual_record", "Record"),
                                       tool("Play", "play_arrow", "Play"),
                                       tool("ResetPose", "restart_alt", "ResetPose"),
                                       tool("OpenTimeField", "timer", "LoopLength")})
                       .Localized()
                       .Background(Theme::Ground)
                       .Height(Theme::BarHeight)
                       .Dock(ui::Align::Bottom);
  _mirrorButton = mirror.Find<ButtonHandler>();
  _mirrorButton->isToggleButton = true;
  _poseToolBar = Facet<ScreenFrame>().AddShelf(bar, Downwards);
}

void PoseScreen::BuildLengthPanel() {
  using namespace kit;
  const Node field = Field("LoopLengthInput", "LoopSeconds").Bind(_loopLengthInput);
  const Node done = Dispatched(Button("CloseTimeField", "LoopDone"));
  Card("LoopLengthField", {Label("Title", "LoopLength", Theme::Title), field, done})
      .Localized()
      .Hidden()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(_loopLengthField);
  _loopLengthInput->onSubmit.Add([this](const std::string& text) { EnterNewLoopLength(text); });
}

void PoseScreen::ConnectHost() {
  PuppetControls::Host& host = puppetControls->host;
  host.touches = [phases = std::vector<TouchPhase>()]() mutable {
    const engine::Input& input = engine::Input::Current();
    phases.clear();
    for (const engine::Touch& touch : input.Touches()) phases.push_back(PhaseOf(touch.phase));
    return TouchFrame{.touches = phases};
  };
  host.touchPosition = [] { return engine::Input::Current().PointerPosition(); };
  host.takesTouches = [this] {
    const ButtonDispatch& buttons = Facet<ButtonDispatch>();
    return UIState == UIStates::Pose && !buttons.isButtonPressed &&
           !buttons.tutorial.isTutorialInProgress && !_loopLengthField->IsActiveSelf();
  };
  host.canvasScale = [] { return ScreenFrame::GetMainCanvasScale(); };
  host.headToUI = [this](Vec3 point) {
    const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
    if (!scene || !scene->GetSceneCamera()) return Vec3(0);
    return ui::ScreenToWorld(Vec2(scene->GetSceneCamera()->WorldToScreen(point)));
  };
  host.uiToScreen = [](Vec3 point) { return ui::WorldToScreen(point); };
  host.mirrorButtonOn = [this] { return _mirrorButton && _mirrorButton->state; };
  // TODO(#11): AddUndo takes an edit, and an emoji's gesture, into the studio's undo ring.
  host.modeChanged = [](Mode mode) {
    host::Prefs().SetInt(ControlModeKey, mode == Mode::emoji ? 0 : 1);
  };
}

void PoseScreen::GoPose(int characterIndex) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || characterIndex >= scene->GetCharCount()) return;
  scene->SaveUndo(1);
  scene->SaveUndo(10);
  Script_LoopProgressionBar& clock = *open.loopTimer;
  if (clock.previewing || clock.recording) {
    clock.previewing = false;
    clock.recording = true;
  }
  Character& head = scene->GetChar(characterIndex);
  open._currentChar = head;
  const bool emoji = host::Prefs().GetInt(ControlModeKey) == 0;
  puppetControls->InitializeWithCharacter(head, clock, *open._characterPlayback,
                                          _canvasInstances.Get(), characterIndex,
                                          emoji ? Mode::emoji : Mode::face);
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.ShelvesOff();
  _poseToolBar->OnScreen(ButtonMoveRate);
  frame.cancelButton->OnScreen(ButtonMoveRate);
  frame.applyButton->OnScreen(ButtonMoveRate);
  frame.ShowTopBar();
  Facet<EmojiBar>().ShowEmojiBar();
  open.loopTimerPanel->SetActive(true);
  clock.SetTimerMode(emoji ? Script_LoopProgressionBar::timeMode::simple
                           : Script_LoopProgressionBar::timeMode::full);
  SetMirrorModeButton();
  puppetControls->ShowControls();
  puppetControls->SetPuppetMode(emoji ? Mode::emoji : Mode::face);
  UIState = UIStates::Pose;
  frame.SetTitle("pose");
}

void PoseScreen::UpdatePose() {
  if (_loopLengthField->IsActiveSelf()) return;
  CheckForDurationMismatch();
  puppetControls->UpdatePuppetControls();
}

void PoseScreen::PuppetToggleEyeMode() {
  Mode from = puppetControls->controlMode;
  // From the emoji, the button goes on from the set that it shows.
  if (from == Mode::emoji) from = _handleSet;
  const Mode next = from == Mode::face     ? Mode::tongue
                    : from == Mode::tongue ? Mode::eyes
                                           : Mode::face;
  _handleSet = next;
  puppetControls->SetPuppetMode(next);
  Facet<OpenScene>().loopTimer->SetTimerMode(Script_LoopProgressionBar::timeMode::full);
  if (_eyeButton) {
    const char* icon = next == Mode::face ? "face" : next == Mode::eyes ? "visibility" : "mood";
    _eyeButton->Owner().Require<ui::Image>().sprite = ui::Sprite::Icon(icon);
    if (auto* label = _eyeButton->Owner().FindDescendant("Label"))
      label->Require<ui::Text>().text = GetControlModeString();
  }
  SetMirrorModeButton();
  host::Prefs().SetInt(ControlModeKey, 1);
}

std::string PoseScreen::GetControlModeString() const {
  switch (puppetControls->controlMode) {
    case Mode::face:
      return Localizer::LocalizeString("Face");
    case Mode::tongue:
      return Localizer::LocalizeString("Tongue");
    case Mode::eyes:
      return Localizer::LocalizeString("Eyes");
    case Mode::emoji:
      break;
  }
  return "Emoji";
}

void PoseScreen::SetMirrorModeButton() {
  const Mode mode = puppetControls->controlMode;
  const int fallback = mode == Mode::eyes || mode == Mode::tongue ? 1 : 0;
  const bool on =
      host::Prefs().GetInt(std::string(MirrorModeKey) + GetControlModeString(), fallback) == 1;
  if (_mirrorButton) _mirrorButton->SetState(on);
  puppetControls->mirrorMode =
      on ? PuppetControls::MirrorMode::on : PuppetControls::MirrorMode::off;
}

void PoseScreen::PuppetToggleMirror(bool on) {
  puppetControls->mirrorMode =
      on ? PuppetControls::MirrorMode::on : PuppetControls::MirrorMode::off;
  host::Prefs().SetInt(std::string(MirrorModeKey) + GetControlModeString(), on ? 1 : 0);
}

void PoseScreen::PuppetToggleRecord() { puppetControls->ToggleRecord(); }

void PoseScreen::LoopTogglePlay() {
  Script_LoopProgressionBar& clock = *Facet<OpenScene>().loopTimer;
  clock.previewing = !clock.previewing;
}

void PoseScreen::PuppetControlReset() {
  puppetControls->ResetControls();
  if (UIState == UIStates::Pose) {
    puppetControls->UpdatePuppetControls();
    Facet<ButtonDispatch>().isButtonPressed = true;
  }
}

void PoseScreen::OpenTimeField() {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return;
  _loopLengthField->SetActive(true);
  _loopLengthInput->SetText(fmt::format("{:g}", scene->GetAnimationLoopLength()));
  Facet<OpenScene>().SetTimelinePause();
  if (UIState == UIStates::Pose) puppetControls->HideControls();
}

void PoseScreen::CloseTimeField() {
  _loopLengthField->SetActive(false);
  Facet<OpenScene>().SetTimelineContinue();
  if (UIState == UIStates::Pose) puppetControls->ShowControls();
}

void PoseScreen::EnterNewLoopLength(std::string_view text) {
  OpenScene& open = Facet<OpenScene>();
  Script_LoopProgressionBar& clock = *open.loopTimer;
  const float along = std::clamp(clock.time / clock.loopLength, 0.0f, 1.0f);
  const std::optional<float> seconds = ParseLoopLength(text, open.timeLimit);
  if (!seconds) {
    Facet<ScreenDialogs>().quickMessage->SetMessage("validLoopLengths");
  } else {
    Facet<StudioCaptions>().ScaleTextTimes(clock.loopLength, *seconds);
    ResizeSceneLoopLength(*seconds);
    clock.time = along * *seconds;
    puppetControls->ResizeTrackArrays(clock.GetLoopSampleCount());
    open.needsSave = true;
  }
  CloseTimeField();
}

void PoseScreen::ResizeSceneLoopLength(float seconds) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  scene->SetAnimationLoopLength(seconds);
  for (const auto& head : scene->GetCharList())
    head->CreateAnimControlTracks(scene->GetLoopLength(), false);
  open.loopTimer->InitializeForNewScene(*scene);
  scene->SetModified();
}

void PoseScreen::CheckForDurationMismatch() {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || scene->GetCharCount() == 0) return;
  int shortest = 99999;
  for (int i = 0; i < scene->GetCharCount(); ++i) {
    Character& head = scene->GetChar(i);
    const auto& tracks = head.GetControlTracks();
    if (tracks.empty() || std::ssize(tracks.front().animTrack) < ShortestTrack) {
      Log::Info("Character Number: {} has either a null track or animtrack length of less than 30",
                i);
      head.CreateAnimControlTracks(DefaultTrackLength, true);
    }
    shortest =
        std::min(shortest, static_cast<int>(head.GetControlTracks().front().animTrack.size()));
  }
  Script_LoopProgressionBar& clock = *open.loopTimer;
  const int samples = clock.GetLoopSampleCount();
  if (shortest == samples) return;
  Log::Info("An animation had length of {} in a scene with anim length of {}", shortest, samples);
  if (shortest < ShortestTrack) {
    return QV::Report::Error(
        fmt::format("Character playback attemping to play scene shorter than 1 "
                    "second in duration: {}frames",
                    shortest),
        "AnimTooShort");
  }
  scene->SetLoopLengthFromCount(shortest);
  clock.InitializeForNewScene(*scene);
}
