#pragma once

#include "cloud/social/social_facet.h"

/// Who follows whom. A follow is a row on each user's side, and a count in each one's account.
/// Counts in memory change at once, and change back if the row cannot be written or there is
/// nothing to do.
class CloudFollows : public virtual SocialFacet {
 public:
  enum class IsFollowingResults { Yes, No, Error };
  using IsFollowingCallback = std::function<void(IsFollowingResults)>;
  using QueryFollowingUsersCallback = ListPageCallback<QV::UserList>;
  using QueryFollowersCallback = ListPageCallback<QV::UserList>;

  /// `fnAddedFollow` runs when every write has answered, or at once when the follow is refused.
  void AddFollow(const Account& follower, const Account& followed, Action fnAddedFollow);
  void AddFollow(const std::string& followerId, const std::string& followingId,
                 Action fnAddedFollow);

  // Between the signed-in user and another
  void AddFollow(const Account& followed) { AddFollow(MyAccount(), followed, Ignore); }
  void RemoveFollow(const std::string& userId);
  void RemoveFollower(const std::string& userId);
  void IsFollowing(const std::string& userId, IsFollowingCallback fnIsFollowing);

  /// The user has opened a scene of somebody they follow. That marks their posts as seen, and earns
  /// the full number of pushes again. It is written once for each, until the view is forgotten.
  void MarkFollowingViewedAndSubscribe(const QV::VelvaneUser& followed, std::string_view sceneId);
  void ForgetViewOf(const std::string& userId) { _followedUserViews.erase(userId); }
  void ForgetFollowedUserViews() { _followedUserViews.clear(); }

  // Each page is sorted by name. One that holds all the signed-in user's puts their count right.
  void QueryFollowingUsers(const std::string& followerUserId, int maxFollowingResults,
                           const cloud::Item& lastEvaluated,
                           QueryFollowingUsersCallback fnQueriedFollowingUsers);
  /// The best liked come on the first page.
  void QueryFollowers(const std::string& followedUserId, int maxFollowedResults,
                      const cloud::Item& lastEvaluated, QueryFollowersCallback fnQueriedFollowers);

  // These add to `users`, which may be null.
  void QueryAllFollowing(const std::string& followerUserId, const cloud::Item& lastEvaluated,
                         QV::UserList users, ListCallback<QV::UserList> fnQueriedAllFollowing);
  void QueryAllFollowers(const std::string& followedUserId, const cloud::Item& lastEvaluated,
                         QV::UserList users, ListCallback<QV::UserList> fnQueriedAllFollowers);

 private:
  struct Side;

  void AddFollowingRow(const Account& follower, const Account& followed, Action done);
  void SaveFollowerRow(const std::string& followerId, const std::string& followedId, Action done);
  void RenewPushes(const std::string& followedId);
  void EndFollow(const Side& mySide, const std::string& otherId);
  void QueryOthers(const Side& side, const std::string& userId, int limit,
                   const cloud::Item& lastEvaluated, ListPageCallback<QV::UserList> done);

  QV::StringSet _followedUserViews;
};
