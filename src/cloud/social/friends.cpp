/*
 * Links the signed-in user with friends by writing a follow in both directions, and records each
 * linked pair so that a later run passes it over. A run loads the user's friends row, then the
 * processed row, walks the network's friends, and last goes through the friends row. One Sync
 * object carries the sets along this chain of callbacks. The second pass reads sets that the first
 * has added to, so their order matters.
 */
#include "cloud/social/friends.h"

#include "cloud/session/database.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/session.h"
#include "cloud/session/user_records.h"
#include "cloud/social/follows.h"
#include "cloud/social/notices.h"
#include "core/report.h"
#include "platform/base/log.h"

using QV::StringSet;
using QV::VelvaneProcFriends;
using QV::ZemblorFriends;
using Loaded = CloudDatabase::DDBLoadAsyncResults;

// State of one run, made anew by UpdateFriendsAsync. `friends` and `processed` start as the stored
// rows and grow in memory as pairs are linked, ahead of the writes.
struct CloudFriends::Sync {
  std::string me;
  std::string myFbId;
  StringSet friends;  ///< Their user ids.
  VelvaneProcFriends processed;

  // The network's friends
  StringSet waitingFbFriends;
  StringSet procFbFriends;  ///< Looked up in this run.
  StringSet procCuFriends;  ///< Linked in this run.

  // Turns away a missing id, the user's own and one already linked: with me = A and ProcCuIds =
  // {B}, of "", A, B and C just C passes.
  bool NeedsLink(const std::string& userId) const {
    return !userId.empty() && userId != me && !processed.ProcCuIds.contains(userId);
  }
};

// The callbacks are written last step first, as each needs the next; control starts at the bottom
// with the load of ZemblorFriends.
void CloudFriends::UpdateFriendsAsync() {
  Log::Info("Updating friends");
  if (MyId().empty()) {
    return QV::Report::Error("Updating friends with null identity", "NullIdentityFriendUpdate");
  }
  const auto sync = std::make_shared<Sync>(Sync{.me = MyId()});
  const auto onProcessed = [=, this](Loaded result, std::shared_ptr<VelvaneProcFriends> row) {
    // Going on with an empty set after a failed load would make linked pairs look new and bring
    // back follows that the user has ended.
    if (result == Loaded::Error) {
      return QV::Report::Error("Exception loading VelvaneProcFriends",
                               "ExceptionLoadVelvaneProcFriends");
    }
    if (row) sync->processed = *row;
    UpdateFacebookFriends(sync, [=, this] { UpdateZemblorFriendsAsync(*sync); });
  };
  const auto onFriends = [=, this](Loaded result, std::shared_ptr<ZemblorFriends> row) {
    if (result == Loaded::Error) {
      return QV::Report::Error("Exception loading ZemblorFriends", "ExceptionLoadZemblorFriends");
    }
    if (row) sync->friends = row->Friends;
    Facet<CloudDatabase>().DDBLoadAsync<VelvaneProcFriends>(sync->me, onProcessed);
  };
  Facet<CloudDatabase>().DDBLoadAsync<ZemblorFriends>(sync->me, onFriends);
}

// Friends on the social network

void CloudFriends::UpdateFacebookFriends(const std::shared_ptr<Sync>& sync, Action done) {
  constexpr int MaxFriends = 1000;
  SocialLogin& network = Facet<CloudSession>().Social();
  const std::shared_ptr<SocialLogin::FBUserData> user = network.GetPlayerUserData();
  // The early returns still call `done`, because the second pass starts from there; a user without
  // network data gets that pass alone.
  if (!user) return done();
  Log::Info("Syncing Facebook friends");
  sync->myFbId = user->id;

  const auto onIds = [=, this](const std::optional<std::vector<std::string>>& ids) {
    if (!ids) return done();
    for (const std::string& id : *ids) {
      if (!id.empty() && !sync->processed.ProcFbIds.contains(id)) sync->waitingFbFriends.insert(id);
    }
    if (sync->waitingFbFriends.empty()) return done();
    Log::Info("{} new Facebook friends to sync.", sync->waitingFbFriends.size());
    DoUpdateFacebookFriends(sync, done);
  };
  network.GetFriendIds(MaxFriends, WhileAlive(onIds));
}

/// One friend after another.
void CloudFriends::DoUpdateFacebookFriends(const std::shared_ptr<Sync>& sync, Action done) {
  StringSet& waiting = sync->waitingFbFriends;
  // The last round. The user's own row gets the whole walk in one update here, so a run that is
  // cut short stores none of it and the next looks those friends up again.
  if (waiting.empty()) {
    AddProcessedFbCuFriends(sync->procFbFriends, sync->procCuFriends, sync->me);
    Facet<CloudNotices>().JoinNotifyFriends(sync->procCuFriends, true);
    Log::Info("Done syncing Facebook friends");
    return done();
  }
  // Taking the id out before the load is what ends the recursion: each round leaves one fewer,
  // whatever the answer. Three waiting ids give three loads and a fourth call that finishes.
  const std::string fbId = waiting.extract(waiting.begin()).value();
  Facet<CloudDatabase>().DDBLoadAsync<QV::VelvaneFbId>(
      fbId, [=, this](Loaded result, const std::shared_ptr<QV::VelvaneFbId>& row) {
        if (result == Loaded::Error) {  // The next sync tries this one again.
          QV::Report::Error("Exception loading VelvaneFbId for friend", "ExceptionVXFBIDFriend");
        } else {
          // Also done for a friend without a row, so later runs of this user skip the id.
          sync->procFbFriends.insert(fbId);
          if (!row) Log::Info("Couldn't find VelvaneFbId for friend");
          if (row && sync->NeedsLink(row->UserId)) LinkFacebookFriend(*sync, row->UserId);
        }
        DoUpdateFacebookFriends(sync, done);
      });
}

// Marks the pair on the friend's row once the second follow has answered; the user's own row waits
// for the end of the walk.
void CloudFriends::LinkFacebookFriend(Sync& sync, const std::string& friendCuid) {
  const std::string me = sync.me;
  // `insert` gives false for a friend who is already entered, and then neither friends row is
  // written.
  if (sync.friends.insert(friendCuid).second) {
    AddZemblorFriend(me, friendCuid);
    AddZemblorFriend(friendCuid, me);
  }
  Facet<CloudFollows>().AddFollow(me, friendCuid, Ignore);
  Facet<CloudFollows>().AddFollow(friendCuid, me, [=, this, myFbId = sync.myFbId] {
    AddProcessedFbCuFriend(myFbId, me, friendCuid);
  });
  sync.procCuFriends.insert(friendCuid);
  // UpdateZemblorFriendsAsync walks `friends`, which now holds this id, and would link the pair a
  // second time without this.
  sync.processed.ProcCuIds.insert(friendCuid);
}

// Friends whom others have entered

void CloudFriends::UpdateZemblorFriendsAsync(const Sync& sync) {
  const std::string me = sync.me;
  StringSet linked;
  for (const std::string& other : sync.friends) {
    if (!sync.NeedsLink(other)) continue;
    // Each direction marks the follower's own row after its writes have answered. `other` and `me`
    // are captured as copies, so the callbacks do not depend on `sync`.
    Facet<CloudFollows>().AddFollow(me, other, [=, this] { AddProcessedCuFriend(other, me); });
    Facet<CloudFollows>().AddFollow(other, me, [=, this] { AddProcessedCuFriend(me, other); });
    linked.insert(other);
  }
  if (!linked.empty()) Log::Info("Updated {} friends", linked.size());
  Facet<CloudNotices>().JoinNotifyFriends(std::move(linked), false);
}

// The rows, which only ever grow

namespace {

/// Adds members to one set, "#F", or to the processed users, "#C", or to both.
QV::WrittenUpdate AddToSets(QV::ItemKey key, std::string_view firstSet,
                            const StringSet& firstMembers, const StringSet& processedUsers) {
  // DynamoDB refuses an empty set, and any name or value that the expression does not use, so each
  // part goes in only when it has members. ADD merges into the stored set and creates a missing
  // one, so repeated and concurrent writes lose no members.
  QV::WrittenUpdate update{std::move(key), "", {}, {}};
  if (!firstMembers.empty()) {
    update.names.emplace("#F", firstSet);
    update.values.emplace(":nf", QV::AwsUtils::StringSetToAttributeValue(firstMembers));
  }
  if (!processedUsers.empty()) {
    update.names.emplace("#C", "ProcCuIds");
    update.values.emplace(":nc", QV::AwsUtils::StringSetToAttributeValue(processedUsers));
  }
  // {A} and {} give "ADD #F :nf". Two empty sets would give an expression with #C undefined, so
  // callers must pass at least one member.
  update.expression = firstMembers.empty()     ? "ADD #C :nc"
                      : processedUsers.empty() ? "ADD #F :nf"
                                               : "ADD #F :nf, #C :nc";
  return update;
}

}  // namespace

// The second id owns the row: (A, B) adds A to B's friends.
void CloudFriends::AddZemblorFriend(const std::string& friendToAddCuid,
                                    const std::string& recipientCuid) {
  const std::string what = fmt::format("zemblor friend {} to {}", friendToAddCuid, recipientCuid);
  SendOrReport(AddToSets({ZemblorFriends::Table, recipientCuid}, "Friends", {friendToAddCuid}, {}),
               "Error adding " + what, "ErrorAddingZemblorFriend",
               [what] { Log::Info("Added {}", what); });
}

void CloudFriends::AddProcessedFbCuFriends(const StringSet& friendFbIds,
                                           const StringSet& friendCuIds,
                                           const std::string& recipientCuid) {
  if (friendFbIds.empty() && friendCuIds.empty()) return;
  // The larger size and not the sum, because a linked friend counts in both sets: 5 looked up and
  // 2 of them linked makes 5.
  const std::string what =
      fmt::format("{} processed friends to {}", std::max(friendFbIds.size(), friendCuIds.size()),
                  recipientCuid);
  SendOrReport(
      AddToSets({VelvaneProcFriends::Table, recipientCuid}, "ProcFbIds", friendFbIds, friendCuIds),
      "Error adding " + what, "ErrorAddingFBFriends", [what] { Log::Info("Added {}", what); });
}

void CloudFriends::AddProcessedFbCuFriend(const std::string& friendFbId,
                                          const std::string& friendCuId,
                                          const std::string& recipientCuid) {
  // If either id is missing, neither is written.
  if (!QV::Report::Assert(!friendFbId.empty() && !friendCuId.empty())) return;
  const std::string what =
      fmt::format("processed friend fbid:{} cuid:{} to {}", friendFbId, friendCuId, recipientCuid);
  SendOrReport(AddToSets({VelvaneProcFriends::Table, recipientCuid}, "ProcFbIds", {friendFbId},
                         {friendCuId}),
               "Error adding " + what, "ErrorFriendFBID", [what] { Log::Info("Added {}", what); });
}

void CloudFriends::AddProcessedCuFriend(const std::string& friendCuId,
                                        const std::string& recipientCuid) {
  const std::string what = fmt::format("processed friend {} to {}", friendCuId, recipientCuid);
  SendOrLog(AddToSets({VelvaneProcFriends::Table, recipientCuid}, "ProcFbIds", {}, {friendCuId}),
            "Error adding " + what, [what] { Log::Info("Added {}", what); });
}
