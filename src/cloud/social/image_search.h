#pragma once

#include "cloud/social/social_facet.h"

/// Finds pictures of faces for a typed text.
class CloudImageSearch : public virtual SocialFacet {
 public:
  /// Gives rows with addresses in place of scenes; null for no text, when the search is tuned off,
  /// or after a failure. The last answer is kept. Only what the user typed becomes an event.
  void ImageSearchFace(std::string_view search, int maxCount, bool userTyped,
                       ListCallback<QV::SceneList> fnSearched);

 private:
  std::string _lastImageSearch;
  QV::SceneList _lastImageSearchResults;
};
