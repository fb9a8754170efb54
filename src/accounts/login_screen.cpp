/*
 * Assembles the login screen in code and returns handles to the parts that are worked later. Each
 * panel function makes one sheet of rows, and those with parts to work bind them to the
 * LoginScreen that they are given. LoginScreen::Build puts the panels on one canvas, between the
 * background clip and the overlays. Several buttons share a name across panels, so a name alone
 * does not tell which panel a button is on.
 */
#include "accounts/login_screen.h"

#include "accounts/login_button.h"
#include "app/kit/widgets.h"
#include "platform/base/package.h"
#include "platform/ui/canvas.h"
#include "tutorials/hero.h"
#include "tutorials/pointer_animation.h"

namespace {

using namespace kit;
using hero::Explanation;
using hero::Headline;
namespace Align = ui::Align;

constexpr float ClipHeight = 640, ClipFadeHeight = 170;

// The mover sits on the stretched wrapper, so the sheet slides with all its rows as one.
Node Panel(std::string name, const Nodes& children) {
  return Box(std::move(name), {hero::Sheet(children)})
      .Stretch()
      .With<Script_UIPanelMover>(Vec2(1, 0), /*startOnscreen=*/false);
}

Node Breather() { return Box("Breather").Height(Theme::Gap); }

// A quiet button is only as high as a touch target; the other styles get the full hero height.
Node LoginButton(std::string name, std::string key, ButtonStyle style = ButtonStyle::Primary) {
  return Button(std::move(name), std::move(key), style)
      .Height(style == ButtonStyle::Quiet ? Theme::TouchTarget : hero::ButtonHeight)
      .With<Script_LoginButtonBase>()
      .Localized();
}

Node WelcomePanel() {
  const Nodes rows{

      Headline("welcomeTitle"),
      Explanation("onboarding0Text"),
      Breather(),
      LoginButton("GetStartedButton", "getstarted1"),
      LoginButton("HaveAccountText", "haveAccount", ButtonStyle::Quiet),
  };
  return Panel("WelcomePanel", rows);
}

Node AccountPanel(LoginScreen& screen) {
  // The sign-in choices become children of the consent area, not rows of the panel, so they are
  // made before it.
  const Nodes choices{
      LoginButton("FacebookButton", "signinfacebook"),
      Label("FacebookBenefits", "", Theme::Note)
          .Align(Align::Center)
          .OneLine()
          .Bind(screen.FacebookBenefitsText),
      LoginButton("GuestButton", "signinguest", ButtonStyle::Secondary),
  };
  const Nodes rows{

      BenefitsReel::Build().Bind(screen.benefits),
      ConsentArea::Build("GDPRConsentSlider", choices).Bind(screen.accountConsent),
  };
  return Panel("AccountPanel", rows);
}

Node LoginPanel(LoginScreen& screen) {
  // A label, not a button: catching touches and the login button script are what let it take a
  // tap.
  const Node terms = Label("TermsandConditions", "termsofuse", Theme::Note).Tint(Theme::AccentInk);
  terms.Align(Align::Center).CatchesTouches().With<Script_LoginButtonBase>().Localized();
  // The quiet GetStartedButton has the name of the one on the welcome panel; only its label and
  // style differ.
  const Nodes rows{

      Headline("welcomeBack"),
      Explanation("welcomeBackText"),
      Breather(),
      LoginButton("FacebookButton", "signinfacebook"),
      LoginButton("GetStartedButton", "newHere", ButtonStyle::Quiet),
      terms.Bind(screen.legalTerms),
  };
  return Panel("LoginPanel", rows);
}

/// It breathes, so it lies in a wrapper that the column places.
Node GreenPlayButton(LoginScreen& screen) {
  constexpr float SymbolSize = 72;
  const Node button = Button("AcceptUsernameButton", "").Tint(Theme::Success).Stretch();
  // Bind fills getStartedText with the button's text, so it has to come before the colour is set
  // through that reference.
  button.Bind(screen.getStartedText).With<Script_LoginButtonBase>();
  screen.getStartedText->color = Theme::Ground;
  button.Add(
      {Icon("PlayStart", "play_arrow", Theme::Ground).Size(SymbolSize).Bind(screen.playStart)});

  auto& animator = button.Object().Add<Script_ProceduralAnimate>();
  // No bobbing: the scale alone moves, with an amplitude of 0.01.
  animator.bobAmplitude = Vec3(0);
  animator.scaleAmplitude = Vec3(0.01f);
  animator.scaleTimeScale = Vec3(3);
  // The caller binds this wrapper as greenPlayButton, so hiding that hides the button inside it
  // too.
  return Box("GreenPlay", {button}).Height(hero::ButtonHeight);
}

/// The three variants of one button, of which the tunables choose.
Node GoButtons(LoginScreen& screen) {
  // All three variants are named AcceptUsernameButton, so a handler that goes by name need not
  // know which one shows.
  const Node skip = LoginButton("AcceptUsernameButton", "skipName", ButtonStyle::Secondary);
  const Node accept = LoginButton("AcceptUsernameButton", "EnterUsername");
  return Row("Go",
             {skip.Grow().Bind(screen.skipNameButton), accept.Grow().Bind(screen.acceptNameButton),
              GreenPlayButton(screen).Grow().Bind(screen.greenPlayButton)});
}

Node UserPanel(LoginScreen& screen) {
  const Node name = NameField::Build("UserNameField").Bind(screen.userNameField);
  // The whole row of variants lies in the consent area, so one area serves whichever is shown.
  const Node consent = ConsentArea::Build("GDPRConsentSliderUsername", {GoButtons(screen)});
  const Nodes rows{
      Headline("usernameTitle"),
      Explanation("usernameText"),
      Column("Form", {name, consent.Bind(screen.userNameConsent)})
          .Spacing(0)
          .Padding({.top = Theme::Gap}),
  };
  return Panel("UserPanel", rows);
}

Node NotificationPanel(LoginScreen& screen) {
  const Nodes rows{

      Headline("essentialupdates"),
      NotificationReel::Build().Bind(screen.notificationSamples),
      Explanation("notificationSpamText").Bind(screen.notificationSpamText),
      Breather(),
      LoginButton("NotifyMeButton", "notifyme"),
      LoginButton("NotNowButton", "notnow", ButtonStyle::Quiet),
  };
  return Panel("NotificationPanel", rows);
}

// Takes no LoginScreen, since none of its rows needs a handle. The retry button is another
// GetStartedButton.
Node ConnectionErrorPanel() {
  const Nodes rows{

      Headline("connectionErrorTitle"),
      Explanation("couldnotconnect"),
      Breather(),
      LoginButton("GetStartedButton", "retry"),
  };
  return Panel("ConnectionErrorPanel", rows);
}

}  // namespace

LoginScreen LoginScreen::Build() {
  // The camera comes first because the canvas is created for it.
  render::Camera& camera = ui::CreateCamera("Main Camera");
  camera.clear = render::Clear::ColorAndDepth;
  camera.background = Theme::Ground;

  LoginScreen screen;
  // Later children lie over earlier ones: the clip at the back, then the panels, then the
  // blackout, with the dialogs above it so that they can show while it is up. The input blocker
  // comes last, clear and hidden.
  Node(ui::Canvas::Create("Canvas", &camera).Owner())
      .Add({
          hero::Clip(ClipHeight, ClipFadeHeight).Bind(screen.vp),
          WelcomePanel().Bind(screen.welcomePanel),
          AccountPanel(screen).Bind(screen.accountPanel),
          LoginPanel(screen).Bind(screen.loginPanel),
          UserPanel(screen).Bind(screen.userPanel),
          NotificationPanel(screen).Bind(screen.notificationPanel),
          ConnectionErrorPanel().Bind(screen.connectionErrorPanel),
          Box("Blackout").Stretch().Background(Rgb(0x000000)).Bind(screen.blackoutImage),
          timeoutNew::Build().Bind(screen.timeoutTimer),
          Script_SingleModalDialog::Build().Bind(screen.singleModalDialog),
          Script_TripleModalDialog::Build().Bind(screen.tripleModalDialog),
          Box("InputBlocker").Stretch().Background(Theme::Clear).Hidden().Bind(screen.inputBlocker),
      });
  // The source is set only now, because the clip's Bind above is what fills vp.
  screen.vp->SetSource(AssetPath(Clips::LoginBackground));
  return screen;
}
