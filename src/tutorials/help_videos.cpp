#include "tutorials/help_videos.h"

#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/controller/website.h"
#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "platform/base/package.h"
#include "platform/engine/time.h"
#include "platform/host/desktop.h"
#include "platform/host/profile.h"
#include "platform/net/url.h"
#include "tuning/record/tunables.h"
#include "tutorials/hero.h"

using namespace kit;

namespace {

constexpr char ViewedAnimTutKey[] = "ViewedAnimTut";
constexpr char AnimationView[] = "AnimationTutorialVideo";

/// The address comes from the server: it is a page of our own site, or else http or https. One
/// that no program opens is told, as the site's other pages are.
void OpenHelpPage(const std::string& address, Script_SingleModalDialog& dialog) {
  if (address.starts_with('/')) {
    ShowWebsitePage(address, dialog);
  } else if (net::IsHttpUrl(address)) {
    ShowLink(address, dialog);
  } else {
    Log::Error("The address of a help page is no web address");
  }
}

}  // namespace

// Building

void HelpVideos::Build() {
  BuildPanel();
  BuildViewer();
  ScreenFrame& frame = Facet<ScreenFrame>();
  const auto help = [] { return Dispatched(IconButton("VidHelp", "help_outline")); };
  vidHelpButton = frame.AddTopBarButton(help(), ui::Align::Right, 1);
  vidHelpButtonCancel = frame.AddTopBarButton(help(), ui::Align::Left, 1);
  // Tutorial steps that speak of the whole pose screen point at its middle.
  Node("TutorialCenterAnchor").Size(1).Pin(ui::Align::Center).In(frame.Layer(ScreenLayer::Bars));
  Facet<ButtonDispatch>().OnClick("VidHelp", [this] { OpenVidHelp(); });
  Facet<ButtonDispatch>().OnClick("CloseVidDialog", [this] { CloseVidHelp(); });

  Facet<FrameLoop>().EachFrame(FrameStep::Input, [this] {
    engine::Input& input = engine::Input::Current();
    if (!input.WasPressed(engine::Key::Escape)) return;
    if (_viewer->IsActiveSelf()) {
      ClosedWebView();
    } else if (_vidHelpDialog->IsActive()) {
      CloseVidHelp();
    } else {
      return;
    }
    input.Consume(engine::Key::Escape);
  });
}

void HelpVideos::BuildPanel() {
  constexpr float Width = 600;
  const Nodes rows{
      Label("Heading", "helpVideosTitle", Theme::Title).Align(ui::Align::Center),
      Column("VideoThumbnail", Topics()).Padding(ui::Insets::Symmetric(0, Theme::Gap)),
      Dispatched(Button("CloseVidDialog", "helpClose", ButtonStyle::Quiet)),
  };
  ModalSheet("VidHelpDialog", FloatingCard("BoxImage", rows).Width(Width).Localized())
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels))
      .Bind(_vidHelpDialog);
}

Nodes HelpVideos::Topics() {
  const auto topic = [this](const char* name, const char* icon, const char* key, Action action) {
    Facet<ButtonDispatch>().OnClick(name, std::move(action));
    return Dispatched(Button(name, key, ButtonStyle::Secondary, icon));
  };
  const auto animation = [this] { ShowAnimationHelp(); };
  const auto points = [this] {
    ShowPage("RegistrationTutorialVideo", Tuner::Data.RegistrationTutorial);
  };
  const auto text = [this] { ShowPage("TextTutorialVideo", Tuner::Data.TextTutorial); };
  const auto newFace = [this] { ShowPage("NewFaceTutorialVideo", Tuner::Data.NewFaceTutorial); };
  const auto remix = [this] { ShowPage("MashupTutorialVideo", "/help#remix"); };
  return {
      topic("VideoButtonAnimate1", "mood", "helpAnimate", animation).Bind(_vidTutButtonAnimate1),
      topic("VideoButtonRegistration1", "control_camera", "helpRegistration", points)
          .Bind(_vidTutButtonRegister1),
      topic("VideoButtonText1", "text_fields", "helpText", text).Bind(_vidTutButtonText1),
      topic("VideoButtonNewFace1", "face", "helpNewFace", newFace).Bind(_vidTutButtonAddFace1),
      topic("VideoButtonMashup1", "shuffle", "helpMashup", remix).Bind(_vidTutButtonMashup1),
  };
}

void HelpVideos::BuildViewer() {
  constexpr float FadeHeight = 200;
  const auto close = [this] { ClosedWebView(); };
  const Node sheet = hero::Sheet({
      hero::Headline("helpAnimate"),
      hero::Explanation("onboarding1Text").Height(hero::ExplanationHeight),
      Button("CloseFullScreenVideo", "helpClose")
          .Height(hero::ButtonHeight)
          .OnClick(close)
          .Localized(),
  });
  Box("FullScreenVideo", {hero::Clip(hero::FullHeight, FadeHeight).Bind(_vp), sheet})
      .Hidden()
      .Background(Theme::Ground)
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Blockers))
      .Stretch()
      .Bind(_viewer);
  _vp->looping = false;
  _vp->onEnded.Add(close);
}

// The panel

void HelpVideos::OpenVidHelp() {
  _vidHelpDialog->Owner().SetActive(true);
  _vidHelpDialog->OffScreen();
  _vidHelpDialog->OnScreen(ShelfMoveRate);
  Facet<OpenScene>().SetTimelinePause();
  if (GetUIState() == UIStates::Pose) Facet<PoseScreen>().GetPuppetControls()->HideControls();

  using enum UIStates;
  const bool edits = GetUIState() == PresentHeads && Facet<OpenScene>().IsImageEditMode();
  _vidTutButtonRegister1->SetActive(GetUIState() == Registration);
  _vidTutButtonAnimate1->SetActive(GetUIState() == Pose);
  _vidTutButtonMashup1->SetActive(GetUIState() == PresentHeads && !edits);
  _vidTutButtonText1->SetActive(GetUIState() == EditText || edits);
  _vidTutButtonAddFace1->SetActive(GetUIState() == FindHead || edits);
}

void HelpVideos::CloseVidHelp() {
  _vidHelpDialog->Owner().SetActive(false);
  _vidHelpDialog->OffScreen();
  Facet<OpenScene>().SetTimelineContinue();
  if (GetUIState() == UIStates::Pose) Facet<PoseScreen>().GetPuppetControls()->ShowControls();
}

void HelpVideos::ShowPage(std::string viewName, const std::string& address) {
  StartVideoViewEvent(std::move(viewName));
  CloseVidHelp();
  OpenHelpPage(address, Facet<ScreenDialogs>().GetSingleModalDialog());
}

void HelpVideos::ShowAnimationHelp() {
  if (Tuner::Data.AnimTut != "EmojiPoseVid" || host::Prefs().GetInt(ViewedAnimTutKey) != 0) {
    return ShowPage(AnimationView, Tuner::Data.AnimationTutorial);
  }
  StartVideoViewEvent(AnimationView);
  host::Prefs().SetInt(ViewedAnimTutKey, 1);
  CloseVidHelp();
  PlayFullScreenVideo(Clips::AnimationTutorial);
}

// The full-screen clip

void HelpVideos::PlayFullScreenVideo(const Path& clip) {
  Facet<ButtonDispatch>().HoldTouch(true);
  if (GetUIState() == UIStates::Pose) Facet<PoseScreen>().GetPuppetControls()->HideControls();
  _viewer->SetActive(true);
  _vp->SetSource(AssetPath(clip));
  _vp->Play();
}

void HelpVideos::ClosedWebView() {
  _viewer->SetActive(false);
  Facet<ButtonDispatch>().HoldTouch(false);
  if (GetUIState() == UIStates::Pose) Facet<PoseScreen>().GetPuppetControls()->ShowControls();
  ReportVideoViewEvent();
}

void HelpVideos::StartVideoViewEvent(std::string name) {
  _videoView = {std::move(name), engine::Time::Unscaled()};
}

void HelpVideos::ReportVideoViewEvent() {
  const std::optional<View> view = std::exchange(_videoView, std::nullopt);
  if (!view || !Facet<ScreenUser>().HasCloud()) return;
  Facet<ScreenUser>().Cloud<CloudEvents>().EventVideoView(
      view->name, engine::Time::Unscaled() - view->startTime);
}
