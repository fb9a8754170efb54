#pragma once

#include <optional>
#include <string>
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
  GalleryStates galleryState = GalleryStates::trending;
  std::string _currentGallery;  ///< The query that fills it.

  /// The galleries to go back to, the latest last, and how far each was scrolled.
  std::vector<std::string> _backGalleryList;
  std::vector<float> _backGalleryPositions;

  bool _galleryInitialized = false;  ///< The first gallery has been shown.
  bool _gotResult = true;            ///< No request for a gallery or a scene is under way.
  bool _loadPending = false;         ///< A scene has been asked for, and does not show yet.
  std::optional<std::string> lastPressedSceneId;

  /// Whether scenes with bad language are left out.
  bool languageFilterMode = true;

  GalleryStates GetCurrentGalleryState() const { return galleryState; }
  void SetCurrentGalleryState(GalleryStates state) { galleryState = state; }

  /// Whether it is one of the five that the home screen's bar leads to.
  bool ShowsMainFeed() const { return galleryState <= GalleryStates::myquors; }

 protected:
  void Initialize();
};
