#pragma once

#include "cloud/social/social_facet.h"

/// Makes friends on the social network who use the app follow each other, and tells them who has
/// joined. Each user has a row of whom that has been done for, so a pair is linked only once and an
/// unfollow lasts.
class CloudFriends : public virtual SocialFacet {
 public:
  /// Goes through the network's friends, then through those whom others have entered as the user's.
  void UpdateFriendsAsync();

 private:
  struct Sync;

  void UpdateFacebookFriends(const std::shared_ptr<Sync>& sync, Action done);
  void DoUpdateFacebookFriends(const std::shared_ptr<Sync>& sync, Action done);
  void LinkFacebookFriend(Sync& sync, const std::string& friendCuid);
  void UpdateZemblorFriendsAsync(const Sync& sync);

  void AddZemblorFriend(const std::string& friendToAddCuid, const std::string& recipientCuid);
  void AddProcessedFbCuFriends(const QV::StringSet& friendFbIds, const QV::StringSet& friendCuIds,
                               const std::string& recipientCuid);
  /// After the friend has been made to follow the user.
  void AddProcessedFbCuFriend(const std::string& friendFbId, const std::string& friendCuId,
                              const std::string& recipientCuid);
  void AddProcessedCuFriend(const std::string& friendCuId, const std::string& recipientCuid);
};
