// From the app's start, through the login and the sign-up, to the main scene.
#include "accounts/login_manager.h"
#include "app/controller/app_root.h"
#include "app/controller/website.h"
#include "cloud/session/velvane_aws.h"
#include "core/crash_report.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "platform/base/stopwatch.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "tuning/tuner/tuner.h"
#include "tutorials/onboarding.h"

// Describes the nested enum from outside, so that EnterUsername2 can log a result by name. The
// list is kept by hand: a new enumerator has to be added here too.
BOOST_DESCRIBE_ENUM(CloudProfiles::CreateZobUserResults, Success, NameInvalid, NameTaken, Error)

namespace {

using Manager = Script_LoginManagerAlt;
using host::Prefs;

VelvaneAws& Aws() { return *AppRoot::GetAwsObject(); }
VelvaneFB& Facebook() { return *AppRoot::GetFBObject(); }

/// A user who gives up here has not met a crash.
void NoteFailedLogin() {
  Log::Info("Error - Couldn't log in.");
  QV::CrashReport::SetCrashExitApp();
}

/// The tuner's download was the first request, so its failure tells most.
std::string ConnectionErrorText() {
  // With no recorded error the general text is used, and "<invalid>" has a text of its own. Any
  // other error is appended as it stands to a localized sentence, so the result is finished text
  // and not a key; OfferRetry passes preLocalize for that reason.
  const std::optional<std::string>& error = Tuner::GetDownloadError();
  if (!error) return Localizer::LocalizeString("couldnotconnect");
  if (*error == "<invalid>") return Localizer::LocalizeString("couldnotconnecterrorinvalid");
  return Localizer::LocalizeString("couldnotconnecterror") + " " + *error;
}

// Needs a loaded profile, so call it only after a login that found one. A profile without an
// address is stale in any case; otherwise a changed country or phone match counts, and without a
// geolocation nothing does.
bool IsProfileLocationStale() {
  const QV::ZemblorUser& user = *Aws().GetZemblorUser();
  const auto& place = Aws().GetGeoloc();
  return user.glIP.empty() || (place && (place->Country != user.glCountry ||
                                         Aws().GetGeolocPhCountryMatch() != user.glPhCountryMatch));
}

}  // namespace

// Starting

void Manager::InitializePreTuner(AppRoot& drm) {
  _drm = drm;
  // Somebody who has finished the onboarding or logged in before skips the clips and waits behind
  // the cover, which InitializePostTuner lifts. For others the onboarding scene is loaded on top
  // of this one.
  if (Prefs().GetInt(OnboardingDoneKey) != 0 || Prefs().GetInt(LoggedInKey) != 0) {
    Timeout();
    _welcomeVideosDone = true;
  } else {
    engine::World::Current().LoadScene(OnboardingSceneName, engine::LoadMode::Additive);
  }
  AppRoot::SetInputBlocker(_screen.inputBlocker);

  const Stopwatch stopwatch;
  Localizer::UpdateLocalize();
  Log::Info("localize objects time: {}", stopwatch.Seconds());
}

// The tuner and the clips may finish in either order, and whichever is last calls AttemptLogin. If
// the clips end first, FinishedWelcomeVideo raises the cover and the Timein here takes it down; if
// the tuner is first, _initialized tells FinishedWelcomeVideo to go ahead.
void Manager::InitializePostTuner() {
  Timein();
  _initialized = true;
  if (Prefs().GetInt(LoggedInKey) == 0) _drm->GetGeolocDetailsForNewUserAsync();
  if (_welcomeVideosDone) AttemptLogin();
}

void Manager::FinishedWelcomeVideo(bool isLast) {
  if (!isLast) return;
  _welcomeVideosDone = true;
  if (_initialized) {
    AttemptLogin();
  } else {
    Timeout();
  }
}

// Logging in

void Manager::AttemptLogin() {
  if (Prefs().GetInt(LoggedInKey) != 0) return LogInAws({});
  Facebook().Activate(true);
  InitialUIConfig();
}

void Manager::GuestLogin() {
  LeaveSignInChoice();
  LogInAws({});
}

void Manager::FacebookLogin() {
  Timeout();
  LeaveSignInChoice();
  Facebook().LogIn(false, Then(&Manager::FacebookLogin2));
}

void Manager::FacebookLogin2(VelvaneFB::LogInResults result) {
  Log::Info("Facebook login4 results:{}", QV::EnumName(result));
  Timein();
  switch (result) {
    case VelvaneFB::LogInResults::Success:
      return LogInAws(Facebook().GetPlayerUserData()->tokenForBusiness);
    case VelvaneFB::LogInResults::Cancelled:
      // LeaveSignInChoice slid the account panel away but left _state at account, so Account()
      // takes its branch for that state and brings the panel back in.
      return Account();
    case VelvaneFB::LogInResults::Error:
      return OfferRetry(Then(&Manager::FacebookLogin));
  }
}

void Manager::LogInAws(const std::string& fbtb) {
  if (!fbtb.empty()) Prefs().SetInt("CreatedWithFB", 1);
  Timeout();
  Aws().LogIn(fbtb, {}, Then(&Manager::LogInAws2, fbtb));
}

void Manager::LogInAws2(const std::string& fbtb, LogInResults result) {
  // Set on any result, failures included: from the next start on, InitialUIConfig goes straight to
  // the guest login instead of offering the choice.
  Prefs().SetInt(LogInStartedKey, 1);
  Timein();
  switch (result) {
    case LogInResults::Success:
      return WelcomeBack(fbtb);
    case LogInResults::UserNotFound:
      Log::Info("User not found");
      // The device is signed in but has no profile yet. This flag already lets a regained focus
      // refresh the credentials, while LoggedInKey stays unset until a name is accepted, so a user
      // who quits now passes through AttemptLogin again.
      _loggedIn = true;
      return Username();
    case LogInResults::UpdateRequired:
      return UpdateRequiredForever();
    case LogInResults::Error:
      return OfferRetry(Then(&Manager::LogInAws, fbtb));
  }
}

void Manager::WelcomeBack(const std::string& fbtb) {
  Log::Info("Logged in as {}", Aws().GetUserId());
  _userHasAccount = _loggedIn = true;
  Prefs().SetInt(LoggedInKey, 1);
  if (IsProfileLocationStale()) _drm->GetGeolocDetailsForExistingUserAsync();

  const auto updateFromFacebook = [] { Aws().UpdateFacebookAndFriendDataAsync(); };
  // A token means that the user has just signed in to Facebook, so the update can run at once.
  // Without one it waits for AutoLogIn to call it.
  if (fbtb.empty()) {
    Facebook().AutoLogIn(updateFromFacebook);
  } else {
    updateFromFacebook();
  }

  _drm->LoggedIn();
  Aws().RegisterDeviceForNotifications();
  GoToMainApp();
}

// Signing up

void Manager::EnterUsername() {
  if (!_screen.userNameField->Validate()) return;
  const std::string name = _screen.userNameField->GetText();
  Timeout();
  Aws().CreateZemblorUser(name, AppRoot::GetGeoData(), Facebook().GetPlayerUserData(),
                          Then(&Manager::EnterUsername2, name));
}

// Each case handles the cover itself. Success leaves it up while the main scene loads, and
// NameTaken leaves it up during the second request; RefuseName or the Error case takes it down
// before a dialog shows.
void Manager::EnterUsername2(const std::string& name, CreateZobUserResults result) {
  Log::Info("EnterUsername2 result:{}", QV::EnumName(result));
  switch (result) {
    case CreateZobUserResults::Success:
      if (!VelvaneAws::IsGuestName(name)) Prefs().SetInt("CreatedWithName", 1);
      Prefs().SetInt(LoggedInKey, 1);
      _userHasAccount = true;
      return GoToMainApp();
    case CreateZobUserResults::NameInvalid:
      return RefuseName("dialoginvalidname");
    case CreateZobUserResults::NameTaken:
      return Aws().GetSuggestedName(name, Then([](Manager& self, const auto& suggestion) {
                                      if (suggestion)
                                        self._screen.userNameField->SetText(*suggestion);
                                      self.RefuseName("dialognametaken");
                                    }));
    case CreateZobUserResults::Error:
      Timein();
      return _screen.tripleModalDialog->SetDialog("couldnotconnect", "retry", "reportConnection",
                                                  "help",
                                                  Then([](Manager& self, TriModalReply reply) {
                                                    // Only the help button, which answers cancel, does
                                                    // anything here. After another reply the user is
                                                    // still on the name panel with the typed name, and
                                                    // can accept it again.
                                                    if (reply == TriModalReply::cancel)
                                                      self.HelpConnection();
                                                  }));
  }
}

// Going through Username() again makes the field's present text the new initial name, so a
// suggestion put there for a taken name counts as unchanged.
void Manager::RefuseName(std::string_view reasonKey) {
  Timein();
  _screen.singleModalDialog->SetDialog(reasonKey, "Ok",
                                       Then([](Manager& self, bool) { self.Username(); }));
}

void Manager::GoToMainApp() {
  _drm->SetState(AppRoot::State::LoadingScene);
  if (engine::World& world = engine::World::Current(); world.ActiveScene() != MainSceneName) {
    Log::Info("Loading main app scene");
    QV::LambdaDelay::UntilIsDone(world.LoadScene(MainSceneName), [stopwatch = Stopwatch()] {
      Log::Info("Loaded main app scene time: {}", stopwatch.Seconds());
    });
  }
  // Reached whether or not a scene had to be loaded, and without waiting for the load to end.
  Aws().FunnelEvent("MainApp", std::nullopt, /*justSendOnce=*/true);
  VelvaneAws::ReportFirebaseSignup("MainApp");
}

// Trouble

void Manager::OfferRetry(std::function<void()> retry) {
  NoteFailedLogin();
  const auto text = Localizer::LocalizeString;
  // Where the help page cannot open, its address is told first, and the retry waits for that.
  const auto answer = Then([retry](Manager& self, TriModalReply reply) {
    if (reply == TriModalReply::cancel) return self.HelpConnection(retry);
    retry();
  });
  _screen.tripleModalDialog->SetDialog(ConnectionErrorText(), text("retry"),
                                       text("reportConnection"), text("help"), answer,
                                       ModalDialog::NoGarnish, /*preLocalize=*/true);
}

void Manager::HelpConnection(std::function<void()> then) {
  ShowWebsitePage("/faq", *_screen.singleModalDialog, std::move(then));
}

// There is no way on from here: each "ok" opens the store, and a frame later the same dialog is
// back. The delay keeps the new dialog out of the old one's callback.
void Manager::UpdateRequiredForever() {
  const auto again = Then(&Manager::UpdateRequiredForever);
  _screen.singleModalDialog->SetDialog("updaterequired", "ok", [again](bool) {
    NativeShare::AskForPlayStoreReview();
    QV::LambdaDelay::Frames(1, again);
  });
}

// Coming back to the app

void Manager::DoApplicationFocus(bool active) {
  // Only gains of focus are counted, and only the first can upload logs. It is counted even when
  // the name panel is up, so a later one does not make up for it.
  if (!active) return;
  // Somebody who left before they were even asked for a name was probably stuck.
  if (_focusLost++ == 0 && _state != LoginState::username) QV::CrashReport::ManualUploadCrashLogs();
}

void Manager::OnApplicationFocus(bool hasFocus) {
  if (hasFocus && _loggedIn) CheckRefreshCredentials();
}

// Repeats until the credentials are refreshed or no longer need it: closing either dialog calls
// this again one frame later, and the need is checked afresh. Success just lifts the cover.
void Manager::CheckRefreshCredentials() {
  if (!Aws().IsRefreshCredentialsNeeded()) return;
  Timeout();
  Aws().RefreshCredentials(Then([](Manager& self, LogInResults result) {
    const auto again = [check = self.Then(&Manager::CheckRefreshCredentials)](bool) {
      QV::LambdaDelay::Frames(1, check);
    };
    self.Timein();
    if (result == LogInResults::Error) {
      NoteFailedLogin();
      self._screen.singleModalDialog->SetDialog("couldnotconnect", "retry", again);
    } else if (result == LogInResults::UpdateRequired) {
      self._screen.singleModalDialog->SetDialog("updaterequired", "ok", again);
    }
  }));
}
