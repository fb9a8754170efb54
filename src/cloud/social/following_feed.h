#pragma once

#include "cloud/social/social_facet.h"

/// What the followed users have posted, and how many of them have since the user last looked. Both
/// rest on `ModTime` in the follow rows, which the backend moves when an author posts or deletes.
class CloudFollowingFeed : public virtual SocialFacet {
 public:
  enum class QueryFollowingLatestResults { Success, Error };
  /// The list is null after an Error.
  using QueryFollowingLatestCallback =
      std::function<void(QueryFollowingLatestResults, QV::SceneList resultItems)>;

  // The feed

  /// The newest scenes of the users who have posted last. One whose scenes cannot be read is left
  /// out. It clears the badge. The signed-in user's feed is kept for QueryFollowingTTL minutes.
  void QueryFollowingLatest(const std::string& followerUserId, int maxFollowingResultsUsers,
                            int maxFollowingResults,
                            QueryFollowingLatestCallback fnQueriedFollowingLatest);
  void InvalidateFollowing() { _lastQueryMyFollowingLatest = 0; }
  /// The next feed asks for this user's scenes again.
  void RemoveFromQueryFollowingLatestCache(const std::string& userId);
  void MarkViewedInFeed(std::string_view userId, std::string_view sceneId);

  // The badge

  int GetNewFollowUpdateCount() const { return _newFollowUpdateCount; }
  void CheckLastFollowingUpdate();
  /// Unless the last check began less than that many minutes ago.
  void CheckLastFollowingUpdateAfter(std::int64_t minutes);
  /// Marks what the last check found as seen.
  void ClearFollowUpdates();
  /// The `ModTime` up to which the user has seen the feed.
  std::int64_t GetLastFollowViewTime() const { return _lastFollowViewTime; }

  /// At the start of each login, which may be another user's.
  void ResetFollowingFeed();

 private:
  struct FeedBuild;

  void GatherScenes(const std::shared_ptr<FeedBuild>& build, const cloud::Item& followRow,
                    Action done);
  void QueryFollowingLatestFinalize(FeedBuild& build);
  void SetBadge(int count);

  QV::SceneList _myFollowingLatestScenes;
  std::int64_t _lastQueryMyFollowingLatest = 0;

  std::int64_t _lastFollowModTime = 0;  ///< The latest that the last check found.
  std::int64_t _lastFollowViewTime = 0;
  std::int64_t _lastFollowCheckTime = 0;
  int _newFollowUpdateCount = 0;
};
