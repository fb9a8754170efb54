// The home screen: the masthead, the bar of feeds, and the grid that shows one gallery.
#pragma once

#include <utility>

#include "app/controller/screen_facet.h"
#include "app/kit/shelf.h"
#include "gallery/gallery_grid.h"
#include "platform/ui/text.h"

/// Owns the grid and what frames it. The gallery that shows is GalleryStatus's.
class GalleryHome : public virtual ScreenFacet {
 public:
  /// Lays out `_currentSceneQuery` as the current state wants it, and frees input.
  void SetUpGallery();
  /// Ends a load that answers after the user left the galleries: it lays nothing out on the
  /// screen they went to, but its hold on that screen, the block of touches and the wait card,
  /// ends with it, as it would have over the gallery.
  void EndLoadOffScreen();
  /// Shows the home screen over the gallery that is laid out.
  void GoHomeGallery();
  /// The back button in galleries that were reached from another, the settings button in the feeds.
  void SetBackOrSettingsButton();
  void ClearGalleryBlock();
  /// Puts away the toast that tells how to fill the empty own gallery, when it shows.
  void HideEmptyGalleryHint();
  Script_GalleryNew& Grid() const { return *_gallery; }
  /// The feed's name, or the tag, list or user that the gallery shows.
  void ShowGalleryTitle();
  /// Lights the feed's button in the bar.
  void HighlightFeed();

  /// The rows of the gallery that shows, or that SetUpGallery lays out next.
  const QV::SceneList& GetCurrentSceneQuery() const { return _currentSceneQuery; }
  void SetCurrentSceneQuery(QV::SceneList rows) { _currentSceneQuery = std::move(rows); }

  /// The user's name, avatar and counts above the gallery.
  engine::Object& GetMasthead() const { return *GalleryMasthead; }
  void ShowMasthead(bool shown) { GalleryMasthead->SetActive(shown); }
  const ui::Text& MastheadName() const { return *mastheadName; }
  const ui::Text& MastheadLikes() const { return *mastheadLikes; }
  /// The bar of feeds at the foot of the home screen.
  const Script_Shelf& BottomBar() const { return *bottomBarMain; }
  const Script_Shelf& SettingsButton() const { return *settingsButton; }
  /// The back button of the galleries goes, as a scene opens over them.
  void PutGalleryBackButtonAway() { galleryBackButton->OffScreen(true); }

 protected:
  void Build();

 private:
  void BuildGrid();
  void BuildMasthead();
  void BuildFeedBar();
  void UpdateGallery();
  /// A pressed tile darkens, and shows its name and counts, until the finger lifts.
  void TintPressedTile(ButtonHandler& button);
  void EaseTint(float rate);
  /// The featured and trending galleries show names and counts only on a press.
  bool HidesData() const;
  /// After the introduction, the home screen's own tutorials: adding a scene, and searching.
  void StartFirstUseTutorials();

  QV::SceneList _currentSceneQuery;
  engine::Ref<GalleryButtonHandler> _tintedButton;
  Color _buttonTint{1};

  engine::Ref<Script_GalleryNew> _gallery;
  engine::Ref<engine::Object> _wordmark;
  engine::Ref<ui::Image> _followingPip;

  engine::Ref<Script_Shelf> bottomBarMain, galleryBackButton, settingsButton;
  engine::Ref<engine::Object> GalleryMasthead;
  engine::Ref<ui::Text> mastheadName, mastheadFollowers, mastheadFollowing, mastheadLikes;
};
