/*
 * Runs the button that ties an account to a Facebook login, as a chain of asynchronous steps. The
 * network login comes first, then the cloud says which account holds that login, and its answer
 * leads to a finished link, a new link or a choice between two accounts. The screen's callbacks
 * for these answers hold an engine::Ref and test it first, since the screen can be gone by the
 * time an answer arrives. Input is blocked while the network or the cloud is awaited, and Done
 * must run before a dialog that the user has to answer.
 */
#include "accounts/account_linking.h"

#include "accounts/engagement_prompts.h"
#include "accounts/settings_screen.h"
#include "accounts/velvane_fb.h"
#include "app/controller/app_root.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/gallery_status.h"
#include "app/controller/input_block.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_user.h"
#include "cloud/session/linking.h"
#include "cloud/session/session.h"
#include "core/localizer.h"
#include "gallery/gallery_feeds.h"
#include "gallery/gallery_stats.h"
#include "gallery/viewed_lists.h"
#include "platform/base/log.h"

namespace {

std::string LocalizeString(std::string_view key) { return Localizer::LocalizeString(key); }
using State = CloudLinking::FacebookAccountResults;

/// The app's own gateway, which the root owns; without a root nobody can log in.
class GatewayNetwork final : public AccountLinking::Network {
 public:
  bool IsLinkedToFacebook() const override {
    const VelvaneFB* fb = AppRoot::GetFBObject();
    return fb && fb->IsLinkedToFacebook();
  }

  void LogIn(std::function<void(LogInResults)> done) override {
    VelvaneFB* fb = AppRoot::GetFBObject();
    // Here the answer comes at once, before LogIn has returned to its caller.
    if (!fb) return done(LogInResults::Error);
    fb->LogIn(false, [done](VelvaneFB::LogInResults result) {
      switch (result) {
        case VelvaneFB::LogInResults::Success:
          return done(LogInResults::Success);
        case VelvaneFB::LogInResults::Cancelled:
          return done(LogInResults::Cancelled);
        case VelvaneFB::LogInResults::Error:
          return done(LogInResults::Error);
      }
    });
  }

  void LogOut() override {
    if (VelvaneFB* fb = AppRoot::GetFBObject()) fb->LogOut();
  }
};

const char* Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

void AccountLinking::Build() {
  // The settings dialog closes as soon as the flow has been started; it does not wait for the
  // login or the cloud to answer.
  Facet<ButtonDispatch>().OnClick("FacebookConnect", [this] {
    FacebookConnect();
    Facet<SettingsScreen>().CloseSettingsDialog(true);
  });
}

void AccountLinking::FacebookConnect() {
  const ScreenUser& user = Facet<ScreenUser>();
  const bool cloudLinked = user.HasCloud() && user.Cloud<CloudSession>().IsLinkedToFacebook();
  Log::Info("FacebookConnect status: FB Connected:{} AWS Linked to FB:{}",
            Flag(SocialNetwork().IsLinkedToFacebook()), Flag(cloudLinked));
  // Only a link on both sides is undone. If just one side is linked, the press goes through the
  // login again, and the cloud's answer then decides what is still to be done.
  if (IsLinked()) return Unlink();

  Facet<InputBlock>().Timeout(0);
  // Set before the login starts, because the dialogs several callbacks later take their button
  // labels from these fields.
  _yes = LocalizeString("Yes");
  _cancel = LocalizeString("Cancel");
  _ok = LocalizeString("OK");
  Log::Info("Logging in to FB...");
  SocialNetwork().LogIn([screen = engine::Ref(this)](LogInResults result) {
    if (screen) screen->LoggedIn(result);
  });
}

// The network's half is a login on this device, the cloud's half belongs to the account, and
// neither alone counts as linked. HasCloud is tested before the session is reached for.
bool AccountLinking::IsLinked() const {
  const ScreenUser& user = Facet<ScreenUser>();
  return SocialNetwork().IsLinkedToFacebook() && user.HasCloud() &&
         user.Cloud<CloudSession>().IsLinkedToFacebook();
}

// Unlinking only leaves the network on this device: the cloud keeps the login with the account,
// so that linking again finds it there.
void AccountLinking::Unlink() {
  Facet<InputBlock>().Timeout(0);
  SocialNetwork().LogOut();
  ShowLinked(false);
  Log::Info("Disconnecting from Facebook");
  Done();
}

// A cancelled login ends without a message, as the user knows what they did, while an error is
// shown. The cloud is looked for again here because the user may have lost it while the login was
// open.
void AccountLinking::LoggedIn(LogInResults result) {
  ScreenUser& user = Facet<ScreenUser>();
  if (result == LogInResults::Cancelled) {
    Log::Info("User cancelled Facebook connect");
    return Done();
  }
  if (result == LogInResults::Error || !user.HasCloud()) {
    // Input is freed before the message appears, so that the message can be tapped away.
    Done();
    return Facet<ScreenDialogs>().PopMessage("DialogNoFacebook");
  }
  Log::Info("Getting FB account state...");
  user.Cloud<CloudLinking>().GetFacebookAccountState(
      [screen = engine::Ref(this)](State state, const std::string& otherName,
                                   const std::shared_ptr<QV::VelvaneUser>&) {
        // The state travels as an int because the class declaration does not know the cloud's
        // enum; GotAccountState casts it back.
        if (screen) screen->GotAccountState(static_cast<int>(state), otherName);
      });
}

// Enters with input blocked. Each case frees it here, except NotAssociated, which hands the block
// on to LinkHere for one more call to the cloud.
void AccountLinking::GotAccountState(int answer, const std::string& otherName) {
  switch (static_cast<State>(answer)) {
    case State::Error:
      Log::Info("Associated account errored while attempting to log in to Facebook");
      return Done();
    case State::AssociatedToThisAct:
      Log::Info("Already associated, just do login");
      // The cloud already has this link, so nothing is written to it: only the look of the
      // settings changes, and the friend data is refreshed.
      ShowLinked(true);
      Done();
      Facet<EngagementPrompts>().DoNotificationsTest(NotificationCheck::friendjoined);
      Facet<ScreenUser>().Cloud<CloudLinking>().UpdateFacebookAndFriendDataAsync();
      Facet<EngagementPrompts>().LikeFacebookPrompt();
      return;
    case State::NotAssociated:
      return LinkHere();
    case State::AssociatedToAnotherAct:
      Done();
      return ChooseAccount(otherName);
  }
}

// Expects input to be blocked already, and frees it when the cloud has answered.
void AccountLinking::LinkHere() {
  Facet<ScreenUser>().Cloud<CloudLinking>().SetFbTbToThisAccount(
      [screen = engine::Ref(this)](bool done) {
        if (!screen) return;
        // Stands before the test of the result so that success and failure both free the input.
        screen->Done();
        if (!done) {
          Log::Info("Failed to associate account to Facebook");
          return screen->Facet<ScreenDialogs>().PopMessage("DialogNoFacebook");
        }
        screen->ShowLinked(true);
        Log::Info("Associated this account to Facebook");
        screen->Facet<ScreenDialogs>().GetQuickMessage().SetMessage("didfacebookconnect");
        EngagementPrompts& prompts = screen->Facet<EngagementPrompts>();
        prompts.DoNotificationsTest(NotificationCheck::friendjoined);
        prompts.LikeFacebookPrompt();
      });
}

// Another account holds the login: the user moves there, or takes the login for this account.

void AccountLinking::ChooseAccount(const std::string& otherName) {
  // The message names this account, the other, this one and the other again, each after its own
  // localized phrase. It is put together here because a dialog key could not carry the names.
  const std::string me = MyName();
  const std::string message = fmt::format(
      "{} {}\n{} {}\n\n{} {}\n{} {} ?\n", LocalizeString("DialogFacePrevLinked1"), me,
      LocalizeString("DialogFacePrevLinked2"), otherName, LocalizeString("DialogFacePrevLinked3"),
      me, LocalizeString("DialogFacePrevLinked4"), otherName);
  // The two account names serve as button labels: confirm moves to the other account, decline
  // keeps this one and takes the login for it. Any other reply only logs, and leaves the network
  // login as it is.
  Facet<ScreenDialogs>().GetTripleModalDialog().SetDialog(
      message, otherName, me, _cancel,
      [screen = engine::Ref(this), otherName](TriModalReply reply) {
        if (!screen) return;
        if (reply == TriModalReply::confirm) return screen->SwitchToOther(otherName);
        if (reply == TriModalReply::decline) return screen->TakeLoginForThisAccount();
        Log::Info("Cancelled connect to Facebook - 2");
      },
      ModalDialog::NoGarnish, true);
}

// Asks once more before moving, since a yes changes which account this device is signed in to.
void AccountLinking::SwitchToOther(const std::string& otherName) {
  Log::Info("Switching user to previous account - 3");
  // Read before the switch, while the current user is still the one being left.
  const std::string me = MyName();
  const std::string question = fmt::format("{} {}?\n{}", LocalizeString("switchingUser1"), me,
                                           LocalizeString("switchingUser2"));
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      question, _yes, _cancel,
      [screen = engine::Ref(this), otherName, me](bool accepted) {
        if (!screen) return;
        ScreenDialogs& dialogs = screen->Facet<ScreenDialogs>();
        // Nothing has been blocked yet at this point, so a refusal needs no Done.
        if (!accepted) {
          return dialogs.GetSingleModalDialog().SetDialog(
              LocalizeString("abandonedswitch") + " " + me, screen->_ok, {}, ModalDialog::NoGarnish,
              true);
        }
        // Blocked only after the yes, because the question itself needs input.
        screen->Facet<InputBlock>().Timeout(0);
        screen->Facet<ScreenUser>().Cloud<CloudLinking>().SwitchToFbTbAccount(
            [screen, otherName](CloudLogin::LogInResults result) {
              if (!screen) return;
              screen->Done();
              ScreenDialogs& dialogs = screen->Facet<ScreenDialogs>();
              // On failure the user selected on this screen and the look of the settings stay as
              // they were.
              if (result != CloudLogin::LogInResults::Success) {
                return dialogs.GetSingleModalDialog().SetDialog(
                    LocalizeString("couldntsetnewlogin") + " " + otherName, screen->_ok, {},
                    ModalDialog::NoGarnish, true);
              }
              screen->Facet<ViewedLists>().UnblockSelf();
              // The new user is selected before the stats and the gallery below are refreshed, so
              // that these work for the account just signed in to.
              screen->Facet<ScreenUser>().SelectSignedInUser();
              screen->ShowLinked(true);
              dialogs.GetSingleModalDialog().SetDialog(
                  LocalizeString("loggedinas") + " " + otherName, screen->_ok, {},
                  ModalDialog::NoGarnish, true);
              // Stats are refreshed only when the user's own gallery is the current one, and the
              // feed is set only on the home screen, so that a switch made elsewhere does not
              // disturb what is showing.
              if (screen->Facet<GalleryStatus>().GetCurrentGalleryState() ==
                  GalleryStates::myquors) {
                screen->Facet<GalleryStats>().UpdateAllStats();
              }
              if (screen->GetUIState() == UIStates::Home)
                screen->Facet<GalleryFeeds>().SetQuorsGallery();
            });
      },
      ModalDialog::NoGarnish, true);
}

// Makes the same cloud call as LinkHere, but for a login that another account holds, and confirms
// it in a dialog that names this account.
void AccountLinking::TakeLoginForThisAccount() {
  Facet<InputBlock>().Timeout(0);
  Facet<ScreenUser>().Cloud<CloudLinking>().SetFbTbToThisAccount([screen = engine::Ref(this)](
                                                                     bool done) {
    if (!screen) return;
    screen->Done();
    ScreenDialogs& dialogs = screen->Facet<ScreenDialogs>();
    if (!done) return dialogs.PopMessage("DialogNoFacebook");
    screen->ShowLinked(true);
    // The notification question waits until this dialog is closed, so that the two do not compete
    // for the user. The screen is tested again then, as it may have gone in the meantime.
    dialogs.GetSingleModalDialog().SetDialog(
        LocalizeString("DialogFacebookLinked") + " " + screen->MyName(), screen->_ok,
        [screen](bool) {
          if (screen) {
            screen->Facet<EngagementPrompts>().DoNotificationsTest(NotificationCheck::friendjoined);
          }
        },
        ModalDialog::NoGarnish, true);
  });
}

// Pieces

AccountLinking::Network& AccountLinking::SocialNetwork() const {
  // One gateway can serve every screen because it holds no state: it looks up the root's object on
  // each call.
  static GatewayNetwork gateway;
  return _network ? *_network : gateway;
}

// Ends the block that Timeout(0) began. A path that blocks input must reach this once its answer
// is in, or the screen stays dead to touch.
void AccountLinking::Done() { Facet<InputBlock>().Timein(); }

void AccountLinking::ShowLinked(bool linked) { Facet<SettingsScreen>().ShowFacebookLook(linked); }

// Empty when there is no user, so that messages can be built without a test.
std::string AccountLinking::MyName() const {
  const auto user = Facet<ScreenUser>().GetUser();
  return user ? user->Name : std::string();
}
