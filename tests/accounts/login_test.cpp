/*
 * Runs the whole app from its first start through the login, steered by small text scripts,
 * against a test backend that can be stopped and started. The outcome is read from the screen,
 * from the preferences and from the consent that the backend holds. Reading that consent restarts
 * the app, so a test does it after everything that depends on the running session. The scripted
 * desktops live in blocks of their own, and decide whether a tapped link opens a page or has its
 * address told.
 */
#include <gmock/gmock.h>

#include "accounts/login_manager.h"
#include "core/localizer.h"
#include "tests/app/fixture/running_app.h"
#include "tests/backend/fixture/test_backend.h"

namespace {

using namespace testing;
using host::Prefs;

// The name panel is recognised by the guest name that it suggests.
void GoToTheNamePanel(test::RunningApp& app) {
  app.SkipOnboarding();
  app.Drive("until text Guest");
}

/// The user's consent to the terms, as the backend has it after the next start.
QV::ConsentEvent StoredConsent(test::RunningApp& app) {
  // Gives the consent time to reach the backend before the app quits.
  app.Drive("wait 2");
  app.Quit();
  app.Drive("until state Home");
  std::optional<QV::ConsentEvent> stored;
  // The answer comes in a later frame, hence the loop below. A missing consent is turned into an
  // empty event, so that the loop ends in that case too and the caller's comparison fails instead.
  app.Aws().CheckConsent("TermsAndPP", [&](auto, const auto& consent) {
    stored = consent.value_or(QV::ConsentEvent());
  });
  while (!stored) app.Drive("wait 0.1");
  return *stored;
}

TEST(Login, OffersToRetryUntilTheBackendIsUp) {
  test::TestBackend server;
  // The app needs the server's assignments, so the server is created first and then stopped. The
  // app starts with nobody answering.
  server.Stop();
  test::RunningApp app(server.ClientAssignments());
  app.SkipOnboarding();
  // After Accept the script waits for the button to go. Otherwise the last line would be satisfied
  // by the old dialog and would not prove that a second attempt was made and failed.
  app.Drive(R"(
    expect-error The login gave no identity
    until text cannot reach its server
    wait 1
    shot login-no-connection
    tap Accept
    until gone Accept
    until text cannot reach its server)");
  {
    // The help opens the product's page; where no program can, its address is told, and the
    // retry waits until the user has read it.
    const host::ScriptedDesktop desktop(host::ScriptedDesktop::Display::Pretended);
    app.Drive("tap Cancel\n until text cannot reach its server");
    EXPECT_THAT(desktop.Launched(), ElementsAre(EndsWith("/faq")));
  }
  {
    const host::ScriptedDesktop none;
    // The retry question and the told address are different dialogs, each with an Accept button,
    // so the script names them by path. The two seconds give a retry that does not wait the chance
    // to show itself.
    app.Drive(
        "tap Cancel\n until text /faq\n wait 2\n until gone TripleModalDialog/Accept\n"
        "tap SingleModalDialog/Accept\n until text cannot reach its server");
  }

  server.Start();
  app.Drive("tap Accept\n include steps/guest.drive");
}

TEST(Login, ATakenNameGetsASuggestionAndTheConsentIsKept) {
  test::TestBackend server;
  // Both apps sign up with the same name on the same server, so the second finds it taken.
  const auto signUpAsAda = [](test::RunningApp& app) {
    GoToTheNamePanel(app);
    app.Drive("tap GDPRConsentSliderUsername\n type UserNameField Ada\n tap AcceptUsernameButton");
  };
  {
    test::RunningApp first(server.ClientAssignments());
    signUpAsAda(first);
    first.Drive("until state Home");
    EXPECT_EQ(StoredConsent(first).ActionTaken, "Opt-in switch");
  }

  test::RunningApp app(server.ClientAssignments());
  signUpAsAda(app);
  // The suggestion is already in the field once the message is accepted, so pressing the button
  // again submits it without any typing.
  app.Drive(R"(
    until text That name is taken
    wait 1
    shot login-name-taken
    tap Accept
    tap AcceptUsernameButton
    until state Home)");
  // The expression has to match the whole name, so at least one digit must follow: Ada7 would
  // pass, Ada would not.
  EXPECT_THAT(app.Aws().GetName(), MatchesRegex("Ada[0-9]+"));
  EXPECT_EQ(Prefs().GetInt("CreatedWithName"), 1);
  // The second press came after the consent, where the panel showed the small print and no switch:
  // the record says so.
  const QV::ConsentEvent consent = StoredConsent(app);
  EXPECT_EQ(consent.WhatTold, Localizer::LocalizeString("termsofuse"));
  EXPECT_EQ(consent.ActionTaken, "Continue button");
}

TEST(Login, WhoeverHasConsentedIsNotHeldUpAfterARestart) {
  test::RunningApp app;
  GoToTheNamePanel(app);
  // The switch is turned on, but a name of one space is refused. That leaves a user who has
  // consented and has no name yet.
  app.Drive(R"(
    tap GDPRConsentSliderUsername
    type UserNameField " "
    tap AcceptUsernameButton
    until text A name needs)");
  app.Quit();
  // After the restart the switch goes away by itself, and the button works without it being
  // touched.
  app.Drive(R"(
    until text Guest
    until gone GDPRConsentSliderUsername
    tap AcceptUsernameButton
    until state Home)");
}

TEST(Login, WhereNoLawAsksForASwitchTheButtonIsTheConsent) {
  test::RunningApp app({"place.country=US"});
  GoToTheNamePanel(app);
  app.Drive("wait 2\n shot login-small-print");
  {
    const host::ScriptedDesktop desktop(host::ScriptedDesktop::Display::Pretended);
    app.Drive("tap UserPanel/TermsandConditions");
    EXPECT_THAT(desktop.Launched(), ElementsAre(EndsWith("/legal")));
  }
  {
    // Where no program opens the terms, their address is told, and Escape closes that.
    const host::ScriptedDesktop none;
    app.Drive(
        "tap UserPanel/TermsandConditions\n until text /legal\n back\n"
        "until gone SingleModalDialog/Accept");
  }
  app.Drive("tap AcceptUsernameButton\n until state Home");
  // The suggested guest name was taken as it stood. The key is set for a name of the user's own,
  // as with Ada above.
  EXPECT_FALSE(Prefs().HasKey("CreatedWithName"));

  const QV::ConsentEvent consent = StoredConsent(app);
  EXPECT_EQ(consent.WhatTold, Localizer::LocalizeString("termsofuse"));
  EXPECT_EQ(consent.ActionTaken, "Continue button");
}

TEST(Login, TheOtherPanelsLeadOnAndTheSocialLoginIsUnavailable) {
  test::RunningApp app;
  GoToTheNamePanel(app);
  // Fetched once the name panel is up, and good for the whole test because the app is not
  // restarted in it.
  Script_LoginManagerAlt& manager = *Script_LoginManagerAlt::GetLoginManager();

  manager.Notifications();
  app.Drive(
      "wait 2.2\n shot login-notifications\n tap NotifyMeButton\n until visible UserNameField");
  EXPECT_EQ(Prefs().GetInt("didNotificationsCheck"), 1);

  manager.ConnectionError();
  app.Drive(R"(
    wait 2
    shot login-error-panel
    tap GetStartedButton
    tap GuestButton
    until text Please accept the terms
    wait 1
    shot login-account)");
  // Going on as a guest without accepting the terms is stopped, and no consent is recorded.
  EXPECT_FALSE(Prefs().HasKey("GDPRConsent"));

  manager.Welcome();
  // The terms are accepted first this time, so what stops the login is the social network and not
  // the missing consent.
  app.Drive(R"(
    wait 2
    shot login-welcome
    tap HaveAccountText
    wait 2
    shot login-have-account
    tap LoginPanel/GetStartedButton
    tap GDPRConsentSlider
    expect-error The social network is unavailable
    expect-error Facebook login error
    tap AccountPanel/FacebookButton
    until visible Accept
    wait 1
    shot login-social-unavailable)");
  EXPECT_EQ(Prefs().GetInt("LoggedInFacebook"), 0);
}

}  // namespace
