#include "app/controller/back_key.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/screen_dialogs.h"
#include "core/native_share.h"
#include "platform/engine/world.h"

namespace {

/// Null in a state that has none.
engine::Object* BackButtonOf(UIStates state) {
  switch (state) {
    case UIStates::Registration:
    case UIStates::Pose:
    case UIStates::EditText:
    case UIStates::FindHead:
      return engine::Object::Find("CancelButton");
    case UIStates::Adding:
    case UIStates::PresentHeads:
    case UIStates::Performance:
    case UIStates::MocapPlayback:
      return engine::Object::Find("BackButton");
    case UIStates::Home:
      return engine::Object::Find("GalleryBackButton");
    default:
      return nullptr;
  }
}

bool IsOnTop(engine::Object& button) {
  return ui::Raycast(ui::RectTransform::Of(button).ScreenRect().Center()) == &button;
}

/// The cancel buttons of panels that leave the screen's back button uncovered, or that lie over
/// the home screen, where Escape would send the app away with the panel still open. Escape closes
/// such a panel first: leaving the screen under it would keep it open over the next, where its
/// choices act on a scene that has gone. A question over another panel is closed before that panel,
/// which it covers.
constexpr const char* PanelCancelButtons[] = {"CloseExport", "CloseChangeNameField",
                                              "CloseLocalize", "CloseSettings"};

}  // namespace

bool BackKey::AnswerDialogOrTip() {
  // A dialog takes Escape as its way out, and nothing under it hears the key.
  ScreenDialogs& dialogs = Facet<ScreenDialogs>();
  if (dialogs.GetTripleModalDialog().IsShowing()) {
    dialogs.GetTripleModalDialog().Cancel();
  } else if (dialogs.GetDualResponseTextField().IsShowing()) {
    dialogs.GetDualResponseTextField().Decline();
  } else if (dialogs.GetDualModalDialog().IsShowing()) {
    dialogs.GetDualModalDialog().Decline();
  } else if (dialogs.GetSingleModalDialog().IsShowing()) {
    // A message's one button is its only way out.
    dialogs.GetSingleModalDialog().Confirm();
  } else {
    // A tip goes on as its own button would; one that waits for a control is passed as that
    // control would pass it, without the control's own work, so that no tip holds the user.
    engine::Object* next = engine::Object::Find("TutorialContinue");
    const TutorialGate& tip = Facet<ButtonDispatch>().Tutorial();
    if (next && IsOnTop(*next)) {
      ButtonDispatch::SimulateClick(next->Require<ButtonHandler>());
    } else if (!tip.isTutorialInProgress) {
      return false;
    } else if (tip.confirm) {
      tip.confirm();
    }
  }
  return true;
}

void BackKey::Build() {
  Facet<FrameLoop>().EachFrame(FrameStep::BackKey, [this] {
    if (engine::Input::Current().WasPressed(engine::Key::Escape)) GoBack();
  });
}

void BackKey::GoBack() {
  if (AnswerDialogOrTip()) return;
  for (const char* name : PanelCancelButtons) {
    engine::Object* cancel = engine::Object::Find(name);
    if (cancel && IsOnTop(*cancel)) {
      return ButtonDispatch::SimulateClick(cancel->Require<ButtonHandler>());
    }
  }
  if (GetUIState() == UIStates::Home && Facet<GalleryStatus>().GetBackGalleryList().empty()) {
    // A second scene is a clip that plays over this one.
    if (engine::World::Current().SceneCount() == 1) NativeShare::SuspendToBackground();
  } else if (engine::Object* button = BackButtonOf(GetUIState()); button && IsOnTop(*button)) {
    ButtonDispatch::SimulateClick(button->Require<ButtonHandler>());
  }
}
