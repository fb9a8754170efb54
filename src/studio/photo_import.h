// A photo from the user's library becomes a new scene: the chooser, the checks of the chosen file
// (its kind, its size against the memory, its stored orientation) and a message for each failure.
#pragma once

#include <optional>

#include "app/controller/screen_facet.h"
#include "app/kit/node.h"
#include "app/kit/shelf.h"
#include "platform/base/types.h"
#include "platform/ui/image.h"

/// One thumbnail of the photo bar. It answers a touch, and a click starts nothing further.
class PhotorollButtonHandler : public engine::Component {
 public:
  static constexpr float PressedScale = 0.97f;

  void SetData(std::string thumbPath, int index);
  /// Shows the square from the middle of the thumbnail, when its file exists.
  void SetImage();
  /// The square from the middle of a picture of `size`, in its pixels.
  static Rect CentreSquare(IVec2 size);

  engine::Ref<ui::Image> image;
  std::string thumbnailPath;

 protected:
  void Wake() override;
};

class PhotoImport : public virtual ScreenFacet {
 public:
  /// Opens the chooser, from the add panel.
  void CameraRoll();
  /// The end of the checks: the path of a file that the scene can read, or "" after a failure.
  void photoRollImageLoaded(const Path& imagePath);
  /// The user chose no photo: all is as before the panel opened.
  void photoRollImageCancel();

  /// The scene's cameras stop while the chooser covers the app.
  void DisableCameras();
  void EnableCameras();

  /// Fills the photo bar with the newest photos of the library and slides it on; with fewer than
  /// two photos nothing happens.
  void PrepPhotorollBar();
  void CleanPhotorollBar();
  /// The thumbnails of at most `maxCount` photos of the library, or nothing without access.
  static std::optional<std::vector<std::string>> GetCameraRollThumbs(int maxCount);
  /// The bytes of the library's photo at `pos`, as a PNG, or nothing.
  static std::optional<Bytes> GetCameraRollImage(int pos);

  /// The file that the scene should read instead of the chosen one, or "" when it is refused.
  /// Writes turned copies into the cache folder.
  static Path CheckAndConvert(const Path& chosen);

  /// The bar of the album's photos, and the row of their thumbnails.
  const Script_Shelf& GetPhotoRollBar() const { return *photoRollBar; }
  engine::Object& GetPhotoRollThumbs() const { return *photorollButtonShelf; }

 protected:
  void Build();

 private:
  void Chosen(std::optional<Path> file);
  void PhotoRollImageLoaded2(const Path& imagePath);
  void ShowNewScene();
  void Failed(std::string_view logLine);
  void BuildPhotoBar();
  /// A thumbnail button under `parent`, first in its row.
  static PhotorollButtonHandler& photorollButtonTemplate(engine::Object& parent);

  engine::Ref<Script_Shelf> photoRollBar;
  engine::Ref<engine::Object> photorollButtonShelf;
};
