#pragma once

#include "accounts/login_screen.h"
#include "accounts/velvane_fb.h"
#include "cloud/session/login.h"
#include "cloud/session/profiles.h"
#include "core/describe.h"

class AppRoot;

/// Which panel is up. Terms, privacy and haveAccount have none.
BOOST_DEFINE_ENUM_CLASS(LoginState, welcome, account, terms, privacy, username, notifications,
                        login, connectionError, haveAccount)

/// Takes the user from the app's start to the main scene. It signs the device in, as a guest or
/// through the social network, and has a new user accept the terms and choose a name.
///
/// The login starts once both the tuner and the onboarding clips are done. A failure shows a
/// dialog, and the user retries as often as they like.
class Script_LoginManagerAlt : public engine::Component {
 public:
  /// Null outside the first scene.
  static Script_LoginManagerAlt* GetLoginManager() { return loginManager.Get(); }

  explicit Script_LoginManagerAlt(LoginScreen screen) : _screen(std::move(screen)) {}

  float panelMoveTime = 4;  ///< A rate, as a panel mover takes it.

  // The way in (login_flow.cpp)

  void InitializePreTuner(AppRoot& drm);
  void InitializePostTuner();
  bool IsInitialized() const { return _initialized; }
  void FinishedWelcomeVideo(bool isLast);
  void DoApplicationFocus(bool active);

  // The panels (login_panels.cpp)

  LoginState GetState() const { return _state; }
  void Welcome();
  void Account();
  void Login();
  void Username();
  void Notifications();
  void ConnectionError();
  /// Leaves the question of notifications behind.
  void NotificationOnboarding();

  // The buttons, by their objects' names (login_buttons.cpp)

  void ClickDown(std::string_view button);
  void ClickUp(std::string_view button);

 protected:
  void Wake() override { loginManager = this; }
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  using LogInResults = CloudLogin::LogInResults;
  using CreateZobUserResults = CloudProfiles::CreateZobUserResults;

  static constexpr char LoggedInKey[] = "LoggedIn";
  static constexpr char LogInStartedKey[] = "AWSLogInStarted";
  static constexpr char ConsentKey[] = "GDPRConsent";

  /// A callback that calls `step` with these arguments and then its own, unless the screen is gone.
  template <class Step, class... Bound>
  auto Then(Step step, Bound... bound) {
    return [self = engine::Ref(this), step, bound...](auto&&... results) {
      if (self) std::invoke(step, *self, bound..., results...);
    };
  }

  void AttemptLogin();
  void GuestLogin();
  void FacebookLogin();
  void FacebookLogin2(VelvaneFB::LogInResults result);
  /// `fbtb` is a social account's token, or empty for the device's own account.
  void LogInAws(const std::string& fbtb);
  void LogInAws2(const std::string& fbtb, LogInResults result);
  void WelcomeBack(const std::string& fbtb);
  void EnterUsername();
  void EnterUsername2(const std::string& name, CreateZobUserResults result);
  void GoToMainApp();

  void OfferRetry(std::function<void()> retry);
  /// The help page on connecting; where no program opens it, its address is told, and `then` runs
  /// once the user has closed that message.
  void HelpConnection(std::function<void()> then = {});
  void UpdateRequiredForever();
  void RefuseName(std::string_view reasonKey);
  void CheckRefreshCredentials();
  void Timeout(bool instant = false) { _screen.timeoutTimer->Timeout(0, instant, /*black=*/true); }
  void Timein() { _screen.timeoutTimer->Timein(); }

  static bool UseFBLogin();
  static bool OffersFacebook();
  static bool NeedsExplicitConsent();
  void InitialUIConfig();
  void PanelsOff();
  void LeaveSignInChoice();
  void ShowGoButton();
  void FadeBlackout();
  void PulseFacebookBenefits();

  /// The terms of use, in the browser or else as an address to copy.
  void ShowTerms();
  void SignInWith(std::string_view buttonLabel, void (Script_LoginManagerAlt::*logIn)());
  void AcceptUsername();
  void NotifyMe();
  /// Says what `area` showed: the switch the user turned on, or the small print.
  static void RecordTermsAndPPConsent(std::string_view buttonLabel, const ConsentArea& area);

  static inline engine::Ref<Script_LoginManagerAlt> loginManager;

  const LoginScreen _screen;
  engine::Ref<AppRoot> _drm;
  LoginState _state = LoginState::welcome;

  bool _initialized = false;
  bool _welcomeVideosDone = false;
  bool _loggedIn = false;  // With or without a profile.
  bool _userHasAccount = false;
  int _focusLost = 0;
  std::string _initialSuggestedName;
};
