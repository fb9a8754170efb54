/*
 * Passes press and release of a login screen button to the login manager, with the name of the
 * button's object as the key to its action, and shrinks the button while it is held.
 */
#include "accounts/login_button.h"

#include "accounts/login_manager.h"
#include "platform/ui/events.h"
#include "tutorials/pointer_animation.h"

void Script_LoginButtonBase::Start() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  const engine::Ref self(this);
  trigger.onDown.Add([self](const ui::PointerEvent&) { self->OnClickDown(); });
  trigger.onUp.Add([self](const ui::PointerEvent&) { self->OnClickUp(); });
}

void Script_LoginButtonBase::OnClickDown() {
  Script_LoginManagerAlt::GetLoginManager()->ClickDown(Name());
  ShowPressed(true);
}

void Script_LoginButtonBase::OnClickUp() {
  ShowPressed(false);
  // The button looks released before its action runs, which may change panels.
  Script_LoginManagerAlt::GetLoginManager()->ClickUp(Name());
}

void Script_LoginButtonBase::ShowPressed(bool pressed) {
  constexpr float PressedScale = 0.95f;
  if (auto* animator = Owner().Get<Script_ProceduralAnimate>()) animator->SetEnabled(!pressed);
  Owner().SetLocalScale(Vec3(pressed ? PressedScale : 1));
}
