/*
 * Gives buttons, toggles and sliders their shared behaviour: pointer events set the state, and
 * LateUpdate shows it each frame. Control tracks whether it is held and passes on clicks while it
 * responds; Slider adds dragging on top. Values are stored before their listeners are called, so a
 * listener reads the new one.
 */
#include "platform/ui/controls.h"

#include "platform/base/maths.h"

namespace ui {
namespace {

constexpr float DisabledAlpha = 0.38f;

}  // namespace

void Control::OnAttach() {
  Element::OnAttach();
  _group = Owner().Add<Group>();

  // Makes one handler for each outcome. Leaving the control ends the hold, and only a new press
  // starts it again.
  const auto hold = [self = engine::Ref(this)](bool held) {
    return [self, held](const PointerEvent&) {
      if (self) self->_held = held;
    };
  };
  EventTrigger& trigger = EventTrigger::Of(Owner());
  trigger.onDown.Add(hold(true));
  trigger.onUp.Add(hold(false));
  trigger.onCancel.Add(hold(false));
  trigger.onExit.Add(hold(false));
  trigger.onClick.Add([self = engine::Ref(this)](const PointerEvent&) {
    if (self && self->Responds()) self->OnClick();
  });
}

void Control::LateUpdate() {
  // Written every frame, so a change of interactable shows without a call, and an alpha set on
  // this group by others does not last.
  if (!interactable) {
    _group->alpha = DisabledAlpha;
  } else {
    _group->alpha = _held ? _heldAlpha : 1;
  }
}

void Toggle::SetOn(bool on, Notify notify) {
  // Setting the present state again tells nobody.
  if (std::exchange(_on, on) != on && notify == Notify::Yes) onValueChanged(on);
}

void Slider::OnAttach() {
  Control::OnAttach();
  EventTrigger& trigger = EventTrigger::Of(Owner());
  trigger.dragsAtOnce = true;
  trigger.onDown.Add(this, &Slider::Follow);
  trigger.onDrag.Add(this, &Slider::Follow);
}

void Slider::Follow(const PointerEvent& event) {
  if (!Responds()) return;
  // Without a track, the slider's own rectangle is the span.
  const RectTransform& span = track ? *track : Transform();
  const Rect rect = span.LocalRect();
  SetValue(Lerp(min, max, InverseLerp(rect.x, rect.Max().x, span.ScreenToLocal(event.position).x)));
}

void Slider::SetValue(float value, Notify notify) {
  // Steps count from min, and rounding can pass max, so the limits come after it. With 0 to 10 in
  // steps of 4, 7 becomes 8, while 10 rounds to 12 and is brought back to 10.
  if (step > 0) value = min + std::round((value - min) / step) * step;
  value = std::max(min, std::min(value, max));
  if (std::exchange(_value, value) != value && notify == Notify::Yes) onValueChanged(value);
}

void Slider::LateUpdate() {
  Control::LateUpdate();
  const float fraction = InverseLerp(min, max, _value);
  if (fill) fill->SetAnchors(fill->AnchorMin(), {fraction, fill->AnchorMax().y});
  // Both horizontal anchors get the same fraction, so the knob moves without stretching, whereas
  // the fill grows from its fixed left anchor.
  if (knob) knob->SetAnchors({fraction, knob->AnchorMin().y}, {fraction, knob->AnchorMax().y});
}

}  // namespace ui
