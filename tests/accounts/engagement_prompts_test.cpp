/*
 * Checks when the app may ask its user for something, and what an answer leads to. The waiting
 * rule is tested first as a plain function, then through the screens. No test sits out a wait: the
 * prompts keep their counts and times in the preferences, and StoreTimeAgo moves a stored time
 * into the past. The steps within a test build on each other, since each ask that is shown changes
 * what the next one finds. A scripted desktop takes the place of the system and records the pages
 * that are opened.
 */
#include "accounts/engagement_prompts.h"

#include "core/localizer.h"
#include "core/long_time.h"
#include "platform/host/preferences.h"
#include "platform/host/profile.h"
#include "platform/host/scripted_desktop.h"
#include "tests/app/controller/screen_fixture.h"
#include "tuning/record/tunables.h"

namespace {

using QV::LongTime::GetNow;
using QV::LongTime::PerDay;
using QV::LongTime::PerMinute;

// The wait is period x base^exponent, so 2880 x 2^1 = 5760. With orEqual, an elapsed time of
// exactly 5760 passes; without it, only more does. Exponent 0 leaves the bare period.
TEST(BackOff, WaitsThePeriodTimesTheBaseToThePowerOfTheAttempts) {
  struct Case {
    float elapsed, period, base;
    int exponent;
    bool orEqual, passes;
  };
  // clang-format off
  const Case cases[] = {
      // The second ask of a notification category, with the defaults: 5760 minutes.
      {5760, 2880, 2, 1, true,  true},
      {5759, 2880, 2, 1, true,  false},
      {5760, 2880, 2, 1, false, false},  // Exactly the wait is not enough without GE.
      {5761, 2880, 2, 1, false, true},
      {11520, 2880, 2, 2, true, true},   // The third, after 11520.
      {11519, 2880, 2, 2, true, false},
      {2, 2, 2, 0, true, true},          // The first social-follow wait: exponent 0.
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(BackOffPasses(c.elapsed, c.period, c.base, c.exponent, c.orEqual), c.passes)
        << c.elapsed << " against " << c.period << " x " << c.base << "^" << c.exponent;
  }
}

class Prompts : public test::ScreenFixture {
 protected:
  // Where notifications are already allowed there is nothing to ask for, so the fixture starts
  // with them off.
  Prompts() { desktop.canNotify = false; }
  // The tuning data is shared beyond this fixture. Resetting it keeps one test's values out of the
  // next.
  ~Prompts() override { Tuner::Data = {}; }

  bool AskShowing() const { return screens.GetDualModalDialog().IsShowing(); }
  std::string Asked() const { return screens.GetDualModalDialog().dialogText->text; }
  void Answer(bool yes) {
    yes ? screens.GetDualModalDialog().Confirm() : screens.GetDualModalDialog().Decline();
    Wait(0.5f);
  }
  // Both the time and ago are in the units of GetNow, so callers multiply by PerMinute or PerDay.
  // The preferences hold the time as decimal text.
  static void StoreTimeAgo(const char* key, std::int64_t ago) {
    host::Prefs().SetString(key, std::to_string(GetNow() - ago));
  }

  host::ScriptedDesktop desktop{host::ScriptedDesktop::Display::Pretended};
};

TEST_F(Prompts, ANotificationAskShowsAtOnceThenWaitsLongerEachTime) {
  using enum NotificationCheck;
  EXPECT_TRUE(screens.DoNotificationsTest(likes));
  EXPECT_EQ(Asked(), Localizer::LocalizeString("checknotificationlikes"));
  // The ask is counted when it is shown, before any answer. With a count of 1, the next wait is
  // 2880 x 2^1 = 5760 minutes.
  EXPECT_EQ(host::Prefs().GetInt("didLikesNotificationsCheck"), 1);
  Answer(false);
  EXPECT_FALSE(screens.DoNotificationsTest(likes)) << "Too soon";
  EXPECT_TRUE(screens.DoNotificationsTest(following)) << "Each category keeps its own time";
  Answer(false);

  // One minute short of the wait, then one minute past it: the margin keeps the time that the test
  // itself takes from deciding the outcome.
  StoreTimeAgo("LikesNotificationCheckTime", 5759 * PerMinute);
  EXPECT_FALSE(screens.DoNotificationsTest(likes));
  StoreTimeAgo("LikesNotificationCheckTime", 5761 * PerMinute);
  EXPECT_TRUE(screens.DoNotificationsTest(likes));
  // Two asks were shown and two were refused as too early. Only the shown ones count.
  EXPECT_EQ(host::Prefs().GetInt("didLikesNotificationsCheck"), 2);

  // A yes registers, and points to the system's settings.
  Answer(true);
  // This key records the yes, apart from the count that each category keeps of its asks.
  EXPECT_EQ(host::Prefs().GetInt("didNotificationsCheck"), 1);
  EXPECT_EQ(test::ShownMessage(screens),
            Localizer::LocalizeString("turnOnNotificationsInSettings"));
  EXPECT_EQ(screens.GetSingleModalDialog().acceptText->text, Localizer::LocalizeString("Ok"))
      << "A desktop has no page of the app's settings to open";
  screens.GetSingleModalDialog().Confirm();

  desktop.canNotify = true;
  // Without a stored time the wait cannot be what refuses the ask, so the refusal comes from
  // canNotify.
  host::Prefs().DeleteKey("FriendNotificationCheckTime");
  EXPECT_FALSE(screens.DoNotificationsTest(friendjoined)) << "Nothing to ask for";
}

TEST_F(Prompts, AReviewIsCountedEachTimeButTheStorePageOpensOnce) {
  EXPECT_FALSE(screens.DoReviewRequestTest("EMail")) << "Without a store page, nothing is asked";
  EXPECT_FALSE(AskShowing());
  host::CurrentSettings().Set("links.store", "https://store.example/quorvel");
  EXPECT_TRUE(screens.DoReviewRequestTest("EMail"));
  EXPECT_EQ(Asked(), Localizer::LocalizeString("askForReview"));
  Answer(true);
  EXPECT_THAT(desktop.Launched(), testing::ElementsAre("https://store.example/quorvel"));
  EXPECT_EQ(host::Prefs().GetInt("ReviewRequestDone"), 1);
  EXPECT_FALSE(screens.DoReviewRequestTest("EMail")) << "It waits two days";

  StoreTimeAgo("ReviewRequestLastTime", 4 * PerDay);  // Two days, times 2^1.
  EXPECT_TRUE(screens.DoReviewRequestTest("EMail"));
  // The true above therefore means that the attempt was counted, not that a dialog is up. After
  // the earlier yes, the user is not asked again.
  EXPECT_FALSE(AskShowing());
  EXPECT_EQ(host::Prefs().GetInt("ReviewRequestAttempts"), 2);
}

TEST_F(Prompts, EachPageIsOfferedOnceWhereTheSettingsNameItAndWithoutItsAppNothingIsAskedOrStored) {
  // A page that the settings do not name is not offered, and may be once they do.
  for (const auto prompt :
       {&EngagementPrompts::FollowInstagramPrompt, &EngagementPrompts::LikeFacebookPrompt,
        &EngagementPrompts::SubscribeYouTubePrompt, &EngagementPrompts::FollowTwitterPrompt}) {
    EXPECT_FALSE((screens.*prompt)());
    EXPECT_FALSE(AskShowing());
  }
  EXPECT_FALSE(host::Prefs().HasKey("FollowTwitterPrompted"));

  host::CurrentSettings().Set("links.twitter", "https://news.example/quorvel");
  EXPECT_TRUE(screens.FollowTwitterPrompt());
  EXPECT_EQ(Asked(), Localizer::LocalizeString("FollowTwitterMsg"));
  Answer(false);
  // A no uses up the offer just as a yes does.
  EXPECT_FALSE(screens.FollowTwitterPrompt());

  host::CurrentSettings().Set("links.instagram", "https://photos.example/quorvel");
  EXPECT_TRUE(screens.FollowInstagramPrompt());
  Answer(true);
  // Exactly one page was opened, so the declined offer before it opened nothing.
  EXPECT_THAT(desktop.Launched(), testing::ElementsAre("https://photos.example/quorvel"));
  {
    // Where no program opens the page, a yes tells its address.
    const host::ScriptedDesktop none;
    host::CurrentSettings().Set("links.facebook", "https://social.example/quorvel");
    EXPECT_TRUE(screens.LikeFacebookPrompt());
    Answer(true);
    EXPECT_THAT(test::ShownMessage(screens), testing::EndsWith("\nhttps://social.example/quorvel"));
  }

  // No app of the product's pages is installed on a desktop.
  EXPECT_FALSE(screens.DoSocialFollowTest());
  // A refusal stores no time, so it does not start a wait.
  EXPECT_FALSE(host::Prefs().HasKey("SocialFollowCheckTime"));
  EXPECT_FALSE(screens.DoFacebookConnectTest());
}

}  // namespace
