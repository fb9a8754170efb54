// Touches and keys, frame by frame. Positions are screen pixels, y up. Main thread only.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
  Vec2 delta;  ///< Since the last frame.

  bool IsOver() const { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }
};

/// The keys that mean something to the app. Escape is its back button.
enum class Key {
  Escape,
  Enter,
  Tab,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  SelectAll,
  Copy,
  Cut,
  Paste,
};

struct KeyPress {
  Key key;
  bool shift = false;
  bool control = false;
};
/// Finished text, in UTF-8.
struct TextTyped {
  std::string text;
};
/// What an input method is still composing. It replaces the last such text; empty ends it.
struct TextComposed {
  std::string text;
};
using KeyboardEvent = std::variant<KeyPress, TextTyped, TextComposed>;

class Input {
 public:
  /// The current world's.
  static Input& Current();

  // What happened in this frame

  /// The fingers that are down or were just lifted, in the order in which they came down. Each
  /// shows Began in one frame and Ended or Cancelled in a later one, however quick the tap.
  std::span<const Touch> Touches() const { return _touches; }
  int TouchCount() const { return static_cast<int>(_touches.size()); }

  /// Where the pointer or the first finger is, or was last.
  Vec2 PointerPosition() const { return _pointer; }
  /// Notches of the wheel; y is positive away from the user.
  Vec2 Wheel() const { return _wheel; }

  std::span<const KeyboardEvent> Keyboard() const { return _keyboard; }
  bool WasPressed(Key key) const;
  /// Hides a key from the rest of this frame, as a text field does with the Escape that closes it.
  void Consume(Key key);

  /// Whether there was any touch, wheel or key.
  bool HasActivity() const;

  // What a window, the driver or a test reports. It shows from the next frame on.

  void TouchDown(int fingerId, Vec2 position);
  void TouchMove(int fingerId, Vec2 position);
  void TouchUp(int fingerId, Vec2 position);
  void CancelTouches();
  void MovePointer(Vec2 position);
  void TurnWheel(Vec2 notches);
  void Send(KeyboardEvent event);

  /// Turns the reports into this frame's input. The world calls it.
  void BeginFrame();

 private:
  struct PointerMove {
    Vec2 position;
  };
  struct WheelTurn {
    Vec2 notches;
  };
  struct Cancellation {};
  using Report = std::variant<Touch, PointerMove, WheelTurn, Cancellation, KeyboardEvent>;

  /// Each answers false when the report must wait for the next frame.
  bool Apply(const Touch& report);
  bool Apply(const PointerMove& report);
  bool Apply(const WheelTurn& report);
  bool Apply(const Cancellation& report);
  bool Apply(const KeyboardEvent& report);

  std::deque<Report> _reports;
  std::vector<Touch> _touches;
  std::vector<KeyboardEvent> _keyboard;
  Vec2 _pointer;
  Vec2 _wheel;
};

}  // namespace engine
