/*
 * Turns each frame's touches and wheel movement into calls of the listeners on objects. Deliver
 * runs on the world's input signal and keeps a Finger record per touch, which goes from Press
 * through Move to Release or CallOff. The press and drag targets are chosen once, at the press, by
 * climbing from the frontmost graphic; what lies under the finger is looked up anew for each touch
 * that is delivered. Targets are kept as Refs and checked again before each send, since a listener
 * may change the scene.
 */
#include "platform/ui/events.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"

namespace ui {
namespace {

using engine::Object;
using engine::Ref;

bool TakesPress(const EventTrigger& trigger) {
  return !trigger.onDown.IsEmpty() || !trigger.onUp.IsEmpty() || !trigger.onClick.IsEmpty();
}

bool TakesDrag(const EventTrigger& trigger) {
  return !trigger.onBeginDrag.IsEmpty() || !trigger.onDrag.IsEmpty() ||
         !trigger.onEndDrag.IsEmpty();
}

bool TakesScroll(const EventTrigger& trigger) { return !trigger.onScroll.IsEmpty(); }

EventTrigger* ActiveTrigger(const Object* object) {
  auto* trigger = object ? object->Get<EventTrigger>() : nullptr;
  return trigger && trigger->IsActive() ? trigger : nullptr;
}

// The climb starts at the object itself and passes over triggers that are inactive or listen for
// something else. It ends at null when nothing up to the root fits.
Object* Bubble(Object* object, bool (*takes)(const EventTrigger&)) {
  for (; object; object = object->Parent()) {
    if (const EventTrigger* trigger = ActiveTrigger(object); trigger && takes(*trigger)) break;
  }
  return object;
}

/// Any listener may have destroyed or deactivated the target of the next event.
void Send(const Ref<Object>& target, EventTrigger::Listeners EventTrigger::*listeners,
          const PointerEvent& event) {
  if (EventTrigger* trigger = ActiveTrigger(target.Get())) (trigger->*listeners)(event);
}

}  // namespace

EventSystem& EventSystem::Current() { return engine::World::Current().Service<EventSystem>(); }

EventSystem::EventSystem() {
  // The listener captures nothing and looks the system up at each call, so it holds no pointer to
  // this object.
  engine::World::Current().onInput.Add([] { Current().Deliver(); });
}

void EventSystem::Deliver() {
  const engine::Input& input = engine::Input::Current();
  for (const engine::Touch& touch : input.Touches()) {
    // A listener may clear `enabled` in the middle of the loop. The touches that remain are then
    // dropped, and the end of this method calls off every finger.
    if (!enabled) break;
    if (touch.phase == engine::TouchPhase::Began) {
      Press(touch);
      continue;
    }
    const auto finger = _fingers.find(touch.fingerId);
    // A finger whose beginning was not delivered, for instance because the system was disabled
    // then, has no record and is ignored until it is pressed again.
    if (finger == _fingers.end()) continue;

    if (touch.phase == engine::TouchPhase::Cancelled) {
      CallOff(finger->second);
    } else {
      Move(finger->second, touch);
      // The last move goes first, so that the up and the click are judged by where the finger was
      // lifted.
      if (touch.IsOver()) Release(finger->second);
    }
    if (touch.IsOver()) _fingers.erase(finger);
  }

  if (enabled) return Scroll(input);
  // The map is emptied before any listener runs, so each press is called off once.
  for (auto& [id, finger] : std::exchange(_fingers, {})) CallOff(finger);
}

void EventSystem::Press(const engine::Touch& touch) {
  Object* hit = Raycast(touch.position);
  Finger& finger = _fingers[touch.fingerId];
  // The whole record is replaced, so a finger id that is used again starts with nothing entered
  // and with its click still possible.
  finger = {.event = {.fingerId = touch.fingerId,
                      .position = touch.position,
                      .pressPosition = touch.position,
                      .hit = hit,
                      .pressed = Bubble(hit, TakesPress),
                      .dragged = Bubble(hit, TakesDrag)}};
  onAnyPress(finger.event);
  // The hit is read back through its Ref, because a listener of onAnyPress may have destroyed the
  // object.
  Hover(finger, finger.event.hit.Get());
  Send(finger.event.pressed, &EventTrigger::onDown, finger.event);
}

void EventSystem::Move(Finger& finger, const engine::Touch& touch) const {
  finger.event.position = touch.position;
  finger.event.delta = touch.delta;
  // Also for a finger that rests, since objects move under it.
  Hover(finger, Raycast(touch.position));
  if (touch.delta != Vec2(0)) Drag(finger);
}

void EventSystem::Drag(Finger& finger) const {
  PointerEvent& event = finger.event;
  const EventTrigger* trigger = ActiveTrigger(event.dragged.Get());
  if (!trigger) return;

  if (!event.dragging) {
    // Measured from the press and not from the last frame, so slow movement adds up. With a
    // threshold of 10, a finger that is off by (6, 8) is exactly 10 away and begins the drag.
    const float distance = glm::distance(event.position, event.pressPosition);
    if (!trigger->dragsAtOnce && distance < static_cast<float>(dragThreshold)) return;
    event.dragging = true;
    // When one object takes both the press and the drag, it keeps its click.
    if (event.pressed != event.dragged) {
      finger.mayClick = false;
      Send(event.pressed, &EventTrigger::onCancel, event);
    }
    Send(event.dragged, &EventTrigger::onBeginDrag, event);
  }
  Send(event.dragged, &EventTrigger::onDrag, event);
}

void EventSystem::Release(Finger& finger) {
  const PointerEvent& event = finger.event;
  // Settled before onUp is sent, since its listeners may move or remove what is under the finger.
  const bool clicks = finger.mayClick && event.pressed == Bubble(event.hit.Get(), TakesPress);
  Send(event.pressed, &EventTrigger::onUp, event);
  if (clicks) Send(event.pressed, &EventTrigger::onClick, event);
  if (event.dragging) Send(event.dragged, &EventTrigger::onEndDrag, event);
  Hover(finger, nullptr);
}

void EventSystem::CallOff(Finger& finger) {
  finger.event.delta = {};
  Hover(finger, nullptr);
  // A press that has already lost its click to a drag was told so then, and is not told twice.
  // Clearing the flag also keeps Release from sending a click.
  if (std::exchange(finger.mayClick, false)) {
    Send(finger.event.pressed, &EventTrigger::onCancel, finger.event);
  }
  Release(finger);
}

void EventSystem::Hover(Finger& finger, Object* hit) {
  finger.event.hit = hit;
  std::vector<Ref<EventTrigger>> under;
  for (const Object* object = hit; object; object = object->Parent()) {
    if (EventTrigger* trigger = ActiveTrigger(object)) under.emplace_back(trigger);
  }
  // The new list is stored before any listener runs, and the loops below walk local lists.
  const std::vector<Ref<EventTrigger>> before = std::exchange(finger.entered, under);

  // When a finger slides from one button to another in the same list, the first gets an exit, the
  // second an enter and the list neither. A trigger that has been destroyed or disabled meanwhile
  // gets no exit.
  const auto isOnlyHere = [](const Ref<EventTrigger>& trigger, const auto& other) {
    return trigger && trigger->IsActive() && std::ranges::find(other, trigger) == other.end();
  };
  for (const Ref<EventTrigger>& trigger : before) {
    if (isOnlyHere(trigger, under)) trigger->onExit(finger.event);
  }
  for (const Ref<EventTrigger>& trigger : under) {
    if (isOnlyHere(trigger, before)) trigger->onEnter(finger.event);
  }
}

void EventSystem::Scroll(const engine::Input& input) {
  if (input.Wheel() == Vec2(0)) return;
  Object* hit = Raycast(input.PointerPosition());
  Send(Bubble(hit, TakesScroll), &EventTrigger::onScroll,
       {.position = input.PointerPosition(), .scroll = input.Wheel(), .hit = hit});
}

// Raycasts

std::vector<Graphic*> RaycastAll(Vec2 screenPoint) {
  std::vector<Graphic*> hits;
  for (const Canvas* canvas : Canvas::AllActive()) {
    VisitGraphics(canvas->Owner(), [&](Graphic& graphic, const Surroundings& surroundings) {
      if (graphic.catchesTouches && surroundings.catchesTouches &&
          surroundings.clip.Contains(screenPoint) && graphic.Contains(screenPoint)) {
        hits.push_back(&graphic);
      }
    });
  }
  // The visits go from back to front, and so must the canvases, for the reversed list to begin
  // with the frontmost graphic.
  std::ranges::reverse(hits);
  return hits;
}

Object* Raycast(Vec2 screenPoint) {
  const std::vector<Graphic*> hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : &hits.front()->Owner();
}

Object* PressTargetAt(Vec2 screenPoint) { return Bubble(Raycast(screenPoint), TakesPress); }

Object* DragTargetAt(Vec2 screenPoint) { return Bubble(Raycast(screenPoint), TakesDrag); }

}  // namespace ui
