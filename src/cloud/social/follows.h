#pragma once

#include <memory>

#include "cloud/session/cloud_facet.h"
#include "cloud/session/user_records.h"

/// Who follows whom. A follow is a row on each user's side, and a count in each one's account.
class CloudFollows : public virtual CloudFacet {
 public:
  /// The records' counts rise at once, and fall again if the follow fails or was there already.
  /// `fnAddedFollow` runs when every write has answered, or at once when the follow is refused.
  void AddFollow(const std::shared_ptr<QV::VelvaneUser>& follower,
                 const std::shared_ptr<QV::VelvaneUser>& followed, Action fnAddedFollow);
  void AddFollow(const std::string& followerId, const std::string& followingId,
                 Action fnAddedFollow);

 private:
  void AddFollowingRow(const std::shared_ptr<QV::VelvaneUser>& follower,
                       const std::shared_ptr<QV::VelvaneUser>& followed, Action done);
  void IncrementCounter(const std::string& userId, std::string_view counter, Action done);
};
