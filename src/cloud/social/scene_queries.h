#pragma once

#include "cloud/records/scene_query_item.h"
#include "cloud/session/cloud_facet.h"

/// Lists of published scenes, a page at a time.
class CloudSceneQueries : public virtual CloudFacet {
 public:
  enum class QueryUserScenesResults { Success, Error };
  /// `lastEvaluated` starts the next page; it is empty after the last one, and after an Error.
  using QueryUserScenesCallback = std::function<void(QueryUserScenesResults, QV::SceneRows rows,
                                                     const cloud::Item& lastEvaluated)>;

  /// In the order of their ids. Only their author sees banned ones.
  void QueryUserScenes(const std::string& userId, int maxResultsPerCall,
                       const cloud::Item& lastEvaluated, QueryUserScenesCallback fn);
};
