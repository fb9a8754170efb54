// Linking from the settings, against a real backend and the scripted social network.
#include "accounts/account_linking.h"

#include "core/localizer.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/social/social_fixture.h"

namespace {

using testing::HasSubstr;

/// The fixture's scripted network, as linking sees it. Without an account the user cancels.
class Network final : public AccountLinking::Network {
 public:
  explicit Network(test::ScriptedSocialLogin& social) : _social(social) {}

  std::optional<host::ScriptedSocialNetwork::Account> account;

  bool IsLinkedToFacebook() const override { return _social.network.IsLoggedIn(); }
  // The answer comes inside the call. Without an account nothing is logged in; with one, the
  // scripted network is logged in before done runs, so whoever is called back already finds it so.
  void LogIn(std::function<void(LogInResults)> done) override {
    if (!account) return done(LogInResults::Cancelled);
    _social.LogInAs(*account);
    done(LogInResults::Success);
  }
  void LogOut() override { _social.network.LogOut(); }

 private:
  test::ScriptedSocialLogin& _social;
};

class Linking : public test::SocialFixture {
 protected:
  Linking() { ann = Aws().GetUserId(); }
  // The scene holds a bare pointer to the network member, which dies with this fixture, so the
  // screens have to let go of it first. A test that never opened the screens has nothing to undo.
  ~Linking() override {
    if (screens) screens->UseNetwork(nullptr);
  }

  /// The main scene of the device that is on, with the privacy question answered.
  void OpenScreens(bool scripted = true) {
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    // A second call ends the life of the earlier Network, so screens that still use that one must
    // be given nullptr beforehand, as LinkedElsewhere does.
    network.emplace(Social());
    // This is a copy: a test may empty the network's account and still look up the stored link by
    // account.id. A new Network starts without an account and would cancel.
    network->account = account;
    if (scripted) screens->UseNetwork(&*network);
    screens->Initialize(&Aws());
    screens->ClearStartBlock();
    Settle();
    // Linking asks its own questions in the same dialog, so a privacy question left open would be
    // mistaken for one of them.
    if (screens->GetDualModalDialog().IsShowing()) screens->GetDualModalDialog().Confirm();
  }

  void Connect() {
    screens->FacebookConnect();
    Settle();
  }

  std::string Message() const { return test::ShownMessage(*screens); }

  // Lets 60 frames of 1/30 s pass, two simulated seconds, so that a block that is only brief has
  // time to end before it is looked at.
  bool InputBlocked() {
    for (int frame = 0; frame < 60; ++frame) World().Step(1.0f / 30);
    return screens->IsTimedOut();
  }

  std::string ButtonText() const {
    return screens->GetFacebookConnectButton().associatedText->text;
  }

  host::ScriptedSocialNetwork::Account account{.id = "4711", .token = "token-for-business"};
  std::optional<Network> network;
  // The user id, not the name. It is taken at construction because Aws() speaks for Bob once he
  // has joined.
  std::string ann;
  engine::Ref<Script_InputManager> screens;
};

TEST_F(Linking, WithTheDesktopsNetworkTheUserIsToldThatItIsUnavailable) {
  OpenScreens(false);
  Connect();
  EXPECT_EQ(Message(), Localizer::LocalizeString("DialogNoFacebook"));
  EXPECT_FALSE(InputBlocked());
  EXPECT_FALSE(screens->IsLinked());
}

TEST_F(Linking, LinksUnlinksOnThisDeviceOnlyAndFindsTheLinkAgain) {
  OpenScreens();
  Connect();
  EXPECT_TRUE(screens->IsLinked());
  EXPECT_EQ(ButtonText(), Localizer::LocalizeString("facebookConnected"));
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(InputBlocked());
  // The link is stored under the social network's id, here 4711, and names the user who holds it.
  EXPECT_EQ(Stored<QV::VelvaneFbId>(account.id)->UserId, ann);

  // The same button works both ways: pressed while linked, it unlinks.
  Connect();
  EXPECT_FALSE(screens->IsLinked());
  EXPECT_EQ(ButtonText(), Localizer::LocalizeString("facebookConnect"));
  EXPECT_EQ(Stored<QV::VelvaneFbId>(account.id)->UserId, ann) << "The cloud keeps the link";

  Connect();
  EXPECT_TRUE(screens->IsLinked()) << "Already this account's, so no question";
  EXPECT_FALSE(screens->GetTripleModalDialog().IsShowing());
  EXPECT_FALSE(InputBlocked());
}

TEST_F(Linking, ACancelledLoginChangesNothing) {
  OpenScreens();
  // Emptied only after OpenScreens, which would have copied the account in again.
  network->account.reset();
  Connect();
  EXPECT_FALSE(screens->IsLinked());
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(InputBlocked());
}

// When the constructor is done, the stored link names Ann, Bob is signed in, and the three-way
// question is open. Each test starts by answering it.
class LinkedElsewhere : public Linking {
 protected:
  /// Ann has linked the login at hers; Bob, on his device, logs in to it too.
  LinkedElsewhere() {
    OpenScreens();
    Connect();
    // The next OpenScreens replaces both the screens and the network, and the destructor reaches
    // only the last screens, so Ann's are detached here.
    screens->UseNetwork(nullptr);
    bob = Join("Bob");
    OpenScreens();
    Connect();
  }

  std::string bob;
};

TEST_F(LinkedElsewhere, TheUserMayMoveThisDeviceToTheAccountThatHoldsTheLogin) {
  ASSERT_TRUE(screens->GetTripleModalDialog().IsShowing());
  EXPECT_THAT(screens->GetTripleModalDialog().dialogText->text, HasSubstr("Ann"));
  EXPECT_THAT(screens->GetTripleModalDialog().dialogText->text, HasSubstr("Bob"));
  EXPECT_FALSE(InputBlocked());

  // Choosing the other account only leads to a second question. Declining that one leaves Bob
  // signed in and tells him so.
  screens->GetTripleModalDialog().Confirm();
  ASSERT_TRUE(screens->GetDualModalDialog().IsShowing());
  screens->GetDualModalDialog().Decline();
  EXPECT_THAT(Message(), HasSubstr(Localizer::LocalizeString("abandonedswitch") + " Bob"));
  screens->GetSingleModalDialog().Confirm();
  EXPECT_EQ(Aws().GetUserId(), bob);

  // The abandoned switch has settled nothing, so connecting brings up the same question again.
  Connect();
  screens->GetTripleModalDialog().Confirm();
  screens->GetDualModalDialog().Confirm();
  Settle();
  EXPECT_EQ(Aws().GetUserId(), ann);
  EXPECT_EQ(Message(), Localizer::LocalizeString("loggedinas") + " Ann");
  EXPECT_TRUE(screens->IsLinked());
  EXPECT_FALSE(InputBlocked());
}

TEST_F(LinkedElsewhere, OrTakeTheLoginForThisAccount) {
  // Declining here does not cancel: Bob stays signed in, and the stored link passes from Ann to
  // him.
  screens->GetTripleModalDialog().Decline();
  Settle();
  EXPECT_EQ(Aws().GetUserId(), bob);
  EXPECT_EQ(Message(), Localizer::LocalizeString("DialogFacebookLinked") + " Bob");
  EXPECT_EQ(Stored<QV::VelvaneFbId>(account.id)->UserId, bob);
  EXPECT_TRUE(screens->IsLinked());
  EXPECT_FALSE(InputBlocked());
}

}  // namespace
