/*
 * Scrolls the content by moving its anchored position, with one offset that grows towards the
 * content's end. Drag events move it at once, while a fling's velocity and the wheel's remaining
 * distance are worked off in LateUpdate when no finger drags. Each way ends in MoveTo, which
 * clamps the offset and tells the listeners.
 */
#include "platform/ui/scroll_view.h"

#include <cmath>

#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace ui {
namespace {

constexpr float UnitsPerNotch = 120;
// Rates of exponential decay, a second.
constexpr float Friction = 3;
constexpr float WheelRate = 20;
constexpr float SpeedSmoothing = 25;
// Below these, the motion is over.
constexpr float SlowestSpeed = 10;
constexpr float ShortestDistance = 0.5f;

// The part that is left after this time. Two short frames multiply to the same as one long one, so
// the motion doesn't depend on the frame rate.
float Decay(float rate, float seconds) { return std::exp(-rate * seconds); }

}  // namespace

void ScrollView::OnAttach() {
  Element::OnAttach();
  GetOrAdd<Mask>(Owner());
  const bool isRow = _direction == Direction::Row;
  content->SetAnchors(isRow ? Align::BottomLeft : Align::TopLeft,
                      isRow ? Align::TopLeft : Align::TopRight);
  // With this pivot the content grows away from its start, and offset 0 lines the two starts up.
  content->SetPivot(Align::TopLeft);
  content->SetAnchoredPosition({});

  EventTrigger& trigger = EventTrigger::Of(Owner());
  trigger.onEnter.Add(this, [](ScrollView& view, const PointerEvent&) { view._velocity = 0; });
  trigger.onBeginDrag.Add(this, &ScrollView::BeginDrag);
  trigger.onDrag.Add(this, &ScrollView::Drag);
  trigger.onEndDrag.Add(this, &ScrollView::EndDrag);
  trigger.onScroll.Add(this, &ScrollView::TurnWheel);
}

void ScrollView::LateUpdate() {
  const float seconds = engine::Time::UnscaledDelta();
  if (seconds <= 0) return;
  if (_finger) {
    const float speed = (_offset - _lastFrameOffset) / seconds;
    // At 60 frames a second about 66% of the old velocity remains. A finger that rests before it
    // lifts thus brings the velocity down, and little or no fling follows.
    _velocity = Lerp(speed, _velocity, Decay(SpeedSmoothing, seconds));
  } else {
    Coast(seconds);
  }
  _lastFrameOffset = _offset;
}

void ScrollView::Coast(float seconds) {
  if (std::abs(_velocity) < SlowestSpeed) _velocity = 0;
  const float slowed = _velocity * Decay(Friction, seconds);
  // The exact distance under exponential decay, not velocity times time: from 300 units a second
  // down to 0 it would add up to 100 units.
  const float flung = (std::exchange(_velocity, slowed) - slowed) / Friction;

  const bool arrives = std::abs(_wheelDistance) < ShortestDistance;
  // On arrival the whole rest is covered in one step, so the steps add up to what the wheel asked
  // for.
  const float left = arrives ? 0 : _wheelDistance * Decay(WheelRate, seconds);
  const float wheeled = std::exchange(_wheelDistance, left) - left;

  // Also with no motion, since the content may have shrunk.
  const float wanted = _offset + flung + wheeled;
  MoveTo(wanted);
  // A difference means that an end was hit; what is left of the motion would only push against it.
  if (_offset != wanted) _velocity = _wheelDistance = 0;
}

void ScrollView::OnDisable() {
  _finger.reset();
  _velocity = _wheelDistance = 0;
}

void ScrollView::BeginDrag(const PointerEvent& event) {
  _finger = event.fingerId;
  // Starts from where the finger was before this event, so the next Drag makes up for its motion.
  _fingerAt = Along(event.position - event.delta);
  _velocity = _wheelDistance = 0;
}

void ScrollView::Drag(const PointerEvent& event) {
  // Also true when no finger drags, as after OnDisable.
  if (_finger != event.fingerId) return;
  const float at = Along(event.position);
  // Counts steps, not the distance from the start, so turning back at an end moves the content at
  // once.
  MoveTo(_offset + at - std::exchange(_fingerAt, at));
}

void ScrollView::EndDrag(const PointerEvent& event) {
  if (_finger == event.fingerId) _finger.reset();
}

void ScrollView::TurnWheel(const PointerEvent& event) {
  const float sideways = _direction == Direction::Row ? event.scroll.x : 0;
  // Notches add up while earlier ones are still being covered: a scroll.y of -2 adds 240 units.
  _wheelDistance += (sideways - event.scroll.y) * UnitsPerNotch;
  _velocity = 0;
}

float ScrollView::MaxOffset() const {
  const Vec2 excess = content->Size() - Transform().Size();
  return std::max(0.0f, _direction == Direction::Row ? excess.x : excess.y);
}

void ScrollView::SetOffset(float offset) {
  _velocity = _wheelDistance = 0;
  LayOut(Owner());  // The content may have been filled in this very frame.
  MoveTo(offset);
}

void ScrollView::MoveTo(float offset) {
  offset = std::clamp(offset, 0.0f, MaxOffset());
  // Listeners hear of real changes only, and after the content has moved.
  if (std::exchange(_offset, offset) == offset) return;
  content->SetAnchoredPosition(_direction == Direction::Row ? Vec2(-offset, 0) : Vec2(0, offset));
  onScrolled(offset);
}

float ScrollView::Along(Vec2 screenPoint) const {
  const Vec2 local = Transform().ScreenToLocal(screenPoint);
  // Signed like the offset: a finger going left in a row, or up in a column, raises it.
  return _direction == Direction::Row ? -local.x : local.y;
}

}  // namespace ui
