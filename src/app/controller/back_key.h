#pragma once

#include "app/controller/screen_facet.h"

/// Escape answers an open dialog with its way out (its cancel, its decline, or a message's one
/// button) and a tip with its continue. Otherwise it presses the screen's back or cancel button,
/// unless something covers that; with the export dialog open, it closes that. On a home screen with
/// nowhere to go back to, it minimises the window.
class BackKey : public virtual ScreenFacet {
 protected:
  void Build();

 private:
  void GoBack();
  /// False when neither a dialog nor a tip is up.
  bool AnswerDialogOrTip();
};
