#pragma once

#include "app/controller/screen_facet.h"
#include "platform/ui/image.h"

/// Framing an avatar: four blinds leave a square in the middle of the screen, the user places the
/// scene in it, and apply exports that square as a small GIF, without the watermark.
class AvatarCrop : public virtual ScreenFacet {
 public:
  /// From the export dialog's avatar button.
  void ExportAvatar();
  /// Shows the blinds and the apply and cancel buttons.
  void StartAvatarCrop();
  /// Frames the scene's cameras on the square and exports.
  void ApplyAvatarCrop();
  /// Drops the export and goes back to the scene.
  void CancelAvatarCrop();

 protected:
  void Build();

 private:
  void SetCropBlinds();
  void HideCropBlinds();
  /// The side of the square in screen pixels.
  static float WindowSide();

  engine::Ref<ui::Image> topBlind, bottomBlind, leftBlind, rightBlind;
};
