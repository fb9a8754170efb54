// The scrolling grid of the home screen: one gallery at a time, in justified rows of tiles. Rows
// far from the screen are inactive, so their tiles hold no pictures; pictures load a few at a time,
// top-most first. Main thread only.
#pragma once

#include <vector>

#include "app/kit/shelf.h"
#include "cloud/session/files.h"
#include "gallery/gallery_layout.h"
#include "gallery/gallery_tile.h"

class Script_InputManager;

/// What a layout is asked to show, besides its rows.
struct GalleryOptions {
  bool showCloudIcons = false;    ///< The user's own scenes: which are public.
  bool displayPips = false;       ///< The following feed: what is new since the last look.
  bool allowMetaButtons = false;  ///< Colours, messages and links of the server's lists.
  bool languageFilter = false;
  bool featured = false;     ///< A top row of tall tiles, and room around it.
  bool leaderboard = false;  ///< Banners with the views and the names.
  bool checkNewFlags = false;
  bool mashupPending = false;  ///< Found pictures cannot lend an animation.
};

/// On the panel object, which is the shelf that scrolls. The screen controller owns it.
class Script_GalleryNew : public engine::Component {
 public:
  static constexpr int MaxLoadingButtons = 5;
  static constexpr float Gap = 10;
  /// Of the screen's height, the height of a row; it also widens the band of active rows upwards.
  static constexpr float ScreenFraction = 0.2f;
  static constexpr float FeaturedNewAspect = 0.5f;
  static constexpr float FirstRowGaps = 8;

  /// Says whether a row's tile is new to the user; null shows no flags.
  std::function<bool(const QV::SceneQueryItem&)> isNew;
  /// Brings a scene tile's thumbnail onto the device; the cloud's, unless a test gives another.
  std::function<void(const QV::SceneQueryItem&, CloudFiles::DownloadFileCallback)> fetchThumb;
  /// A tile has been on screen for `viewTimeThreshold` seconds: once a layout, for a scene's.
  std::function<void(QV::SceneQueryItem&)> onViewed;
  float viewTimeThreshold = 2.5f;
  /// Colours of the featured top row, by the row's place.
  std::vector<Color> featuredTrayColors;
  int colorOffset = -1;  ///< Added to the tile's index for its colour; below 0, RotPos picks it.

  /// Replaces the gallery. Rows of `query` may be left out, never changed.
  void Initialize(const QV::SceneRows& query, const GalleryOptions& options);
  /// Keeps `currentButton`, a tile whose scene opens, until the gallery comes back.
  void CleanupGallery(GalleryButtonHandler* currentButton = nullptr);
  bool Exists() const { return _galleryExists; }
  const std::vector<engine::Ref<GalleryButtonHandler>>& GetGalleryButtons() const {
    return _galleryButtons;
  }
  int RowCount() const { return static_cast<int>(_rows.size()); }
  engine::Object& Row(int index) const { return *_rows.at(index); }

  /// Each frame while the home screen shows.
  void DoUpdate();
  void EnableCulling();
  /// Whether the tile lies within the middle 95 % of the screen's height.
  bool CheckVisibilityOfButton(int buttonNum) const;

  // Scrolling. Positions are the panel's local y.

  /// The next layout scrolls to it.
  void SetGalleryPosition(float pos);
  /// -1 without a gallery.
  float getGalleryPosition() const;
  float GetGalleryScrollSpeed() const;
  void ZeroGalleryVelocity();
  Script_Shelf& Panel() const { return *_panel; }

  // Delete mode of the user's own scenes

  void SetDeleteMode(bool mode);
  bool deleteMode = false;
  bool GetAnyButtonsMarkedForDelete() const;
  std::vector<engine::Ref<GalleryButtonHandler>> MarkedForDelete(bool onScreenOnly) const;
  void ClearDeleteMarks();

  /// The tile's picture request has ended.
  void Loaded(GalleryButtonHandler& tile) { _loadingButtons.erase(&tile); }
  int LoadingCount() const { return static_cast<int>(_loadingButtons.size()); }

  engine::Ref<ui::RectTransform> mastheadTrans;  ///< Slides away with the content, and back.
  engine::Ref<ui::Text> noResultsMessage;
  float topOffset = 0;     ///< Canvas units between the screen's top and the gallery's.
  float bottomOffset = 0;  ///< The same below it.

 protected:
  void Wake() override;

 private:
  GalleryButtonHandler& CreateTile(const QV::SceneRow& row, int index, bool topRow,
                                   const GalleryOptions& options, engine::Object& parent);
  void Decorate(GalleryButtonHandler& tile, const QV::SceneQueryItem& row,
                const GalleryOptions& options);
  void BuildRows(const gallery::GridLayout& layout);
  void FollowWithMasthead();
  void StartOneLoad();
  void CountViews();
  void SetRowActive(int index, bool active);

  engine::Ref<Script_Shelf> _panel;
  std::vector<engine::Ref<engine::Object>> _rows;
  std::vector<gallery::RowPlace> _rowPlaces;
  std::vector<engine::Ref<GalleryButtonHandler>> _galleryButtons;
  GalleryButtonHandler::Tiles _queuedButtons, _loadingButtons, _disabledWhileLoadingButtons;
  engine::Ref<GalleryButtonHandler> _keptButton;
  bool _galleryExists = false;
  std::optional<float> _cachedPosition;
  bool _hasBeenUpdate = false;
  float _galleryLastYPos = 0;
};
