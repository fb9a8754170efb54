// Galleries reached from other galleries: a user's, a tag's and a server list's; the back list
// that returns through them, each at the place to which it was scrolled.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/controller/screen_facet.h"
#include "cloud/session/user_records.h"

class QuerySceneHelper;

class GalleryNavigation : public virtual ScreenFacet {
 public:
  /// Pushes the gallery that shows, with its scroll position.
  void AddGalleryToBackList();
  void ClearGalleryBackList();
  /// Reopens the newest entry of the back list, or the featured feed.
  void GoBackGallery();

  void GoToUserGallery(const std::string& userId);
  /// `includeImageSearch` adds pictures found on the web for the tag.
  void GoToSearchTagGallery(const std::string& tag, bool addRankNumbers,
                            bool includeImageSearch = false);
  void GoToServerListGallery(const std::string& label, const std::string& description);
  /// From a scene back to the galleries; `setGallery` also reloads the current one.
  void ReturnToGalleries(bool setGallery);

  /// What the masthead names in place of a user: "#tag", or a list's description.
  const std::string& GetSearchTag() const { return _searchTag; }
  void SetSearchTag(std::string tag) { _searchTag = std::move(tag); }
  void ClearSearchTag() { _searchTag.clear(); }

  /// Whose gallery shows; a scene opened from it comes back to it.
  const std::shared_ptr<QV::VelvaneUser>& GetGalleryUser() const { return _galleryUser; }
  void SetGalleryUser(std::shared_ptr<QV::VelvaneUser> user) { _galleryUser = std::move(user); }

 private:
  std::string _searchTag;
  std::shared_ptr<QV::VelvaneUser> _galleryUser;
  std::shared_ptr<QuerySceneHelper> _querySceneHelper;
};
