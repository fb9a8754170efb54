/*
 * Queues what is reported and turns it into input one frame at a time. BeginFrame first ages the
 * state of the last frame, then applies reports in order until one of them must wait; that one and
 * all behind it stay queued. The queries read only the resulting state, so it holds still between
 * two calls of BeginFrame.
 */
#include "platform/engine/input.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace engine {
namespace {

// Typed or composed text never matches, and neither shift nor control makes a difference.
auto IsPressOf(Key key) {
  return [key](const KeyboardEvent& event) {
    const auto* press = std::get_if<KeyPress>(&event);
    return press && press->key == key;
  };
}

bool HasJustBegun(const Touch& touch) { return touch.phase == TouchPhase::Began; }

}  // namespace

Input& Input::Current() { return World::Current().Service<Input>(); }

void Input::BeginFrame() {
  // Ended and cancelled touches were visible for one frame and go now, which frees their finger
  // for a new touch.
  std::erase_if(_touches, [](const Touch& touch) { return touch.IsOver(); });
  for (Touch& touch : _touches) {
    touch.phase = TouchPhase::Stationary;
    touch.delta = {};
  }
  _keyboard.clear();
  _wheel = {};

  // A finger that comes down, moves and lifts between two frames takes three: Began in the first,
  // Moved in the second and Ended in the third, since each later report is held back in turn.
  const auto apply = [this](const auto& report) { return Apply(report); };
  while (!_reports.empty() && std::visit(apply, _reports.front())) _reports.pop_front();
}

bool Input::Apply(const Touch& report) {
  const auto touch = std::ranges::find(_touches, report.fingerId, &Touch::fingerId);
  if (touch == _touches.end()) {
    // A move that follows a cancellation in the same frame waits, finds its touch gone in the
    // next, and is dropped here.
    if (!HasJustBegun(report)) return true;  // Of a finger that was cancelled.
    _touches.push_back(report);
  } else {
    // A finger begins or ends at most once a frame, and begins exactly where it came down.
    if (HasJustBegun(*touch) || touch->IsOver()) return false;
    // A last move is seen as a move, before the finger lifts.
    if (report.IsOver() && touch->phase == TouchPhase::Moved) return false;
    // A report without movement leaves the phase alone. A lift must go on even at the same
    // position.
    if (!report.IsOver() && report.position == touch->position) return true;

    touch->phase = report.IsOver() ? TouchPhase::Ended : TouchPhase::Moved;
    // Several moves in one frame add up: from x 0 to 3 and then to 5 gives 3 + 2 = 5.
    touch->delta += report.position - std::exchange(touch->position, report.position);
  }
  // The list is not empty here. While the first finger is down, reports of a second do not take
  // the pointer over.
  _pointer = _touches.front().position;
  return true;
}

bool Input::Apply(const Cancellation&) {
  // Waits so that a new touch shows Began for a frame before it shows Cancelled.
  if (std::ranges::any_of(_touches, HasJustBegun)) return false;
  for (Touch& touch : _touches) {
    if (!touch.IsOver()) touch.phase = TouchPhase::Cancelled;
  }
  return true;
}

bool Input::Apply(const PointerMove& report) {
  _pointer = report.position;
  return true;
}

bool Input::Apply(const WheelTurn& report) {
  _wheel += report.notches;
  return true;
}

bool Input::Apply(const KeyboardEvent& report) {
  _keyboard.push_back(report);
  return true;
}

bool Input::WasPressed(Key key) const { return std::ranges::any_of(_keyboard, IsPressOf(key)); }

// Removes every press of the key in this frame, and leaves text events in place.
void Input::Consume(Key key) { std::erase_if(_keyboard, IsPressOf(key)); }

// A finger that rests on the screen counts; a pointer that merely moves does not.
bool Input::HasActivity() const {
  return !_touches.empty() || !_keyboard.empty() || _wheel != Vec2(0);
}

void Input::TouchDown(int fingerId, Vec2 position) {
  _reports.emplace_back(Touch{fingerId, TouchPhase::Began, position});
}

void Input::TouchMove(int fingerId, Vec2 position) {
  _reports.emplace_back(Touch{fingerId, TouchPhase::Moved, position});
}

void Input::TouchUp(int fingerId, Vec2 position) {
  _reports.emplace_back(Touch{fingerId, TouchPhase::Ended, position});
}

void Input::CancelTouches() { _reports.emplace_back(Cancellation{}); }
void Input::MovePointer(Vec2 position) { _reports.emplace_back(PointerMove{position}); }
void Input::TurnWheel(Vec2 notches) { _reports.emplace_back(WheelTurn{notches}); }
void Input::Send(KeyboardEvent event) { _reports.emplace_back(std::move(event)); }

}  // namespace engine
