/*
 * Turns drags of the handle and spreads of a pinch into a new size for the box. OnClickDown has to
 * come first, since it copies the current size into _wantedSize, to which Grow adds each movement.
 * The lower limits apply only to what the box is given, so a finger that overshoots must come back
 * as far before the box grows again.
 */
#include "scene/model/captions/text_box_resizer.h"

#include "platform/engine/screen.h"

namespace {

constexpr float SmallestSide = 10;
/// Of the screen's width.
constexpr float NarrowestPinch = 1.0f / 15;

}  // namespace

void Script_TextBoxResizer::Wake() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.dragsAtOnce = true;
  trigger.onDown.Add([self = engine::Ref(this)](const auto&) { self->OnClickDown(); });
  trigger.onDrag.Add(this, &Script_TextBoxResizer::DragHandle);
}

void Script_TextBoxResizer::LateUpdate() {
  const float boxScale = Box().Owner().LocalScale().x;
  if (boxScale > 0) Owner().SetLocalScale(Vec3(1 / boxScale));
}

void Script_TextBoxResizer::OnClickDown() { _wantedSize = Box().Size(); }

void Script_TextBoxResizer::DragHandle(const ui::PointerEvent& event) {
  const Vec3 along = glm::inverse(Box().Owner().Rotation()) * Vec3(event.delta, 0);
  Box().SetSize(glm::max(Grow({along.x, -along.y}), SmallestSide));
  onResized();
}

void Script_TextBoxResizer::OnDrag(Vec2 delta) {
  const Vec2 size = glm::max(Box().Size(), 1.0f);
  const float width =
      std::max(Grow(Vec2(std::max(delta.x, delta.y))).x, NarrowestPinch * engine::Screen::Width());
  Box().SetSize(size * (width / size.x));
}

Vec2 Script_TextBoxResizer::Grow(Vec2 pixels) {
  // A box that grows about its centre moves its corner by half the growth: 10 pixels add 20 units
  // at world scale 1, and 10 at scale 2.
  return _wantedSize += 2.0f * pixels / Box().Owner().WorldScale().x;
}
