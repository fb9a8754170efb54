/*
 * Decides which of the user's acts are worth telling others about and hands those to the backend's
 * functions. Notices to followers share one waiting time, kept in the preferences so that it
 * outlasts a run of the app. Notices to single users go through CallUnlessSpam, which remembers in
 * memory when it last sent a request with the same content. Both ways end in a LambdaCall whose
 * outcome is not looked at, so a notice counts as sent once it is handed over.
 */
#include "cloud/social/notices.h"

#include "cloud/records/function_records.h"
#include "cloud/session/auth_credentials.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/functions.h"
#include "cloud/session/push.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"
#include "core/checksum.h"
#include "core/long_time.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

using namespace QV::AwsConstants;

// clang-format off
constexpr int LikeNotifyThresholds[] = {
          5,      10,      25,      50,      75,
        100,     200,     300,     400,     500,     600,     700,     800,     900,
       1000,    2000,    3000,    4000,    5000,    6000,    7000,    8000,    9000,
      10000,   20000,   30000,   40000,   50000,   60000,   70000,   80000,   90000,
     100000,  200000,  300000,  400000,  500000,  600000,  700000,  800000,  900000,
    1000000, 2000000, 3000000, 4000000, 5000000, 6000000, 7000000, 8000000, 9000000,
   10000000};
// clang-format on

/// Whether it is time for another notice to the followers. If so, the wait starts again.
bool TakeTurnForFollowerPush(std::int64_t serverTime) {
  constexpr char Key[] = "LastFollowerPush";
  // A missing or unreadable time counts as 0, long ago, so the first notice gets its turn. The
  // division drops part minutes: with a wait of 60, a notice after 59.9 minutes counts as 59 and
  // is held back.
  const std::int64_t last = ParseNumber<std::int64_t>(host::Prefs().GetString(Key)).value_or(0);
  if ((serverTime - last) / QV::LongTime::PerMinute < Tuner::Data.FollowerPushTTL) return false;
  host::Prefs().SetString(Key, std::to_string(serverTime));
  return true;
}

std::optional<std::string> UnlessEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

}  // namespace

// For the followers

void CloudNotices::PostProcessScene(const QV::VelvaneScene& drScene, bool newScene, bool newImage) {
  const Account me = MyAccount();
  // The turn is taken last because taking it restarts the wait. A banned scene, or a user without
  // followers, stops the test earlier and uses up no turn.
  const bool tellFollowers = newScene && drScene.Banned.empty() && me->Followers > 0 &&
                             Facet<CloudPush>().ArePostNotificationsEnabled() &&
                             TakeTurnForFollowerPush(drScene.ModTimeUTC);
  if (!tellFollowers && !newImage) return;

  // Rank and tags come from the caller's record, which still has them when the row was written
  // without them on account of a new photo. Empty texts are sent as absent values.
  const QV::PostProcessSceneParams request{
      .Name = drScene.Name,
      .UserId = drScene.UserId,
      .SceneId = drScene.SceneId,
      .ModTimeUTC = drScene.ModTimeUTC,
      .ModTimeDate = QV::AwsUtils::GetDateString(drScene.ModTimeUTC),
      .NewImageId = newImage ? std::optional(drScene.ImageId) : std::nullopt,
      .UpdateFollowers = tellFollowers,
      .SendNotifications = tellFollowers,
      .DecPushes = true,
      .BadLanguage = drScene.IsBadLanguage(),
      .Likes = me->Likes,
      .RankCat = UnlessEmpty(drScene.RankCat),
      .Rank = drScene.Rank,
      .Tag1 = UnlessEmpty(drScene.Tag1),
      .Tag2 = UnlessEmpty(drScene.Tag2)};
  Facet<CloudFunctions>().LambdaCall(LambdaFnPostProcessScene, false, request);
}

void CloudNotices::NotifyFollowersOfSceneDeleteAsync() {
  const Account me = MyAccount();
  if (me->Followers <= 0) return;
  // Server time, as in the ModTimeUTC of an upload, because both kinds of notice are measured
  // against the same stored time.
  if (!TakeTurnForFollowerPush(QV::VelvaneAuthCredentials::GetServerTime())) return;

  const std::int64_t now = QV::LongTime::GetNow();
  const QV::PostProcessSceneParams request{.Name = me->Name,
                                           .UserId = MyId(),
                                           .ModTimeUTC = now,
                                           .ModTimeDate = QV::AwsUtils::GetDateString(now),
                                           .UpdateFollowers = true,
                                           .Likes = me->Likes};
  Facet<CloudFunctions>().LambdaCall(LambdaFnPostProcessScene, false, request);
}

// For one user

void CloudNotices::LikeNotifySns(const std::string& sceneUserId, const std::string& sceneId) {
  int& sent = _likesPerUser[sceneUserId];
  if (sent >= Tuner::Data.MaxLikeNotifiesPerUserPerSession) return;
  const QV::LikeNotifyParams request{
      .SenderUserId = MyId(), .SceneUserId = sceneUserId, .SceneId = sceneId};
  // Only a notice that goes out counts towards the limit, so liking the same scene again within
  // the waiting time costs the author's quota nothing.
  if (CallUnlessSpam(LambdaFnLikeNotify, request)) ++sent;
}

void CloudNotices::LikeNotifyCountSns(const std::string& sceneUserId, int count) {
  // The count is part of the request and so of its digest: notices for 10 and for 25 likes do not
  // hold each other back. The limit per author does not apply here.
  CallUnlessSpam(
      LambdaFnLikeNotify,
      QV::LikeNotifyParams{.SenderUserId = MyId(), .SceneUserId = sceneUserId, .Count = count});
}

void CloudNotices::JoinNotifyFriends(QV::StringSet friendCuids, bool useFbFirstName) {
  friendCuids.erase(MyId());
  if (friendCuids.empty()) return;
  CallUnlessSpam(LambdaFnJoinNotify, QV::JoinNotifyParams{.SenderId = MyId(),
                                                          .FriendIds = std::move(friendCuids),
                                                          .UseFbFirstName = useFbFirstName});
}

std::optional<int> CloudNotices::LikeThresholdBetween(std::int64_t before, std::int64_t after) {
  // Finds the first threshold above `before`. From 9 to 10 gives 10, from 10 to 11 gives nothing
  // since the next is 25, and from 8 to 60 gives 10 alone. A falling count gives nothing, nor does
  // one that starts at the last threshold.
  const int* next = std::ranges::upper_bound(LikeNotifyThresholds, before);
  if (next == std::end(LikeNotifyThresholds) || *next > after) return std::nullopt;
  return *next;
}

template <class Request>
bool CloudNotices::CallUnlessSpam(const char* function, const Request& request) {
  if (!PassesSpamCheck(QV::Storage::ChecksumObject(request))) return false;
  Facet<CloudFunctions>().LambdaCall(function, false, request);
  return true;
}

bool CloudNotices::PassesSpamCheck(const std::string& requestDigest) {
  // A digest not seen before starts at 0, which is long enough ago to pass.
  std::int64_t& lastSent = _notificationSpamStopper[requestDigest];
  if (QV::LongTime::MinutesSince(lastSent) < Tuner::Data.RepeatNotificationMins) return false;
  lastSent = QV::LongTime::GetNow();
  return true;
}
