// Opening what a tile shows: a scene, which plays in the studio's preview, or a link.
#pragma once

#include <optional>

#include "app/controller/screen_facet.h"
#include "app/kit/shelf.h"
#include "cloud/session/avatars.h"
#include "cloud/session/scene_records.h"
#include "cloud/social/counters.h"
#include "cloud/social/scene_files.h"

class GalleryButtonHandler;

class SceneOpening : public virtual ScreenFacet {
 public:
  /// A released tap on a tile.
  void NotifyGalleryButtonPressed(GalleryButtonHandler& tile);
  void LoadScene(GalleryButtonHandler& tile);
  /// By its ids, as a link gives them.
  void LoadScene(const std::string& sceneId, const std::string& userId);
  void DownloadSceneFailed(bool sceneNotFound);

  /// A tile's mark for deletion has changed.
  void DeleteMarksChanged();
  /// Deletes the marked scenes, from the cloud too when they are public.
  void DoDelete();
  /// Copies the marked scenes that are on screen, and shows the user's scenes again.
  void DoCopy();

  CloudSceneFiles& Files() const;
  CloudAvatars& Avatars() const;

  /// The tile of the scene that opened from a gallery goes with the scene.
  void DestroyOpenedTile();
  /// The last scene could not be opened, and the galleries have not yet been set up again.
  bool DownloadFailed() const { return _downloadFailed; }
  void ClearDownloadFailed() { _downloadFailed = false; }

 protected:
  void Build();

 private:
  /// The user's own scene from this computer's copy, which the cloud lacks or holds older.
  void LoadLocalScene(GalleryButtonHandler& tile, Action finish);
  /// Opens the file in the preview and then calls `then`, also when it fails. A scene that must be
  /// fitted first shows the wait dialog and opens a frame later, once that has been drawn.
  void ShowScene(const Path& path, const std::string& ownerId, Action then = {});
  void PresentScene(HeadScene& scene, const std::string& ownerId);
  engine::Ref<Script_Shelf> _deleteButton;
  engine::Ref<GalleryButtonHandler> _lastGalleryButtonPressed;
  /// The scene of the tile tapped last, until it shows or fails to.
  std::string _tappedSceneId;
  bool _downloadFailed = false;
};
