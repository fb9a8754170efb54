// What the buttons of the login screen do, and the consents that they record.
#include "accounts/login_manager.h"
#include "app/controller/app_root.h"
#include "app/controller/website.h"
#include "app/kit/dialogs.h"
#include "app/kit/haptic.h"
#include "cloud/session/velvane_aws.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

using Manager = Script_LoginManagerAlt;
using host::Prefs;

constexpr char AskedAboutNotificationsKey[] = "didFrontEndNotificationsRequest";
/// Time for the busy overlay to show before the main scene stalls the app.
constexpr int FramesBeforeMainScene = 8;

// The caption is localized but the word "button" is not, so a consent record reads as the user's
// caption followed by that English word.
std::string PressOf(std::string_view buttonLabel) {
  return Localizer::LocalizeString(buttonLabel) + " button";
}

}  // namespace

void Manager::ClickDown(std::string_view button) {
  const bool signsIn = button == "GuestButton" || button == "FacebookButton";
  if (signsIn || button == "AcceptUsernameButton" || button == "NotifyMeButton") {
    Haptic::Play(Haptic::Type::Light);
  }
  if (signsIn) Haptic::Prepare(Haptic::Type::Light);
}

// Runs the action filed under the object's name; a name that is not in the table does nothing.
// Renaming an object in the scene therefore cuts its button off unless the key here changes too.
void Manager::ClickUp(std::string_view button) {
  if (Tuner::Data.LogClicks) {
    Log::Info("User during Login State: {}, clicked: {}", QV::EnumName(_state), button);
  }

  // clang-format off
  const std::map<std::string_view, std::function<void()>> actions{
      {"GetStartedButton",          [this] { Account(); }},
      {"HaveAccountText",           [this] { Login(); }},
      {"FacebookButton",            [this] { SignInWith("signinfacebook", &Manager::FacebookLogin); }},
      {"GuestButton",               [this] { SignInWith("signinguest", &Manager::GuestLogin); }},
      {"AcceptUsernameButton",      [this] { AcceptUsername(); }},
      {"GDPRConsentSlider",         [this] { _screen.accountConsent->Toggle(); }},
      {"GDPRConsentSliderUsername", [this] { _screen.userNameConsent->Toggle(); }},
      {"NotifyMeButton",            [this] { NotifyMe(); }},
      {"NotNowButton",              [this] { NotificationOnboarding(); }},
      {"TermsandConditions",        [this] { ShowTerms(); }},
      {"TermsandConditionsGDPR",    [this] { ShowTerms(); }},
      {"ResetLogin",                [] { AppRoot::GetAwsObject()->ResetDeviceUserId(); }},
  };
  // clang-format on
  if (const auto action = actions.find(button); action != actions.end()) action->second();
}

// The terms

void Manager::ShowTerms() { ShowWebsitePage("/legal", *_screen.singleModalDialog); }

// The order matters: the account panel must be up for its consent switch to be seen, and a consent
// that does not pass stops here, before anything is recorded or a sign-in starts.
void Manager::SignInWith(std::string_view buttonLabel, void (Manager::*logIn)()) {
  if (_state != LoginState::account) Account();  // That is where the consent switch is.
  if (!_screen.accountConsent->Pass()) return;
  RecordTermsAndPPConsent(buttonLabel, *_screen.accountConsent);
  (this->*logIn)();
}

void Manager::AcceptUsername() {
  if (!_screen.userNameConsent->Pass()) return;
  // Where Facebook is offered, Username() presents neither switch nor small print, and recording
  // the consent is left to SignInWith().
  if (!OffersFacebook()) RecordTermsAndPPConsent("EnterUsername", *_screen.userNameConsent);
  EnterUsername();
}

void Manager::RecordTermsAndPPConsent(std::string_view buttonLabel, const ConsentArea& area) {
  // From now on NeedsExplicitConsent() is false, so panels presented later do not ask for the
  // switch.
  Prefs().SetInt(ConsentKey, 1);
  VelvaneAws& aws = *AppRoot::GetAwsObject();
  // The record is the evidence of consent: it says what the user saw, which after an earlier
  // consent is the small print even where the law asks for the switch.
  const bool bySwitch = area.ShowsSwitch();
  // With the switch shown, the record holds the text of "termsofuseGDPR" and "Opt-in switch";
  // otherwise it holds the text of "termsofuse" and the pressed button, for example the caption of
  // "signinguest" plus " button".
  aws.RecordConsentEvent("TermsAndPP", true,
                         Localizer::LocalizeString(bySwitch ? "termsofuseGDPR" : "termsofuse"),
                         bySwitch ? "Opt-in switch" : PressOf(buttonLabel));
}

// Notifications

void Manager::NotifyMe() {
  Prefs().SetInt("didNotificationsCheck", 1);
  VelvaneAws& aws = *AppRoot::GetAwsObject();
  // The second half is read from the label on the screen, so the record quotes the wording that
  // this user had in front of them.
  const std::string whatTold =
      Localizer::LocalizeString("essentialupdates") + ";" + _screen.notificationSpamText->text;
  aws.RecordConsentEvent("Notify", true, whatTold, PressOf("notifyme"));
  aws.RegisterDeviceForNotifications();
  NotificationOnboarding();
}

// Both answers end here: NotNowButton calls it directly, NotifyMe() after registering the device.
// A user without a profile goes on to choose a name; one with a profile goes to the main scene.
void Manager::NotificationOnboarding() {
  _screen.vp->Play();
  Prefs().SetInt(AskedAboutNotificationsKey, 1);
  if (!_userHasAccount) return Username();
  Timeout(/*instant=*/true);
  QV::LambdaDelay::Frames(FramesBeforeMainScene, Then(&Manager::GoToMainApp));
}
