// The add panel, and the making of a new scene from a photo: its image, its faces and the heads
// that are made for them at once.
#pragma once

#include <string>
#include <utility>

#include "app/controller/screen_facet.h"
#include "app/kit/shelf.h"
#include "platform/render/texture.h"

class HeadScene;

class NewScene : public virtual ScreenFacet {
 public:
  /// Opens the add panel: from the home screen, or over a scene whose remix waits for a photo.
  void NotifyAdd();
  void CloseAdd();
  /// The add panel was opened from the home screen, rather than over a scene.
  bool IsPhotoFromGallery() const { return photoFromGallery; }
  bool IsImportPanelShown() const { return importPopup->IsActiveSelf(); }
  /// Takes the add panel away, and leaves the rest of the screen as it is.
  void HideImportPanel() { importPopup->SetActive(false); }
  /// The black ground behind the add panel and the camera.
  void ShowBlackout(bool shown) { blackoutObject->SetActive(shown); }
  bool IsBlackedOut() const { return blackoutObject->IsActiveSelf(); }
  /// "+" on the home screen slides on, or away.
  void SlideNewButtonOn() { newButton->OnScreen(ButtonMoveRate); }
  void PutNewButtonAway() {
    if (newButton->Owner().IsActiveSelf()) newButton->OffScreen(true);
  }
  /// Whether the next save of the open scene is public.
  bool IsSavingPublic() const { return savingPublic; }
  void SetSavingPublic(bool isPublic) { savingPublic = isPublic; }

  /// Consumes the texture. The scene shows when this returns.
  void CreateNewSceneFromPhoto(render::TexturePtr& texture);
  /// False, with no new scene, for a file that is no usable picture.
  bool CreateNewSceneFromFile(const Path& fileLocation, bool newScene);
  /// A found picture on the web becomes the scene, the user's own once it shows. Only an http or
  /// https address is fetched; `tileUserId` is whose the tile was.
  void CreateNewScene(const std::string& imageURL, const std::string& tileUserId = "");
  /// The new scene's record, as the signed-in user's.
  void UpdateCurrentScene();
  /// On a device short of memory, lets go of what can be loaded again before a photo is decoded.
  static void FreeMemoryForPhoto();
  /// Makes the signed-in user the owner of the open scene.
  void TakeOwnership();
  /// Tells the user when the photo has no face in it.
  void NoFacesFoundWarning();
  void DeallocatePhoto() { _highResCameraCapture.reset(); }
  /// The camera's photo, held until a new scene takes it.
  void HoldCapturedPhoto(render::TexturePtr photo) { _highResCameraCapture = std::move(photo); }
  render::Texture* GetCapturedPhoto() const { return _highResCameraCapture.get(); }
  /// The held photo becomes the new scene; false, with nothing done, when none is held.
  bool CreateNewSceneFromCapturedPhoto();
  /// A new image was stored: the images that no scene needs go once the studio is left.
  void MarkImagesForCleanup() { _imagesNeedCleanup = true; }
  bool ImagesNeedCleanup() const { return _imagesNeedCleanup; }
  /// Lets one chosen photo be taken, or none.
  void AllowCameraRollToLoad(bool allow) { _allowCameraRollToLoad = allow; }
  /// Whether a chosen photo may be taken; a second one no longer may.
  bool TakeCameraRollLoad() { return std::exchange(_allowCameraRollToLoad, false); }
  /// The identity id of the user whose scene is open; empty for a scene without an owner.
  const std::string& GetHeadSceneOwner() const { return _headSceneOwner; }
  void SetHeadSceneOwner(std::string ownerId) { _headSceneOwner = std::move(ownerId); }
  /// Before a remix or a performance: the user's new scene gets a new id, and is saved when it
  /// came from outside the galleries.
  void CheckForSilentCourtesySave();
  /// Drops the open scene, its heads and its captions; with `cleanup`, gives the memory back now or
  /// on every `spread`-th call.
  void CheckForHeadSceneDelete(bool cleanup = false, int spread = 0);
  /// Deletes the stored images that no scene needs, once a new one has come in.
  void CleanupImagesIfNeeded(bool resetUndo);

 protected:
  void Build();
  /// The button comes on with the home screen.
  void Initialize();

 private:
  void BuildPanel();
  /// A head for each found face, up to the tunable's number.
  void CreateAutomaticHeads(HeadScene& scene);
  HeadScene& InstantiateHeadScene();
  void CreateNewScene2(const std::string& imageURL, const std::string& tileUserId,
                       const Bytes& bytes);
  void WebImageFailed();

  bool _imagesNeedCleanup = false;
  bool _allowCameraRollToLoad = false;  ///< One chosen photo may still be taken.
  render::TexturePtr _highResCameraCapture;
  std::string _headSceneOwner;  ///< The identity id of the user whose scene is open.

  bool photoFromGallery = true;  ///< The panel was opened from the home screen.
  bool savingPublic = true;      ///< The next save is public.
  engine::Ref<engine::Object> importPopup, importPhotoHelp, importPhotoNoHelp, blackoutObject;
  engine::Ref<Script_Shelf> newButton;  ///< "+" on the home screen.
};
