/*
 * Creates, ends and lists follows. Each follow is stored twice, as a VelvaneFollowing row keyed by
 * the follower and a VelvaneFollower row keyed by the followed user, and is also counted in both
 * users' rows. AddFollow and EndFollow step the counts in memory first, change the rows, then step
 * the stored counts, and take the steps in memory back if the VelvaneFollowing row did not change.
 * Side describes the two ends of a follow, so that ending and listing share one path for both
 * directions.
 */
#include "cloud/social/follows.h"

#include "cloud/session/auth_credentials.h"
#include "cloud/session/database.h"
#include "cloud/session/events.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/users.h"
#include "cloud/social/counters.h"
#include "cloud/social/following_feed.h"
#include "cloud/social/user_columns.h"
#include "core/report.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

using QV::Number;
using QV::StepCounter;
using QV::VelvaneFollower;
using QV::VelvaneFollowing;
using QV::VelvaneUser;
using Loaded = CloudDatabase::DDBLoadAsyncResults;
using Written = CloudDatabase::DDBPutAsyncResults;
using Only = CloudDatabase::Only;

// Reports the attempt and returns true when the caller has to stop.
bool RefuseFollowingOneself(const std::string& followerId, const std::string& followedId) {
  if (followerId != followedId) return false;
  QV::Report::Error(fmt::format("AddFollow for {} tried to follow self.", followerId),
                    "FollowedSelf");
  return true;
}

/// It starts out as seen at `time`, so that a new follow is no news.
VelvaneFollowing FollowRow(const VelvaneUser& follower, const VelvaneUser& followed,
                           std::int64_t time) {
  // Names, likes and avatars are copied into the row so that QueryOthers can list users without
  // loading each of them. The badge counts only a ModTime later than the feed's view time, so a
  // row that starts at exactly that time stays quiet.
  return {.UserId = follower.Id,
          .Following = followed.Id,
          .ModTime = time,
          .ViewTime = time,
          .FollowerName = follower.Name,
          .FollowerLikes = follower.Likes,
          .FollowingName = followed.Name,
          .FollowingLikes = followed.Likes,
          .FollowerAvatarThumb = follower.AvatarThumb,
          .FollowingAvatarThumb = followed.AvatarThumb};
}

/// One more or one less in a user's count.
QV::WrittenUpdate StepCount(const std::string& userId, std::string_view counter, bool up) {
  // The sum is done by the database, so steps from several devices add up. The value's name has to
  // match the one in the expression.
  return {{VelvaneUser::Table, userId},
          up ? "SET #Q = #Q + :incr" : "SET #Q = #Q - :decr",
          {{"#Q", std::string(counter)}},
          {{up ? ":incr" : ":decr", Number(1)}}};
}

}  // namespace

/// A user's place in their follows.
struct CloudFollows::Side {
  // These two are the only sides meant to exist. IsFollower compares addresses, so a copy of
  // Follower would pass for Followed: hand sides on by reference wherever IsFollower or Opposite
  // is asked.
  static const Side Follower, Followed;

  int VelvaneUser::*count;
  // Serves both as the attribute to step and as the member name for SyncVxUserCounter, so it has
  // to match the member that count points to.
  const char* countName;
  const char* keyAttribute;
  // Left empty for Follower, whose follows are read by the table's own key.
  std::string_view index;
  // The columns that describe the user at the other end of the follow.
  QV::UserColumns others;
  const char* noun;  ///< For the log, like `operation`.
  const char* operation;

  bool IsFollower() const { return this == &Follower; }
  const Side& Opposite() const { return IsFollower() ? Followed : Follower; }
};

const CloudFollows::Side CloudFollows::Side::Follower{
    .count = &VelvaneUser::Following,
    .countName = "Following",
    .keyAttribute = "UserId",
    .others = {"Following", "FollowingName", "FollowingLikes", "FollowingAvatarThumb"},
    .noun = "following",
    .operation = "QueryFollowingUsers"};

const CloudFollows::Side CloudFollows::Side::Followed{
    .count = &VelvaneUser::Followers,
    .countName = "Followers",
    .keyAttribute = "Following",
    .index = QV::AwsConstants::VelvaneFollowingFollowerLikesIndex,
    .others = {"UserId", "FollowerName", "FollowerLikes", "FollowerAvatarThumb"},
    .noun = "follower",
    .operation = "QueryFollowers"};

// Following

void CloudFollows::AddFollow(const std::string& followerId, const std::string& followingId,
                             Action fnAddedFollow) {
  // Checked before two users are loaded for nothing. The callback runs on every path and carries
  // no result, so a caller cannot tell from it whether a follow was made.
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
  // The limit is tested against the count in memory, and beyond it nothing is written.
  if (follower->Following >= Tuner::Data.MaxFollows) return fnAddedFollow();
  // The kept feed lacks the new author, so it must not be served again.
  Facet<CloudFollowingFeed>().InvalidateFollowing();

  // Runs the callback after both rows have been dealt with, whether or not they were written.
  const Action sideDone = AfterAll(2, std::move(fnAddedFollow));
  AddFollowingRow(follower, followed, sideDone);
  SaveFollowerRow(follower->Id, followed->Id, sideDone);
}

void CloudFollows::AddFollowingRow(const Account& follower, const Account& followed, Action done) {
  // The counts rise before the write, so the change shows at once. What StepCounter returns is
  // kept, and the undo takes back that amount rather than a fixed 1.
  const int following = StepCounter(follower->Following, 1);
  const int followers = StepCounter(followed->Followers, 1);
  const VelvaneFollowing row =
      FollowRow(*follower, *followed, Facet<CloudFollowingFeed>().GetLastFollowViewTime());

  // Writing only an absent row makes a repeated follow fail here, before the stored counts are
  // touched, so one follow is not counted twice.
  Facet<CloudDatabase>().DDBPutAsync(row, Only::IfAbsent, [=, this](Written result) {
    if (result != Written::Success) {
      Log::Info("Failed to add following (already exists?): {} {}", row.UserId, row.Following);
      StepCounter(follower->Following, -following);
      StepCounter(followed->Followers, -followers);
      return done();
    }
    Log::Info("Added following: {} {}", row.UserId, row.Following);
    // Both updates have to come back before the follow is reported as done. A count that fails
    // does not undo the follow.
    const auto counted = [both = AfterAll(2, done)](Written) { both(); };
    CloudDatabase& database = Facet<CloudDatabase>();
    database.DDBUpdateAsync(StepCount(row.UserId, "Following", true), counted);
    database.DDBUpdateAsync(StepCount(row.Following, "Followers", true), counted);
  });
}

// The key is reversed here: the row belongs to the followed user. It starts with a full number of
// pushes, and RenewPushes uses it again to refill them. The action runs even if saving fails.
void CloudFollows::SaveFollowerRow(const std::string& followerId, const std::string& followedId,
                                   Action done) {
  const VelvaneFollower row{
      .UserId = followedId, .Follower = followerId, .Pushes = Tuner::Data.FollowPushes};
  Facet<CloudDatabase>().DDBSaveAsync(row, [done](bool) { done(); });
}

void CloudFollows::IsFollowing(const std::string& userId, IsFollowingCallback fnIsFollowing) {
  QV::Report::Assert(userId != MyId());
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneFollowing>(
      MyId(), userId, [=, this](Loaded result, auto row) {
        // Has to be tested before the row, since a failed read would otherwise pass for a follow
        // that does not exist.
        if (result == Loaded::Error) {
          Log::Error("Failed to check follow {} by {}", userId, MyId());
          return fnIsFollowing(IsFollowingResults::Error);
        }
        Log::Info("Follow {} by {} {} exist.", userId, MyId(), row ? "does" : "does not");
        fnIsFollowing(row ? IsFollowingResults::Yes : IsFollowingResults::No);
      });
}

// Ending a follow

void CloudFollows::RemoveFollow(const std::string& userId) {
  // Dropping the user from the feed's cache also makes the kept feed expire, so the next one is
  // built without them. RemoveFollower has no need of this, because followers do not appear in the
  // feed.
  EndFollow(Side::Follower, userId);
  Facet<CloudFollowingFeed>().RemoveFromQueryFollowingLatestCache(userId);
}

void CloudFollows::RemoveFollower(const std::string& userId) { EndFollow(Side::Followed, userId); }

void CloudFollows::EndFollow(const Side& mySide, const std::string& otherId) {
  if (!QV::Report::Assert(otherId != MyId())) return;
  const Account me = MyAccount();
  // Steps the user's own count on the side they are on: Following when they stop following,
  // Followers when they remove a follower. The account is held by the actions below, so the undo
  // reaches the same one even after another login.
  const int change = StepCounter((*me).*mySide.count, -1);
  const Action undo = [=] { StepCounter((*me).*mySide.count, -change); };
  // Whoever ends the follow, the keys are built from follower and followed, since both rows are
  // addressed that way.
  const std::string followerId = mySide.IsFollower() ? me->Id : otherId;
  const std::string followedId = mySide.IsFollower() ? otherId : me->Id;

  // The side is captured by reference because Opposite compares its address. That is sound because
  // both sides are static and outlive the callback.
  const auto onDeleted = [=, this, &mySide](bool deleted) {
    // The row was absent or could not be deleted, so neither stored count is touched.
    if (!deleted) {
      Log::Info("Failed to remove {} (already exists?): {} {}", mySide.noun, followerId,
                followedId);
      return undo();
    }
    Log::Info("Removed following: {} {}", followerId, followedId);
    Facet<CloudDatabase>().DDBUpdateAsync(
        StepCount(me->Id, mySide.countName, false), [=](Written result) {
          if (result == Written::Success) return;
          // The follow is gone but the stored count did not fall, so the count in memory goes back
          // to match it.
          undo();
          QV::Report::Error(fmt::format("Error dec self {}", mySide.noun), "FollowingSelf");
        });
    // The other user's count is stepped only in the database, and a failure there does not affect
    // the user's own.
    SendOrReport(StepCount(otherId, mySide.Opposite().countName, false), "Error dec followers",
                 "ErrorFollowers");
  };
  CloudDatabase& database = Facet<CloudDatabase>();
  // Deleting only a present row tells the callback whether there was a follow to end, which keeps
  // a second attempt from lowering the counts again.
  database.DDBDeleteAsync<VelvaneFollowing>(followerId, followedId, Only::IfPresent, onDeleted);
  // Deleted whatever becomes of the other row, with the key reversed as in SaveFollowerRow. Its
  // failure changes no count.
  database.DDBDeleteAsync<VelvaneFollower>(followedId, followerId, Only::Always, [=](bool deleted) {
    if (deleted) Log::Info("Removed follower: {} {}", followedId, followerId);
  });
}

// Views

void CloudFollows::MarkFollowingViewedAndSubscribe(const VelvaneUser& followed,
                                                   std::string_view sceneId) {
  // Done for each scene, whereas the database write below is made once per user.
  Facet<CloudFollowingFeed>().MarkViewedInFeed(followed.Id, sceneId);
  // The user is noted before the write, so a failed one is not tried again while the note stands.
  if (!_followedUserViews.insert(followed.Id).second) return;

  // ViewTime is taken from the server's clock, not the device's, as it is later compared with
  // times set elsewhere. The follower's name and likes are refreshed along with it, since the row
  // holds copies of them.
  QV::WrittenUpdate seen{{VelvaneFollowing::Table, MyId(), followed.Id},
                         "SET #VT = :vtv, #FN = :fnv, #FL = :flv",
                         {{"#VT", "ViewTime"}, {"#FN", "FollowerName"}, {"#FL", "FollowerLikes"}},
                         {{":vtv", Number(QV::VelvaneAuthCredentials::GetServerTime())},
                          {":fnv", cloud::AttributeValue::Text(Facet<CloudUsers>().GetName())},
                          {":flv", Number(MyAccount()->Likes)}}};
  if (Facet<CloudUsers>().GetName().empty()) {  // Not yet known, and no reason to forget it.
    // The name and the value have to go together with their term, because DynamoDB refuses a
    // request that declares something its expression does not use.
    seen.expression = "SET #VT = :vtv, #FL = :flv";
    seen.names.erase("#FN");
    seen.values.erase(":fnv");
  }
  // The follow may have ended meanwhile, and then neither of its rows is to come back.
  seen.names.emplace("#UI", "UserId");
  // An update of a missing row would otherwise create it. When the condition fails, RenewPushes
  // does not run either, and so cannot recreate the follower row.
  seen.condition = "attribute_exists(#UI)";
  Facet<CloudDatabase>().DDBUpdateAsync(seen, [this, followedId = followed.Id](Written result) {
    if (result == Written::Success) RenewPushes(followedId);
  });
}

void CloudFollows::RenewPushes(const std::string& followedId) {
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneFollower>(
      followedId, MyId(), [=, this](Loaded result, const std::shared_ptr<VelvaneFollower>& row) {
        // After a failed read it is unknown whether the row exists, so nothing is written.
        if (result == Loaded::Error) {
          return Log::Error(
              "Error reading followers for followed {} follower {} (no connection or insuff "
              "priviledges?)",
              followedId, MyId());
        }
        // A full count needs no write. A lower one, or a missing row, is replaced by a full one
        // below.
        if (row && row->Pushes == Tuner::Data.FollowPushes) return;
        Log::Info("{} followed user {}",
                  row ? "Resetting follow push count from" : "Recreating follower item for",
                  followedId);
        SaveFollowerRow(MyId(), followedId, Ignore);
      });
}

// Lists

void CloudFollows::QueryFollowingUsers(const std::string& followerUserId, int maxFollowingResults,
                                       const cloud::Item& lastEvaluated,
                                       QueryFollowingUsersCallback fnQueriedFollowingUsers) {
  Facet<CloudEvents>().EventQueryFollowingUsers(followerUserId == MyId());
  QueryOthers(Side::Follower, followerUserId, maxFollowingResults, lastEvaluated,
              std::move(fnQueriedFollowingUsers));
}

void CloudFollows::QueryFollowers(const std::string& followedUserId, int maxFollowedResults,
                                  const cloud::Item& lastEvaluated,
                                  QueryFollowersCallback fnQueriedFollowers) {
  Facet<CloudEvents>().EventQueryFollowers(followedUserId == MyId());
  QueryOthers(Side::Followed, followedUserId, maxFollowedResults, lastEvaluated,
              std::move(fnQueriedFollowers));
}

void CloudFollows::QueryAllFollowing(const std::string& followerUserId,
                                     const cloud::Item& lastEvaluated, QV::UserList users,
                                     ListCallback<QV::UserList> fnQueriedAllFollowing) {
  // Binding the user leaves a function of limit, start key and callback, which is what is needed
  // to fetch page after page. As it goes through QueryFollowingUsers, each page it fetches also
  // raises that event.
  CollectPages(std::bind_front(&CloudFollows::QueryFollowingUsers, this, followerUserId),
               lastEvaluated, std::move(users), std::move(fnQueriedAllFollowing));
}

void CloudFollows::QueryAllFollowers(const std::string& followedUserId,
                                     const cloud::Item& lastEvaluated, QV::UserList users,
                                     ListCallback<QV::UserList> fnQueriedAllFollowers) {
  CollectPages(std::bind_front(&CloudFollows::QueryFollowers, this, followedUserId), lastEvaluated,
               std::move(users), std::move(fnQueriedAllFollowers));
}

// Reads one page of the users at the other end of a follow. Only the columns named by the side are
// fetched, and UsersIn builds the users from them without reading their own rows.
void CloudFollows::QueryOthers(const Side& side, const std::string& userId, int limit,
                               const cloud::Item& lastEvaluated,
                               ListPageCallback<QV::UserList> done) {
  const QV::PartitionQuery query{.table = VelvaneFollowing::Table.name,
                                 .index = side.index,
                                 .keyAttribute = side.keyAttribute,
                                 .value = userId,
                                 .projection = side.others.Projection(),
                                 .descending = !side.IsFollower(),
                                 .limit = limit,
                                 .lastEvaluated = lastEvaluated};
  // The side is copied into this callback, so its fields may be read here, but IsFollower and
  // Opposite would give wrong answers.
  const auto onPage = [=, this](const cloud::QueryResponse* page) {
    if (!page) return done(nullptr, {});
    // The rows equal the true count only if the list is the user's own, starts at the beginning
    // and has no further page. Then 37 rows set the counter to 37; with a next key, 37 would be
    // just a part. A list read over several pages leaves the counter alone.
    if (userId == MyId() && lastEvaluated.empty() && page->lastEvaluatedKey.empty()) {
      Facet<CloudCounters>().SyncVxUserCounter(side.countName,
                                               static_cast<int>(page->items.size()));
    }
    done(side.others.UsersIn(*page), page->lastEvaluatedKey);
  };
  QueryPage(query, side.operation, fmt::format("on {} query", side.noun), onPage);
}
