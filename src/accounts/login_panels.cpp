// Which login panel is up, how it gets there, and what moves on it.
#include "accounts/login_manager.h"
#include "app/controller/app_root.h"
#include "cloud/session/velvane_aws.h"
#include "core/localizer.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"
#include "tutorials/onboarding.h"

namespace {

using Manager = Script_LoginManagerAlt;
using enum LoginState;
using host::Prefs;

constexpr float BlackoutFadeSeconds = 0.5f;
constexpr int GetStartedTextCount = 3;

// Sent once however often it is called, which lets FadeBlackout call it on every frame of the
// fade.
void FunnelEventOnce(const std::string& type, std::string data) {
  AppRoot::GetAwsObject()->FunnelEvent(type, std::move(data), /*justSendOnce=*/true);
}

}  // namespace

// What a new user is asked

bool Manager::UseFBLogin() { return Tuner::Data.UseFBLoginAndroid; }

bool Manager::OffersFacebook() { return UseFBLogin() && NativeShare::IsAppInstalled("Facebook"); }

// The switch is needed only where GDPR applies and until RecordTermsAndPPConsent has stored a 1.
bool Manager::NeedsExplicitConsent() {
  return AppRoot::GetAwsObject()->IsGdprActive() && Prefs().GetInt(ConsentKey) != 1;
}

void Manager::InitialUIConfig() {
  PanelsOff();
  _screen.accountConsent->Present(NeedsExplicitConsent(), /*withSmallPrint=*/true);

  // The choice is offered only before the first login attempt has been answered. Otherwise the
  // guest login starts at once with _state still at welcome, so LeaveSignInChoice has no account
  // panel to slide away.
  const bool offersChoice = Prefs().GetInt(LogInStartedKey) == 0 && OffersFacebook();
  _screen.legalTerms->SetActive(!offersChoice);
  if (!offersChoice) return GuestLogin();
  _screen.accountPanel->OnScreen();
  _state = account;
}

// The moves

void Manager::PanelsOff() {
  for (const auto& panel :
       {_screen.welcomePanel, _screen.accountPanel, _screen.userPanel, _screen.loginPanel,
        _screen.connectionErrorPanel, _screen.notificationPanel}) {
    panel->OffScreen();
  }
}

void Manager::Welcome() {
  if (_state == login || _state == account) {
    for (const auto& panel : {_screen.accountPanel, _screen.loginPanel}) {
      panel->OffScreen(panelMoveTime, false);
    }
    // Placed on the negative side without a move first, so that it slides in from there while the
    // other panels leave by the opposite side.
    _screen.welcomePanel->OffScreenNeg();
    _screen.welcomePanel->OnScreen(panelMoveTime);
  }
  _state = welcome;
}

void Manager::Account() {
  switch (std::exchange(_state, account)) {
    case welcome:
      _screen.welcomePanel->OffScreenNeg(panelMoveTime, false);
      break;
    case login:
      _screen.loginPanel->OffScreenNeg(panelMoveTime, false);
      break;
    case notifications:
      _screen.notificationPanel->OffScreen(panelMoveTime, false);
      break;
    // The panel may be anywhere, for example on the negative side after a cancelled Facebook
    // login. All panels are cleared at once and this one is set at its starting side before it
    // slides in.
    case account:
    case connectionError:
      PanelsOff();
      _screen.accountPanel->OffScreenNeg();
      break;
    default:
      return;
  }
  _screen.accountPanel->OnScreen(panelMoveTime);
  _screen.benefits->ActivateSwooshes();
}

void Manager::Login() {
  if (std::exchange(_state, login) != welcome) return;
  // Parks the account panel on the positive side, from where Account() can bring it in while the
  // login panel leaves by the negative one.
  _screen.accountPanel->OffScreen();
  _screen.welcomePanel->OffScreenNeg(panelMoveTime, false);
  _screen.loginPanel->OnScreen(panelMoveTime);
}

/// A panel that is not up stays where it is: on its way to the other side it would cross the
/// screen.
void Manager::LeaveSignInChoice() {
  if (_state == account) _screen.accountPanel->OffScreenNeg(panelMoveTime, false);
  _screen.benefits->DeactivateSwooshes();
}

void Manager::Username() {
  ShowGoButton();
  // A user who came through the choice of sign-in has met the terms there.
  const bool metTerms = OffersFacebook();
  // The arguments are the switch and the small print. Without Facebook, a user under GDPR who has
  // not consented gets (true, true) and others (false, true); with Facebook it is (false, false).
  _screen.userNameConsent->Present(NeedsExplicitConsent() && !metTerms, !metTerms);

  // Update compares the field with this name to choose between the skip and accept buttons. Text
  // already in the field is kept, and a suggestion is requested only for an empty one.
  _initialSuggestedName = _screen.userNameField->GetText();
  if (_initialSuggestedName.empty()) {
    AppRoot::GetAwsObject()->GetInitialSuggestedName(
        Then([](Manager& self, const std::string& name) {
          self._initialSuggestedName = name;
          // A slow answer must not replace what the user has typed meanwhile.
          if (self._screen.userNameField->GetText().empty())
            self._screen.userNameField->SetText(name);
        }));
  }

  if (_state == account) {
    LeaveSignInChoice();
  } else {
    PanelsOff();
  }
  _screen.userPanel->OnScreen(panelMoveTime);
  _state = username;
  FunnelEventOnce("EnterUsername", AppRoot::GetFBObject()->GetPlayerUserData() ? "FB1" : "FB0");
}

void Manager::ShowGoButton() {
  _screen.greenPlayButton->SetActive(Tuner::Data.UsernameGreenButton);
  _screen.skipNameButton->SetActive(!Tuner::Data.UsernameGreenButton);
  _screen.acceptNameButton->SetActive(false);

  // The tunable counts from 0 and the text keys from 1: selections 0 to 2 give "getstarted1" to
  // "getstarted3". Anything else, such as -1 or 3, shows playStart instead of a text.
  const int selection = Tuner::Data.GetStartedTextSelection;
  const bool hasText = selection >= 0 && selection < GetStartedTextCount;
  _screen.playStart->SetActive(!hasText);
  _screen.getStartedText->Owner().SetActive(hasText);
  if (!hasText) return;
  _screen.getStartedText->text =
      Localizer::LocalizeString(fmt::format("getstarted{}", selection + 1));
}

void Manager::Notifications() {
  PanelsOff();
  _screen.notificationPanel->OnScreen(panelMoveTime);
  _state = notifications;
}

void Manager::ConnectionError() {
  PanelsOff();
  _screen.connectionErrorPanel->OnScreen(panelMoveTime);
  _state = connectionError;
}

// Each frame

void Manager::Update() {
  // The screens' own Escape starts with them, after the login: until then a message's one button
  // takes it here.
  engine::Input& input = engine::Input::Current();
  if (_screen.singleModalDialog && _screen.singleModalDialog->IsShowing() &&
      input.WasPressed(engine::Key::Escape)) {
    input.Consume(engine::Key::Escape);
    _screen.singleModalDialog->Confirm();
  }
  // The Escape handling stands above this check because a message can need an answer before the
  // tuner is done.
  if (!_initialized) return;
  PulseFacebookBenefits();
  // While the blackout fades, the return holds back the panels' own animations below; they start
  // once the image is inactive.
  if (_screen.blackoutImage->IsActive() && Prefs().GetInt(OnboardingDoneKey) != 0) {
    return FadeBlackout();
  }

  if (_state == account) _screen.benefits->Advance(engine::Time::Delta(), panelMoveTime);
  if (_state == notifications) _screen.notificationSamples->Advance(engine::Time::Delta());
  if (_state == username && Tuner::Data.ShowUsernameSkipVariant) {
    const bool unchanged = _screen.userNameField->GetText() == _initialSuggestedName;
    _screen.skipNameButton->SetActive(unchanged);
    _screen.acceptNameButton->SetActive(!unchanged);
  }
}

/// Fades between two promises, in step with a sine.
void Manager::PulseFacebookBenefits() {
  // The text changes where the sine crosses zero, which is also where it is fully transparent, so
  // the swap is not seen. A wave of 0.25 gives alpha 0.5, and from 0.5 upwards the text is opaque.
  const float wave = std::sin(engine::Time::Fixed());
  _screen.FacebookBenefitsText->color.a = Clamp01(2 * std::abs(wave));
  _screen.FacebookBenefitsText->text = Localizer::LocalizeString(
      wave > 0 ? fmt::format("facebookLoginBenefits{}", Tuner::Data.FacebookBenefits)
               : "nevershare");
}

void Manager::FadeBlackout() {
  float& alpha = _screen.blackoutImage->color.a;
  // A frame of 0.1 s takes off 0.1 / 0.5 = 0.2, so a full fade lasts half a second at any frame
  // rate. The clamp ends it at exactly 0, which the comparison below relies on.
  alpha = Clamp01(alpha - engine::Time::Delta() / BlackoutFadeSeconds);
  if (alpha == 0) _screen.blackoutImage->Owner().SetActive(false);

  FunnelEventOnce("GetStarted", fmt::format("GS{}", Tuner::Data.GetStartedTextSelection));
  if (Prefs().GetInt(LoggedInKey) == 0) _screen.vp->Play();
}
