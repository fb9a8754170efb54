// The two buttons that the studio's tool screens share. Apply keeps what was done on the screen and
// Cancel undoes it; both lead back to the editing screen or the preview, by the UI state. Leaving
// the studio cancels too, with the back button.
#pragma once

#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"

class ApplyAndCancel : public virtual ScreenFacet {
 public:
  /// Nothing without a button.
  void Apply(ButtonHandler* button);
  /// Nothing without a button. A preview with unsaved changes, and a caption screen with changed
  /// captions, ask before they discard them.
  void Cancel(ButtonHandler* button);

 protected:
  void Build();

 private:
  void ApplyPose();
  void ApplyEditText();
  void CancelRegistration();
  void CancelPose();
  void CancelPresentHeads();
  void CancelEditText();
  /// Captions that were typed or moved go only once the user says so.
  void AskBeforeDroppingCaptions();
  void CancelFindHead();
  /// The studio's title drops in again over the editing screen.
  void TitleReturn();
  void EditingReturn();
};
