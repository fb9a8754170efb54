// A photo from the user's library becomes a new scene: the chooser, the checks of the chosen file
// (its kind, its size against the memory, its stored orientation) and a message for each failure.
#pragma once

#include <optional>

#include "app/controller/screen_facet.h"
#include "platform/base/types.h"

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

  /// The file that the scene should read instead of the chosen one, or "" when it is refused.
  /// Writes turned copies into the cache folder.
  static Path CheckAndConvert(const Path& chosen);

 protected:
  void Build();

 private:
  void Chosen(std::optional<Path> file);
  void PhotoRollImageLoaded2(const Path& imagePath);
  void ShowNewScene();
  void Failed(std::string_view logLine);
};
