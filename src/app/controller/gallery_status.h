#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controller/screen_facet.h"

/// The gallery that the home screen shows.
enum class GalleryStates {
  featured,
  trending,
  following,
  leaderboard,
  myquors,  ///< The user's own scenes.
  likes,
  imagelikes,
  search,
  user,
  tag,
  serverlist,
};
BOOST_DESCRIBE_ENUM(GalleryStates, featured, trending, following, leaderboard, myquors, likes,
                    imagelikes, search, user, tag, serverlist)

/// Where the galleries stand, as far as other features go by it. The galleries keep it up to date.
class GalleryStatus : public virtual ScreenFacet {
 public:
  GalleryStates GetCurrentGalleryState() const { return galleryState; }
  void SetCurrentGalleryState(GalleryStates state) { galleryState = state; }

  /// The query that fills it.
  const std::string& GetCurrentGallery() const { return _currentGallery; }
  void SetCurrentGallery(std::string query) { _currentGallery = std::move(query); }

  /// The galleries to go back to, the latest last.
  const std::vector<std::string>& GetBackGalleryList() const { return _backGalleryList; }
  /// Notes the gallery that shows, and how far it was scrolled, as the way back.
  void PushBackGallery(float position);
  /// The last gallery of the back list, with how far it was scrolled, taken off the list. The list
  /// must not be empty.
  std::pair<std::string, float> PopBackGallery();
  void ClearBackGalleries();

  /// The first gallery has been shown.
  bool IsGalleryInitialized() const { return _galleryInitialized; }
  void MarkGalleryInitialized() { _galleryInitialized = true; }

  /// No request for a gallery or a scene is under way.
  bool GotResult() const { return _gotResult; }
  void RequestStarted() { _gotResult = false; }
  void ResultArrived() { _gotResult = true; }

  /// A scene has been asked for, and does not show yet.
  bool IsLoadPending() const { return _loadPending; }
  void SceneLoadStarted() { _loadPending = true; }
  void SceneLoadEnded() { _loadPending = false; }

  /// The scene of the gallery tile last pressed, for reports.
  const std::optional<std::string>& GetLastPressedSceneId() const { return lastPressedSceneId; }

  /// Whether scenes with bad language are left out.
  bool IsLanguageFilterOn() const { return languageFilterMode; }
  void ToggleLanguageFilter() { languageFilterMode = !languageFilterMode; }

  /// Whether it is one of the five that the home screen's bar leads to.
  bool ShowsMainFeed() const { return galleryState <= GalleryStates::myquors; }

 protected:
  void Initialize();

 private:
  GalleryStates galleryState = GalleryStates::trending;
  std::string _currentGallery;
  std::vector<std::string> _backGalleryList;
  std::vector<float> _backGalleryPositions;
  bool _galleryInitialized = false;
  bool _gotResult = true;
  bool _loadPending = false;
  std::optional<std::string> lastPressedSceneId;
  bool languageFilterMode = true;
};
