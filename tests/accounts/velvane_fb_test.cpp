/*
 * Tests the gateway to the social network on its own, with a scripted network behind it that the
 * tests reach into directly. That network answers inside the call, so the helpers can return what
 * a callback received. A test sets the network's account or failure, calls the gateway, and checks
 * both the answer and what the gateway still remembers.
 */
#include "accounts/velvane_fb.h"

#include <gmock/gmock.h>

#include "platform/base/package.h"
#include "platform/engine/time.h"
#include "platform/host/scripted_social_network.h"
#include "tests/app/fixture/running_app.h"

namespace {

using namespace testing;
using LogInResults = VelvaneFB::LogInResults;
using ShareResult = VelvaneFB::ShareResult;

/// A gateway of its own beside the app's, to a network that answers inside the call.
class SocialGateway : public Test {
 protected:
  SocialGateway() { app.Drive("until state Onboarding"); }

  // The result stays empty if the callback did not run before LogIn returned.
  std::optional<LogInResults> LogIn() {
    std::optional<LogInResults> result;
    fb.LogIn(false, [&](LogInResults answer) { result = answer; });
    return result;
  }

  std::optional<std::vector<std::string>> FriendIds() {
    std::optional<std::vector<std::string>> ids;
    fb.GetFriendIds(VelvaneFB::MaxFriendIdCount, [&](const auto& answer) { ids = answer; });
    return ids;
  }

  test::RunningApp app;
  // The gateway below takes ownership, so this reference is good as long as fb lives. It has to be
  // declared before fb, whose initializer takes its address.
  host::ScriptedSocialNetwork& network = *new host::ScriptedSocialNetwork;
  VelvaneFB fb{std::unique_ptr<host::SocialNetwork>(&network)};
};

TEST_F(SocialGateway, ALoginSucceedsOnlyWithTheProfile) {
  EXPECT_EQ(LogIn(), LogInResults::Cancelled);
  EXPECT_FALSE(fb.IsLinkedToFacebook());
  EXPECT_EQ(FriendIds(), std::nullopt);

  network.account = {.id = "7", .token = "secret", .firstName = "Ada", .friendIds = {"8", "9"}};
  EXPECT_EQ(LogIn(), LogInResults::Success);
  EXPECT_TRUE(fb.IsLinkedToFacebook());
  EXPECT_EQ(fb.GetPlayerUserData()->tokenForBusiness, "secret");
  EXPECT_FALSE(fb.GetPlayerUserData()->HasAvatar());
  EXPECT_THAT(FriendIds(), Optional(ElementsAre("8", "9")));
  EXPECT_EQ(engine::Time::Scale(), 1) << "the network's dialog has gone";

  network.failure = "Down";
  EXPECT_EQ(LogIn(), LogInResults::Error);
  // A failed login does not wipe the profile of the earlier one.
  EXPECT_EQ(fb.GetPlayerUserData()->firstName, "Ada");
  // No value means that the request failed, which is not the same as an empty list of friends.
  EXPECT_EQ(FriendIds(), std::nullopt);

  fb.LogOut();
  EXPECT_FALSE(fb.IsLinkedToFacebook());
}

TEST_F(SocialGateway, SharingTellsWhatKeptItFromSucceeding) {
  std::vector<ShareResult> results;
  const auto note = [&](ShareResult result, const std::string&) { results.push_back(result); };

  fb.UploadVideo("missing.mov", note);
  // This file exists, so the upload gets past the point where the missing video failed, and stops
  // at the app that is not installed.
  fb.UploadImage(AssetPath("portraits/grace_hopper.jpg"), note);
  fb.ShareLink({.url = "https://example.org/1"}, note);
  network.account = {.id = "7", .token = "secret"};
  // Logs in at the network itself, past the gateway. The same kind of share that was cancelled
  // before now succeeds.
  network.LogIn({}, [](const auto&) {});
  fb.ShareLink({.url = "https://example.org/2"}, note);

  using enum ShareResult;
  EXPECT_THAT(results, ElementsAre(Error, FacebookAppNotInstalled, Cancelled, Success));
  // The cancelled share left nothing behind at the network.
  ASSERT_THAT(network.sharedLinks, SizeIs(1));
  EXPECT_EQ(network.sharedLinks[0].url, "https://example.org/2");
}

}  // namespace
