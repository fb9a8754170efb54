#include "cloud/social/follows.h"

#include "cloud/session/database.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/users.h"
#include "core/report.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

using Account = CloudUsers::Account;

bool RefuseFollowingOneself(const std::string& followerId, const std::string& followedId) {
  if (followerId != followedId) return false;
  QV::Report::Error(fmt::format("AddFollow for {} tried to follow self.", followerId),
                    "FollowedSelf");
  return true;
}

QV::VelvaneFollowing FollowRow(const QV::VelvaneUser& follower, const QV::VelvaneUser& followed) {
  // TODO(#8): ModTime and ViewTime are the time up to which the following feed has been seen.
  return {.UserId = follower.Id,
          .Following = followed.Id,
          .FollowerName = follower.Name,
          .FollowerLikes = follower.Likes,
          .FollowingName = followed.Name,
          .FollowingLikes = followed.Likes,
          .FollowerAvatarThumb = follower.AvatarThumb,
          .FollowingAvatarThumb = followed.AvatarThumb};
}

}  // namespace

void CloudFollows::AddFollow(const std::string& followerId, const std::string& followingId,
                             Action fnAddedFollow) {
  if (RefuseFollowingOneself(followerId, followingId)) return fnAddedFollow();
  Facet<CloudUsers>().GetUserData(followerId, [=, this](const Account& follower) {
    if (!follower) return fnAddedFollow();
    Facet<CloudUsers>().GetUserData(followingId, [=, this](const Account& followed) {
      followed ? AddFollow(follower, followed, fnAddedFollow) : fnAddedFollow();
    });
  });
}

void CloudFollows::AddFollow(const Account& follower, const Account& followed,
                             Action fnAddedFollow) {
  if (RefuseFollowingOneself(follower->Id, followed->Id)) return fnAddedFollow();
  if (follower->Following >= Tuner::Data.MaxFollows) return fnAddedFollow();
  // TODO(#8): Expire the following feed.

  const Action sideDone = AfterAll(2, std::move(fnAddedFollow));
  AddFollowingRow(follower, followed, sideDone);
  const QV::VelvaneFollower mirror{
      .UserId = followed->Id, .Follower = follower->Id, .Pushes = Tuner::Data.FollowPushes};
  Facet<CloudDatabase>().DDBSaveAsync(mirror, [sideDone](bool) { sideDone(); });
}

void CloudFollows::AddFollowingRow(const Account& follower, const Account& followed, Action done) {
  ++follower->Following;
  ++followed->Followers;
  Facet<CloudDatabase>().DDBPutAsync(
      FollowRow(*follower, *followed), CloudDatabase::Only::IfAbsent, [=, this](auto result) {
        if (result != CloudDatabase::DDBPutAsyncResults::Success) {
          Log::Info("Failed to add following (already exists?): {} {}", follower->Id, followed->Id);
          --follower->Following;
          --followed->Followers;
          return done();
        }
        Log::Info("Added following: {} {}", follower->Id, followed->Id);
        const Action counted = AfterAll(2, done);
        IncrementCounter(follower->Id, "Following", counted);
        IncrementCounter(followed->Id, "Followers", counted);
      });
}

void CloudFollows::IncrementCounter(const std::string& userId, std::string_view counter,
                                    Action done) {
  Facet<CloudDatabase>().DDBUpdateAsync(QV::UpdateOf<QV::VelvaneUser>(userId).Increment(counter),
                                        [done](auto) { done(); });
}
