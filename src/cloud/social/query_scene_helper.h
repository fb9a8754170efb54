#pragma once

#include <memory>

#include "cloud/social/social_facet.h"

/// One search of the gallery, a page at a time. A page merges two indexes by rank, and the first
/// may also have the user of that name before them and pictures of faces after them.
///
/// A step calls back even if the helper is gone by then. The client must outlive the helper.
class QuerySceneHelper {
 public:
  /// Gets null when the search is exhausted, or when an index fails: it then starts over.
  using Callback = std::function<void(QV::SceneList page)>;

  explicit QuerySceneHelper(CloudFacet& aws) : _aws(aws) {}

  /// Established scenes and new ones.
  void QuerySceneTrendingBegin(int maxResultsPerIndex, Callback fnCallback);
  /// The scenes with this as either of their tags. A blocked term finds an empty page.
  void QuerySceneTagsBegin(const std::string& tag, int maxResultsPerIndex,
                           int maxImageSearchResults, bool includeImageSearch,
                           bool includeUserSearch, bool userTyped, Callback fnCallback);
  void QuerySceneContinue(int maxResultsPerIndex, int maxImageSearchResults, Callback fnCallback);

  bool AnyMore() const;
  /// Whether a step has yet to call back.
  bool IsInside() const;

 private:
  struct Search;
  struct Step;

  CloudFacet& _aws;
  std::shared_ptr<Search> _search;
};
