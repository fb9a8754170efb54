/*
 * Makes the dialogs that the screens share, on the waiting, toast and dialog layers, and sets the
 * two hooks through which code that knows no screen can show a message or ask for a blocked
 * permission. ScreenFrame has to be built first, since its layers take the dialogs.
 */
#include "app/controller/screen_dialogs.h"

#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "core/hooks.h"
#include "core/native_share.h"

void ScreenDialogs::Build() {
  const ScreenFrame& frame = Facet<ScreenFrame>();
  Script_WaitDialog::Build().Bind(waitDialog).In(frame.Layer(ScreenLayer::Waiting));
  PleaseWait::Build().Bind(pleaseWait).In(frame.Layer(ScreenLayer::Waiting));
  Script_QuickMessage::Build().Bind(quickMessage).In(frame.Layer(ScreenLayer::Toast));

  // A plain message lies on top, since it may report trouble while a question is open.
  for (const kit::Node& dialog : {Script_DualResponseTextField::Build().Bind(dualResponseTextField),
                                  Script_TripleModalDialog::Build().Bind(tripleModalDialog),
                                  Script_DualModalDialog::Build().Bind(dualModalDialog),
                                  Script_SingleModalDialog::Build().Bind(singleModalDialog)}) {
    dialog.In(frame.Layer(ScreenLayer::Dialogs)).Find<ModalDialog>().Initialize(Facet<OpenScene>());
  }

  // The hooks are kept outside this object and may be called after it is gone, so they hold a Ref
  // and test it; a plain `this` would dangle.
  QV::Hooks& hooks = QV::Hooks::Current();
  hooks.showDialog = [self = engine::Ref(this)](std::string_view text, std::string_view button) {
    if (self) self->singleModalDialog->SetDialog(text, button);
  };
  hooks.askForBlockedPermission = [self = engine::Ref(this)](std::string_view messageKey) {
    if (self) self->AskForAndroidBlockedPermission(messageKey);
  };
}

void ScreenDialogs::AskForAndroidBlockedPermission(std::string_view messageKey) {
  // Without a page to send the user to, the message only tells.
  if (!NativeShare::CanOpenApplicationSettings()) return PopMessage(messageKey);
  // The answer captures nothing, so it is valid whenever it comes. Cancelling does nothing
  // further.
  dualModalDialog->SetDialog(messageKey, "settings", "cancel", [](bool accepted) {
    if (accepted) NativeShare::OpenApplicationSettings();
  });
}
