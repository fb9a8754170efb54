#pragma once

#include "cloud/social/social_facet.h"

/// Lists of published scenes, a page at a time. Only their author sees banned ones.
class CloudSceneQueries : public virtual SocialFacet {
 public:
  enum class QueryScenesResults { Success, Error };
  using QueryUserScenesResults = QueryScenesResults;
  using QueryNewestScenesResults = QueryScenesResults;
  using QueryScenesByImageResults = QueryScenesResults;
  using QuerySceneRankResults = QueryScenesResults;
  /// The list is null after an Error.
  using QueryScenesCallback =
      std::function<void(QueryScenesResults, QV::SceneList, const cloud::Item& lastEvaluated)>;

  /// In the order of their ids.
  void QueryUserScenes(const std::string& userId, int maxResultsPerCall,
                       const cloud::Item& lastEvaluated, QueryScenesCallback fn);
  /// Adds them to `scenes`, which may be null.
  void QueryAllUserScenes(const std::string& userId, const cloud::Item& lastEvaluated,
                          QV::SceneList scenes, ListCallback<QV::SceneList> fnQueriedAllScenes);
  /// A page that holds all the signed-in user's scenes also puts their total of views right.
  void QueryNewestScenes(const std::string& userId, int maxResultsPerCall,
                         bool setSharedAndServerNewest, const cloud::Item& lastEvaluated,
                         QueryScenesCallback fn);
  /// Those made from one photo, the best ranked first.
  void QueryScenesByImage(const std::string& imageId, int maxResultsPerCall,
                          const cloud::Item& lastEvaluated, QueryScenesCallback fn);
  /// One partition of an index by rank, the best first and without unlisted scenes.
  void QuerySceneRank(std::string_view indexName, std::string_view partitionKeyLabel,
                      const std::string& partitionKeyValue, int maxResultsPerCall,
                      const cloud::Item& lastEvaluated, QueryScenesCallback fn);

  // What lists go through before a gallery gets them

  /// Marks the rows as published, and as newer than the device's copy unless the user's own is.
  void SetSharedAndServerNewest(const QV::SceneRows& items) const;
  /// Takes out other users' scenes that were hidden in this run of the app.
  void RemoveJustBannedScenes(QV::SceneRows& items) const;
  /// For a scene that the user has reported, or that has turned out to be banned.
  void HideScene(const std::string& sceneId);
  /// A like or unlike of the user's in this run, with the count that the scene's record has after
  /// it. Lists that were made or kept from before it would show the count from before. Gives what
  /// takes the note back.
  Action NoteOwnLike(const QV::VelvaneScene& scene, bool liked);
  /// A row of a liked scene shows no fewer likes than the record did after the like, and one of
  /// an unliked scene no more.
  void ShowOwnLikes(const QV::SceneRows& items) const;

 private:
  using Refine = std::function<void(QV::SceneRows& rows, bool isLastPage)>;

  void QueryScenes(QV::PartitionQuery query, const char* operation, Refine refine,
                   QueryScenesCallback fn);
  void UpdateMyTotalViews(const QV::SceneRows& allMyScenes);

  struct OwnLike {
    bool liked = false;
    int likes = 0;
  };

  QV::StringSet _justBannedScenes;
  /// By author and scene id.
  std::map<std::string, OwnLike, std::less<>> _ownLikes;
};
