/*
 * Places a copy of the detente anew each frame, and lets a touch drag the handle at one end of a
 * stretch. Local positions are canvas units from the centre and world positions are pixels, so the
 * helpers divide by the canvas scale. Both classes need a canvas above them.
 */
#include "app/kit/timeline_aids.h"

#include <algorithm>

#include "app/kit/button_host.h"
#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"

namespace {

float CanvasScale(const engine::Object& object) {
  return object.GetInParents<ui::Canvas>()->ScaleFactor();
}

float CanvasWidth(const engine::Object& object) {
  return engine::Screen::Width() / CanvasScale(object);
}

/// In canvas units, from the centre.
float PointerX(const engine::Object& object, const ui::PointerEvent& event) {
  return ui::ScreenToWorld(event.position).x / CanvasScale(object);
}

}  // namespace

void Script_DetenteWrapObject::Update() {
  const engine::Object& detente = _baseDetenteTransform->Owner();
  // On a canvas 720 wide, a detente at 200 puts its copy at -520.
  const float shift = detente.Position().x > 0 ? -CanvasWidth(Owner()) : CanvasWidth(Owner());
  Transform().SetSize(_baseDetenteTransform->Size());
  Owner().SetLocalPosition(detente.LocalPosition() + Vec3(shift, 0, 0));
}

void script_detenteEdgeControl::Start() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.onDown.Add(this, &script_detenteEdgeControl::Grab);
  trigger.onDrag.Add(this, &script_detenteEdgeControl::Drag);
}

void script_detenteEdgeControl::Grab(const ui::PointerEvent& event) {
  // Keeps the gap between finger and handle, so that the handle does not jump: at 100 and grabbed
  // at 110, it goes to 140 for a finger at 150.
  _touchOffset = Owner().LocalPosition().x - PointerX(Owner(), event);
}

void script_detenteEdgeControl::Drag(const ui::PointerEvent& event) {
  if (const ButtonHost* host = ButtonHost::Current(); host && host->Tutorial().tutorialDisplaying)
    return;

  const float end = CanvasWidth(Owner()) / 2;
  const float opposite = oppositeControl->LocalPosition().x;
  const float wanted = std::clamp(PointerX(Owner(), event) + _touchOffset, -end, end);
  Vec3 position = Owner().LocalPosition();
  position.x = _isLeftDetenteController ? std::min(wanted, opposite) : std::max(wanted, opposite);
  Owner().SetLocalPosition(position);
  onEdited();

  // Read after the move, so that the time matches the limited position: 270 pixels right of the
  // centre of a 1080 pixel screen gives 0.75, or 6 in a loop of length 8.
  const float along = Owner().Position().x / engine::Screen::Width() + 0.5f;
  _loopTimer->time = along * _loopTimer->loopLength;
  _loopTimer->isDragging = true;
}
