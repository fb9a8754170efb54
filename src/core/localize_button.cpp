/*
 * Hides the panel at start when a language is already settled; otherwise a pointer release stores
 * the button's language, loads it and closes the panel.
 */
#include "core/localize_button.h"

#include "core/localizer.h"
#include "core/native_share.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"

namespace {

constexpr int HapticWarning = 1;

}  // namespace

void LocalizeButton::Start() {
  ui::EventTrigger::Of(Owner()).onUp.Add([self = engine::Ref(this)](const ui::PointerEvent&) {
    if (self) self->OnClickUp();
  });
  if (DeviceLanguage() != SystemLanguage::Unknown || Localizer::HasStoredChoice()) {
    UIParent->SetActive(false);
  }
}

void LocalizeButton::OnClickUp() {
  NativeShare::AndroidHaptic(HapticWarning);
  // Stored first, since ChangeLanguage throws when the table cannot be read.
  Localizer::StoreChoice(language);
  UpdateLanguage();
}

void LocalizeButton::UpdateLanguage() {
  Localizer::ChangeLanguage(language);
  UIParent->SetActive(false);
  ui::Canvas::UpdateAll();
}
