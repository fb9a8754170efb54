// How touches and the wheel reach objects.
//
// A touch hits the frontmost graphic under it and bubbles up from there. The press (down, up,
// click) goes to the nearest trigger that listens for any of those three, the drag to the nearest
// that listens for any part of a drag, and the wheel likewise. So a button in a list gets the
// press, and the list the drag. Each finger is on its own.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/signal.h"
#include "platform/ui/graphic.h"

namespace ui {

/// Positions are screen pixels, y up.
struct PointerEvent {
  int fingerId = 0;
  Vec2 position;
  Vec2 delta;  ///< Since the last frame.
  Vec2 pressPosition;
  Vec2 scroll;  ///< Notches of the wheel; y is positive away from the user.
  bool dragging = false;
  engine::Ref<engine::Object> hit;      ///< What is under the pointer now.
  engine::Ref<engine::Object> pressed;  ///< What got the press.
  engine::Ref<engine::Object> dragged;  ///< What gets the drag.
};

/// An object's listeners. While it is disabled, events bubble past it.
class EventTrigger final : public engine::Component {
 public:
  using Listeners = engine::Signal<const PointerEvent&>;

  /// The object's trigger, which is added if it has none.
  static EventTrigger& Of(engine::Object& object) { return GetOrAdd<EventTrigger>(object); }

  Listeners onDown;
  /// Follows every down, wherever the finger is by then.
  Listeners onUp;
  /// After the up, if the finger is on the object again or still, and the press was not cancelled.
  Listeners onClick;
  /// The press will be no click: another object has taken the drag, or the touch was called off.
  Listeners onCancel;

  /// A finger has come onto the object or its descendants, or has left them or lifted.
  Listeners onEnter;
  Listeners onExit;

  Listeners onBeginDrag;
  Listeners onDrag;  ///< In each frame in which the finger moves.
  Listeners onEndDrag;
  /// Whether a drag begins with the first movement, and not at the threshold.
  bool dragsAtOnce = false;

  Listeners onScroll;
};

/// Delivers each frame's input, before the updates.
class EventSystem {
 public:
  /// The current world's.
  static EventSystem& Current();

  EventSystem();

  /// While false, nothing is delivered, and presses under way are called off: their objects get
  /// an exit before the up.
  bool enabled = true;
  /// How many pixels a finger must move to begin a drag.
  int dragThreshold = 10;

  /// Any press, ahead of its delivery, also where nothing was hit.
  EventTrigger::Listeners onAnyPress;

 private:
  struct Finger {
    PointerEvent event;
    std::vector<engine::Ref<EventTrigger>> entered;
    bool mayClick = true;
  };

  void Deliver();
  void Press(const engine::Touch& touch);
  void Move(Finger& finger, const engine::Touch& touch) const;
  void Drag(Finger& finger) const;
  static void Release(Finger& finger);
  static void CallOff(Finger& finger);
  static void Hover(Finger& finger, engine::Object* hit);
  static void Scroll(const engine::Input& input);

  std::map<int, Finger> _fingers;
};

/// The graphics that catch a touch at this screen point, from front to back.
std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
/// The object of the frontmost one, or null.
engine::Object* Raycast(Vec2 screenPoint);

/// The object that would get a press, or a drag, that begins at this screen point; or null.
engine::Object* PressTargetAt(Vec2 screenPoint);
engine::Object* DragTargetAt(Vec2 screenPoint);

}  // namespace ui
