/*
 * Decides when to interrupt the user with a question, and shows at most one from a chain of
 * candidates at each moment. The After methods are the entry points: they try the Do tests in
 * order of importance and stop at the first that returns true. A test checks its own conditions,
 * then a back-off that grows with the number of earlier asks, and notes the ask in the
 * preferences. Times and counters therefore outlast the session, and the answers arrive later
 * through callbacks that first check that the screen still exists.
 */
#include "accounts/engagement_prompts.h"

#include <cmath>

#include "accounts/account_linking.h"
#include "accounts/settings_screen.h"
#include "app/controller/app_root.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_user.h"
#include "cloud/session/consent.h"
#include "cloud/session/events.h"
#include "cloud/session/names.h"
#include "cloud/session/push.h"
#include "cloud/session/users.h"
#include "core/localizer.h"
#include "core/log_recorder.h"
#include "core/long_time.h"
#include "core/native_share.h"
#include "core/perf.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/host/preferences.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

using QV::LongTime::GetNow;
using QV::LongTime::PerDay;
using QV::LongTime::PerMinute;

// Set once the user agrees to notifications, and kept apart from the counters of the asks.
constexpr char NotificationsAgreedKey[] = "didNotificationsCheck";

// What sets one notification question apart from another. The table below is indexed by the value
// of NotificationCheck, so its rows must stay in the order of that enum.
struct NotificationAsk {
  const char* name;  ///< In analytics.
  const char* message;
  const char* timeKey;
  // How often this question has been shown, which is the exponent of its back-off.
  const char* counterKey;
};
// clang-format off
constexpr NotificationAsk NotificationAsks[] = {
    {"likes",        "checknotificationlikes",     "LikesNotificationCheckTime",     "didLikesNotificationsCheck"},
    {"following",    "checknotificationfollowing", "FollowingNotificationCheckTime", "didFollowingNotificationsCheck"},
    {"friendjoined", "checknotificationfriend",    "FriendNotificationCheckTime",    "didFriendNotificationsCheck"},
};
// clang-format on

constexpr char SetNameTimeKey[] = "SetUsernameCheckTime";
// The time and counter keys work in pairs, one pair for each kind of ask. They name values already
// stored on devices, so renaming one would forget the past asks and start its back-off afresh.
constexpr char SetNameCounterKey[] = "DidSetUsernameCheck";
constexpr char SocialFollowTimeKey[] = "SocialFollowCheckTime";
constexpr char SocialFollowCounterKey[] = "DidSocialFollowCheck";
constexpr char ConnectTimeKey[] = "LastFacebookConnectionRequestTime";
constexpr char ConnectCounterKey[] = "didFacebookConnectRequest";
constexpr char ReviewTimeKey[] = "ReviewRequestLastTime";
constexpr char ReviewCounterKey[] = "ReviewRequestAttempts";
// Stops the review dialog for good once the user has agreed to it, unlike the two keys above,
// which only space the asks out.
constexpr char ReviewDoneKey[] = "ReviewRequestDone";

host::Preferences& Prefs() { return host::Prefs(); }

/// The time of the last ask, or nothing when there was none.
std::optional<std::int64_t> StoredTime(const char* key) {
  const std::string text = Prefs().GetString(key);
  // Text that does not parse counts as no ask, just like a stored zero.
  const auto time = ParseNumber<std::int64_t>(text);
  return time && *time != 0 ? time : std::nullopt;
}

/// Notes an ask that showed: its time, and one more attempt.
void CountAsk(const char* timeKey, const char* counterKey, int attempts) {
  // The time is stored as text, which StoredTime reads back as a 64-bit number.
  Prefs().SetString(timeKey, std::to_string(GetNow()));
  // Builds on the count the caller passed in and does not read the stored one again, so a caller
  // with its own count overwrites what was there.
  Prefs().SetInt(counterKey, attempts + 1);
}

/// Whole units since the time under `key`, counting from 1970 when none is stored.
float ElapsedSince(const char* key, std::int64_t unit) {
  // The division drops the remainder: an ask 47 hours ago is 1 day old, not nearly 2. With no
  // stored time the result is so large that ordinary waits have long passed.
  const std::int64_t whole = (GetNow() - StoredTime(key).value_or(0)) / unit;
  return static_cast<float>(whole);
}

int Sessions() { return AppRoot::GetDeviceSessions(); }

}  // namespace

// The wait is period times base to the power of exponent. With a period of 2, a base of 3 and an
// exponent of 2 it is 18, so an elapsed 18 passes only if orEqual is set, and 19 passes either
// way. As callers mostly pass whole units, landing exactly on the wait is common and orEqual can
// shift an ask by a whole unit.
bool BackOffPasses(float elapsed, float period, float base, int exponent, bool orEqual) {
  const float wait = period * std::pow(base, static_cast<float>(exponent));
  return orEqual ? elapsed >= wait : elapsed > wait;
}

// Notifications

bool EngagementPrompts::DoNotificationsTest(NotificationCheck check) {
  // Uses the stored count of this question; the overload below lets a caller supply another.
  const NotificationAsk& ask = NotificationAsks[static_cast<int>(check)];
  return DoNotificationsTest(check, Prefs().GetInt(ask.counterKey));
}

// True means that the dialog was put up, not that the user agreed. The first ask skips the
// back-off, as it has no stored time. After one ask the usual count is 1, so the next wait is
// already the period times the base.
bool EngagementPrompts::DoNotificationsTest(NotificationCheck check, int timesAttempted) {
  if (NativeShare::NotificationsEnabled()) return false;
  const NotificationAsk& ask = NotificationAsks[static_cast<int>(check)];
  if (StoredTime(ask.timeKey)) {
    const VelvaneTunables& tunables = Tuner::Data;
    if (!BackOffPasses(ElapsedSince(ask.timeKey, PerMinute), tunables.NotificationWaitPeriod,
                       tunables.NotificationWaitExponentBase, timesAttempted,
                       tunables.NotificationWaitGE)) {
      return false;
    }
  }

  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      ask.message, "Ok", "notnow", [screen = engine::Ref(this), check](bool accepted) {
        if (!screen) return;
        const NotificationAsk& ask = NotificationAsks[static_cast<int>(check)];
        // Read when the user answers, after CountAsk below has run, so the number sent includes
        // this ask: 1 for the very first.
        const int counter = Prefs().GetInt(ask.counterKey);
        const ScreenUser& user = screen->Facet<ScreenUser>();
        if (accepted) {
          // A button that cannot open the settings is only an "OK".
          const bool opens = NativeShare::CanOpenApplicationSettings();
          screen->Facet<ScreenDialogs>().GetSingleModalDialog().SetDialog(
              "turnOnNotificationsInSettings", opens ? "settings" : "Ok", [opens](bool) {
                if (opens) NativeShare::OpenApplicationSettings();
              });
          if (user.HasCloud()) {
            // Consent is recorded with the localized question and button label, so that the record
            // holds the wording and not just the keys.
            user.Cloud<CloudConsent>().RecordConsentEvent("Notify", true,
                                                          Localizer::LocalizeString(ask.message),
                                                          Localizer::LocalizeString("Ok"));
          }
          screen->RegisterNotifications();
        }
        // Sent for a refusal as well as for a yes.
        if (user.HasCloud()) {
          user.Cloud<CloudEvents>().EventUIAskedForNotifications(ask.name, accepted, counter);
        }
      });
  // Counted when shown, whatever the answer, so that a refusal also lengthens the next wait.
  CountAsk(ask.timeKey, ask.counterKey, timesAttempted);
  return true;
}

void EngagementPrompts::RegisterNotifications() {
  // Stored even without a cloud; only the registration of the device needs one.
  Prefs().SetInt(NotificationsAgreedKey, 1);
  const ScreenUser& user = Facet<ScreenUser>();
  if (user.HasCloud()) user.Cloud<CloudPush>().RegisterDeviceForNotifications();
}

// The name, the social network, the review

bool EngagementPrompts::DoSetUsernameTest() {
  const ScreenUser& user = Facet<ScreenUser>();
  // Only a user who still has a guest name is asked.
  if (!user.HasCloud() || !user.Cloud<CloudNames>().HasGuestName()) return false;
  const int attempts = Prefs().GetInt(SetNameCounterKey);
  // Needs no separate test for a first ask: without a stored time the elapsed days count from
  // 1970.
  if (!BackOffPasses(ElapsedSince(SetNameTimeKey, PerDay), Tuner::Data.SetNameRequestWaitDays,
                     Tuner::Data.SetNameRequestWaitExponentBase, attempts, true)) {
    return false;
  }
  CountAsk(SetNameTimeKey, SetNameCounterKey, attempts);
  // The settings' own name entry serves as the question, so there is no yes or no to handle here.
  Facet<SettingsScreen>().Username();
  return true;
}

bool EngagementPrompts::DoFacebookConnectTest() {
  // Asks only where the app is installed and the account is not yet linked on both sides.
  if (!NativeShare::IsAppInstalled("Facebook") || Facet<AccountLinking>().IsLinked()) return false;
  const int attempts = Prefs().GetInt(ConnectCounterKey);
  if (const auto last = StoredTime(ConnectTimeKey)) {
    // In single precision, as the ask always was: about two minutes apart at today's times.
    const float elapsed = (static_cast<float>(GetNow()) - static_cast<float>(*last)) / PerMinute;
    if (!BackOffPasses(elapsed, Tuner::Data.NotificationWaitPeriod,
                       Tuner::Data.NotificationWaitExponentBase, attempts,
                       Tuner::Data.NotificationWaitGE)) {
      return false;
    }
  }
  // Comes before the dialog, so an ask that the user never answers still counts.
  CountAsk(ConnectTimeKey, ConnectCounterKey, attempts);
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      "requestFacebookConnect", "connect", "notnow", [screen = engine::Ref(this)](bool accepted) {
        Log::Info("Requested Facebook Connect: {}", accepted ? "True" : "False");
        // A yes starts the same flow as the button in the settings.
        if (screen && accepted) screen->Facet<AccountLinking>().FacebookConnect();
      });
  return true;
}

// False lets the caller try another question, and true means that this one has used up the moment.
// The checks that rule a review out come before the counting, so a blocked ask leaves the back-off
// untouched.
bool EngagementPrompts::DoReviewRequestTest(std::string_view requestType) {
  const ScreenUser& user = Facet<ScreenUser>();
  // With no store to review it on, an OK would do nothing.
  if (!Perf::GetAllowReviewRequest() || !NativeShare::CanAskForReview()) return false;
  if (user.HasCloud() && user.Cloud<CloudUsers>().IsUserBanned()) return false;

  // Not after crashes: neither often nor lately.
  const QV::LogRecorder::CrashStats crashes = QV::LogRecorder::GetCrashStats();
  if (crashes.crashCount > 0) {
    // At least one session is assumed, which avoids dividing by zero. For example, 3 crashes in 60
    // sessions give 0.05 per session.
    const float perSession =
        static_cast<float>(crashes.crashCount) / static_cast<float>(std::max(1, Sessions()));
    const std::int64_t daysSince = (GetNow() - crashes.lastCrashTime) / PerDay;
    // Either reason is enough. Days are whole, and a crash exactly the minimum number of days ago
    // is still too recent.
    if (perSession > Tuner::Data.ReviewMaxCrashesPerSession ||
        daysSince <= Tuner::Data.ReviewMinDaysSinceCrash) {
      return false;
    }
  }

  const int attempts = Prefs().GetInt(ReviewCounterKey);
  if (StoredTime(ReviewTimeKey) &&
      !BackOffPasses(ElapsedSince(ReviewTimeKey, PerDay), Tuner::Data.ReviewWaitDays,
                     Tuner::Data.ReviewRequestWaitExponentBase, attempts,
                     Tuner::Data.ReviewRequestGE)) {
    return false;
  }
  CountAsk(ReviewTimeKey, ReviewCounterKey, attempts);
  // Someone who has already agreed sees no dialog, yet the moment is counted and true returned, so
  // the caller does not go on to the follow prompts. Within the next wait the back-off returns
  // false instead, and they get their turn.
  if (Prefs().GetInt(ReviewDoneKey) != 0) return true;
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      "askForReview", "Ok", "notnow",
      [screen = engine::Ref(this), type = std::string(requestType)](bool accepted) {
        if (!screen) return;
        const ScreenUser& user = screen->Facet<ScreenUser>();
        if (user.HasCloud()) {
          // The counter already includes this ask, as CountAsk ran before the dialog was shown.
          user.Cloud<CloudEvents>().EventUIAskedForReview(type, accepted,
                                                          Prefs().GetInt(ReviewCounterKey));
        }
        if (accepted) screen->AskForReview();
      });
  return true;
}

void EngagementPrompts::AskForReview() {
  NativeShare::AskForPlayStoreReview();
  // Marks that the user was sent to review; whether they wrote one is not known here.
  Prefs().SetInt(ReviewDoneKey, 1);
}

// The product's pages

bool EngagementPrompts::DoSocialFollowTest() {
  const int attempts = Prefs().GetInt(SocialFollowCounterKey);
  // The exponent trails the count by one, and max keeps it from going below zero before the first
  // ask. With a wait of 3 days and a base of 2, the waits after the first, second and third asks
  // are 3, 6 and 12 days.
  if (!BackOffPasses(ElapsedSince(SocialFollowTimeKey, PerDay), Tuner::Data.FollowRequestWaitDays,
                     Tuner::Data.FollowRequestWaitExponentBase, std::max(0, attempts - 1), true)) {
    return false;
  }
  using Prompt = bool (EngagementPrompts::*)();
  // In order of preference. Each prompt can show only once per install, so later calls move down
  // the list until nothing is left to offer.
  constexpr std::pair<const char*, Prompt> Candidates[] = {
      {"Instagram", &EngagementPrompts::FollowInstagramPrompt},
      {"Facebook", &EngagementPrompts::LikeFacebookPrompt},
      {"YouTube", &EngagementPrompts::SubscribeYouTubePrompt},
      {"Twitter", &EngagementPrompts::FollowTwitterPrompt},
  };
  for (const auto& [app, prompt] : Candidates) {
    // An app that is missing, or a prompt that declines, passes the turn to the next candidate.
    if (!NativeShare::IsAppInstalled(app) || !(this->*prompt)()) continue;
    // Reached only when a prompt showed, so a round with nothing to offer does not lengthen the
    // wait.
    CountAsk(SocialFollowTimeKey, SocialFollowCounterKey, attempts);
    return true;
  }
  return false;
}

namespace {

/// Offers a page once per install, where the setting names it; `follow` runs on a yes. A page
/// that the settings lack is not offered, and not counted as offered, since a yes would do nothing.
bool OfferOnce(EngagementPrompts& screen, const char* setting, const char* flagKey,
               const char* message, std::function<void()> follow) {
  if (Prefs().GetInt(flagKey) != 0 || host::CurrentSettings().Text(setting).empty()) return false;
  // Set before the answer is known, so "notnow" is final too.
  Prefs().SetInt(flagKey, 1);
  screen.Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      message, "yes", "notnow", [follow = std::move(follow)](bool accepted) {
        if (accepted) follow();
      });
  return true;
}

}  // namespace

bool EngagementPrompts::FollowInstagramPrompt() {
  // The callback holds a reference to the screen, since the answer may come after the screen has
  // gone.
  return OfferOnce(*this, "links.instagram", "FollowInstagramPrompted", "FollowInstagramMsg",
                   [screen = engine::Ref(this)] {
                     if (screen) screen->Facet<SettingsScreen>().FollowInstagram();
                   });
}

bool EngagementPrompts::LikeFacebookPrompt() {
  // Account linking offers this page as well. Both share the one flag, so whichever comes first
  // uses up the offer.
  return OfferOnce(*this, "links.facebook", "LikeFacebookPrompted", "LikeFacebookMsg",
                   [screen = engine::Ref(this)] {
                     if (screen) screen->Facet<SettingsScreen>().LikeFacebook();
                   });
}

bool EngagementPrompts::SubscribeYouTubePrompt() {
  return OfferOnce(*this, "links.video_channel", "SubscribeYouTubePrompted", "SubscribeYouTubeMsg",
                   [screen = engine::Ref(this)] {
                     if (screen) screen->Facet<SettingsScreen>().SubscribeYouTube();
                   });
}

bool EngagementPrompts::FollowTwitterPrompt() {
  return OfferOnce(*this, "links.twitter", "FollowTwitterPrompted", "FollowTwitterMsg",
                   [screen = engine::Ref(this)] {
                     if (screen) screen->Facet<SettingsScreen>().FollowTwitter();
                   });
}

// The moments

void EngagementPrompts::AfterPublicSave() {
  // Evaluation stops at the first test that returns true, so the later ones neither show nor count
  // an ask.
  if (DoFacebookConnectTest() || DoSetUsernameTest() ||
      DoNotificationsTest(NotificationCheck::likes)) {
    return;
  }
  // Below the session minimum neither the review nor the follow prompts are tried. Above it,
  // following is the fallback when the review test declines.
  if (Sessions() >= Tuner::Data.ReviewSaveMinSessionCount && !DoReviewRequestTest("SavePublic")) {
    DoSocialFollowTest();
  }
}

void EngagementPrompts::AfterPrivateSave() {
  // A private save leaves out the questions about linking, the name and likes, and goes straight
  // to the review.
  if (Sessions() >= Tuner::Data.ReviewSaveMinSessionCount && !DoReviewRequestTest("SavePrivate")) {
    DoSocialFollowTest();
  }
}

void EngagementPrompts::AfterLike(int likedCount) {
  // Measured by likes given, not by sessions, so an eager new user can be asked early.
  if (likedCount >= Tuner::Data.ReviewLikeMinLikeCount && !DoReviewRequestTest("LikedQuor")) {
    DoSocialFollowTest();
  }
}

void EngagementPrompts::AfterReturnToGallery() {
  // Has a session minimum of its own, so that coming back to the gallery can be tuned apart from
  // saving.
  if (Sessions() >= Tuner::Data.ReviewReturnToGalleryMinSessionCount &&
      !DoReviewRequestTest("ReturnToGallery")) {
    DoSocialFollowTest();
  }
}

void EngagementPrompts::AfterShare(std::string_view requestType) {
  // The result is dropped on purpose of the flow: after a share there is no fallback to the follow
  // prompts, and no minimum of sessions or likes applies.
  DoReviewRequestTest(requestType);
}
