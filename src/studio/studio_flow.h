// The studio's screens around a scene: its preview, and the way out of it.
#pragma once

#include "app/controller/screen_facet.h"

class StudioFlow : public virtual ScreenFacet {
 public:
  /// Shows the open scene playing, with the bars of the preview.
  void PreviewScene(bool resetTimer);
  /// Back to the home screen; the open scene goes.
  void LeaveStudio();
  /// The home screen, as the galleries were left, with the studio's own covers and buttons
  /// put back.
  void BackToHome();
};
