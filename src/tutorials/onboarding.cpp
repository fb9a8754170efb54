/*
 * Builds the introduction's scene and leads the user through its pages, which share one player and
 * one black cover. A press on a page's button hands the next panel and its own to the fader, which
 * darkens, swaps clip and page under full black, waits for the clip and clears. On the last page
 * the press sets the preference and unloads the scene instead. The page number ties the parts
 * together: it picks the clip, the texts and the highlighted dot.
 */
#include "tutorials/onboarding.h"

#include "accounts/login_manager.h"
#include "app/kit/haptic.h"
#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "platform/base/maths.h"
#include "platform/base/package.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/ui/canvas.h"
#include "tuning/record/tunables.h"
#include "tutorials/hero.h"

namespace {

using namespace kit;
namespace Align = ui::Align;

constexpr int PageCount = std::ssize(Clips::Onboarding);
constexpr float PageMoveRate = 5;

// Seconds
constexpr float HoldBlack = 0.1f;
// Counted from full black. After that the cover clears anyway, so a clip that does not start
// cannot leave the screen black.
constexpr float PatienceForClip = 1;

/// The tunable may change while the pages show, and may name one that there is not.
int LastPage() { return std::clamp(Tuner::Data.HowManyOnboardingVideosToShow, 0, PageCount - 1); }

/// Shows a dot for each page up to the last.
class PageDots final : public engine::Component {
  void Update() override {
    // The tunable is taken as the last page's number, counted from 0: at 1, dots 0 and 1 show.
    // Child order has to match page order.
    for (int page = 0; page < PageCount; ++page) Owner().Child(page).SetActive(page <= LastPage());
  }
};

Node Dots(int current) {
  constexpr float Dot = 14, CurrentDot = 40;
  const Node dots = Row("Dots").Spacing(12).Align(Align::Center).Height(Theme::Wide);
  for (int page = 0; page < PageCount; ++page) {
    dots.Add({Shape("Dot", page == current ? Theme::AccentInk : Theme::Track, Theme::Round)
                  .Size(page == current ? CurrentDot : Dot, Dot)});
  }
  return dots.With<PageDots>();
}

Node Page(int number) {
  const Node next = Button("NextButton", "").Height(hero::ButtonHeight);
  auto& button = next.Object().Add<Script_VideoButtonBase>();
  button.vidNumber = number;
  next.Bind(button.nextText);

  const Node sheet = hero::Sheet({
      hero::Headline(fmt::format("onboarding{}Title", number)),
      hero::Explanation(fmt::format("onboarding{}Text", number)).Height(hero::ExplanationHeight),
      Dots(number),
      next,
  });
  const Node page = Box(fmt::format("Page{}", number), {sheet}).Stretch();
  page.With<Script_UIPanelMover>(Vec2(1, 0), /*startOnscreen=*/number == 0).Bind(button.thisPanel);
  // OnClickDown reads the next page's number from that page's panel. This has to follow the Bind
  // above, which sets thisPanel.
  button.thisPanel->vidNumber = number;
  return page;
}

}  // namespace

void BuildOnboardingScene() {
  constexpr float FadeHeight = 200;
  render::Camera& camera = ui::CreateCamera("OverCamera");
  camera.depth = 1;
  const Node root = Box("Onboarding").In(ui::Canvas::Create("OverCanvas", &camera).Owner());
  root.Stretch().Background(Theme::Ground);

  const Node clip = hero::Clip(hero::FullHeight, FadeHeight);
  auto& playback = clip.Object().Add<VideoPlayback>(clip.Find<media::VideoPlayer>());
  std::ranges::transform(Clips::Onboarding, std::back_inserter(playback.videos), AssetPath);
  root.Add({clip, hero::Brand()});

  // It starts black with no darkening under way, so its first updates wait for clip 0 and then
  // clear.
  const Node cover = Box("Fader").Stretch().Background(Rgb(0x000000)).With<VideoFader>(playback);
  Script_VideoButtonBase* previous = nullptr;
  for (int number = 0; number < PageCount; ++number) {
    auto& button = Page(number).In(root.Object()).Find<Script_VideoButtonBase>();
    cover.Bind(button.fadeBlack);
    // A page's successor exists one turn later, so the link is made then. The final button gets no
    // nextPanel and needs none, as LastPage() is at most its number.
    if (previous) previous->nextPanel = button.thisPanel;
    previous = &button;
  }
  root.Add({cover});
}

// The button

void Script_VideoButtonBase::Start() {
  ui::EventTrigger::Of(Owner()).onDown.Add(
      [self = engine::Ref(this)](const ui::PointerEvent&) { self->OnClickDown(); });
}

void Script_VideoButtonBase::Update() {
  // The test is >=, as in OnClickDown: if the tunable falls from 3 to 1 while page 2 shows, page 2
  // becomes the last.
  nextText->text = Localizer::LocalizeString(vidNumber >= LastPage() ? "letsgo" : "next");
}

void Script_VideoButtonBase::OnClickDown() {
  // A second press during the fade would start the darkening again from clear.
  if (std::exchange(_wasClicked, true)) return;
  Haptic::Play(Haptic::Type::Light);
  Haptic::Prepare(Haptic::Type::Light);

  const bool isLast = vidNumber >= LastPage();
  if (isLast) {
    host::Prefs().SetInt(OnboardingDoneKey, 1);
    engine::World::Current().UnloadScene(OnboardingSceneName);
  } else {
    fadeBlack->DoFade(nextPanel->vidNumber, *nextPanel, *thisPanel);
  }
  Script_LoginManagerAlt::GetLoginManager()->FinishedWelcomeVideo(isLast);
}

// The fader

void VideoFader::DoFade(int vidNumber, Script_UIPanelMover& onPanel,
                        Script_UIPanelMover& offPanel) {
  _vidNumber = vidNumber;
  _onPanel = onPanel;
  _offPanel = offPanel;
  _currentTime = _secondsWaited = 0;
  _isFadingIn = true;
  Owner().SetActive(true);
}

void VideoFader::Update() {
  if (_isFadingIn) return Darken();
  _secondsWaited += engine::Time::Delta();
  if (_vp->CheckPlayback(_vidNumber) || _secondsWaited > PatienceForClip) Clear();
}

void VideoFader::Darken() {
  // The cap lets the time land exactly on attackTime, which the test below relies on and from
  // which Clear counts down.
  _currentTime = std::min(_currentTime + engine::Time::Delta(), attackTime);
  Cover(_currentTime / attackTime);
  if (_currentTime < attackTime) return;

  _isFadingIn = false;
  _vp->SetPlayback(_vidNumber);
  _onPanel->OffScreen();
  _onPanel->OnScreen(PageMoveRate);
  _offPanel->OffScreen();
}

void VideoFader::Clear() {
  _currentTime -= engine::Time::Delta();
  // HoldBlack keeps the cover full a little longer: at 0.5 s left, 0.6 / 0.5 = 1.2 is clamped to
  // 1. The first clip starts from 0.7, so it stays black for 0.3 s before it thins.
  Cover(_currentTime < 0 ? 0 : (_currentTime + HoldBlack) / attackTime);
  if (_currentTime < 0) Owner().SetActive(false);
}

void VideoFader::Cover(float amount) { Owner().Require<ui::Image>().color.a = Clamp01(amount); }

// The player

void VideoPlayback::SetPlayback(int vidNum) {
  _vp->SetSource(Has(vidNum) ? videos[vidNum].string() : "");
  _vp->Play();
}

bool VideoPlayback::CheckPlayback(int vidNum) const {
  // The source is compared too, so that the previous clip, still playing, does not count as the
  // new one.
  return Has(vidNum) && _vp->Source() == videos[vidNum] && _vp->IsPlaying();
}
