#pragma once

#include "cloud/session/cloud_facet.h"
#include "cloud/session/requests.h"

/// Scenes and follow rows hold copies of a user's name, likes and avatar. These passes rewrite them
/// from the user's records, a page at a time. Any number may run at once. A failed write is not
/// repeated, a failed page ends its pass, and a row that has gone meanwhile stays gone.
class CloudPropagation : public virtual CloudFacet {
 public:
  void UpdateUserNameOnScenes(Action fnDone, const cloud::Item& lastEvaluated = {});
  /// The rows in which the user follows others.
  void UpdateUserDataOnFollowing(int maxResultsPerCall, Action fnDone);
  /// The rows in which others follow the user.
  void UpdateUserDataOnFollowers(int maxResultsPerCall, Action fnDone);
  /// Both, the followers first.
  void UpdateUserDataOnFollowRows(int maxResultsPerCall, Action fnDone);

  static constexpr int RowsPerPage = 100;

 private:
  struct FollowSide;

  void UpdateFollowPage(const FollowSide& side, int limit, const cloud::Item& lastEvaluated,
                        Action fnDone);
  /// There must be at least one.
  void WriteAll(const std::vector<QV::ItemUpdate>& updates, Action done);
};
