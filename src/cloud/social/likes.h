#pragma once

#include "cloud/social/social_facet.h"

/// Likes of other users' scenes. Each is a row, and is counted in the scene, in its author's
/// account and in the liker's.
class CloudLikes : public virtual SocialFacet {
 public:
  enum class IsLikedResults { Yes, No, Error };
  using IsLikedCallback = std::function<void(IsLikedResults)>;
  using QuerySceneLikesCallback = ListPageCallback<QV::UserList>;
  using QueryUserLikedCallback = ListPageCallback<QV::SceneList>;

  static std::string GetLikedString(std::string_view userId, std::string_view sceneId);

  void IsLiked(const std::string& userId, const std::string& sceneId, IsLikedCallback fnIsLiked);

  // The counts in both records and in the user's own change at once, and change back when the row
  // cannot be written or there is nothing to do. `drRcvUser` is the author, or null if not known.
  /// A like of a scene that has been deleted is taken back, the counts change back, and `gone` is
  /// called.
  void AddLike(const QV::SceneRecord& drScene, Account drRcvUser, std::function<void()> gone = {});
  void RemoveLike(const QV::SceneRecord& drScene, Account drRcvUser);

  /// Of a scene of the user's that has been deleted.
  void RemoveSceneLikes(const QV::VelvaneScene& drScene);

  /// The best liked likers come on the first page, and each page is sorted by name.
  void QuerySceneLikes(const std::string& userId, const std::string& sceneId, int maxResultsPerCall,
                       const cloud::Item& lastEvaluated,
                       QuerySceneLikesCallback fnQueriedSceneLikes);
  /// The latest like first.
  void QueryUserLiked(const std::string& userId, int maxResultsPerCall,
                      const cloud::Item& lastEvaluated, QueryUserLikedCallback fnQueriedUserLiked);
  /// Adds them to `scenes`, which may be null.
  void QueryAllUserLiked(const std::string& userId, const cloud::Item& lastEvaluated,
                         QV::SceneList scenes, ListCallback<QV::SceneList> fnQueriedAllLiked);

 private:
  /// Gives what undoes it.
  Action StepCountsInMemory(const QV::SceneRecord& scene, const Account& author, int step);
  void CountLike(const QV::SceneRecord& scene, const Account& author);
  void CountUnlike(const QV::VelvaneScene& scene, int likesBefore);
  void RemoveLikesFrom(const std::string& userId, const std::string& sceneId,
                       const cloud::Item& lastEvaluated);
};
