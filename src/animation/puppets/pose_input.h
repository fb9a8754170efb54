// Reading the user on the pose screen: touches, the timeline and a typed loop length. Plain values
// with no engine; main thread only.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/base/types.h"

/// The phase of a finger in this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The fingers of one frame. A mouse button stands for one finger.
struct TouchFrame {
  bool pointerPressed = false, pointerHeld = false, pointerReleased = false;
  std::span<const TouchPhase> touches;  ///< Touch 0 first.
};

/// What the puppet controls make of a frame's fingers.
struct TouchEvents {
  bool begin = false;    ///< A finger came down.
  bool held = false;     ///< A finger is down.
  bool release = false;  ///< The edit ends: a lift, a cancelled touch, or a second finger.
};
TouchEvents ReadTouches(const TouchFrame& frame);

/// The loop length that a typed text asks for, in seconds; nothing for a text that is no length,
/// which earns the toast. With `timeLimit` it is kept within 1 to 30 seconds.
std::optional<float> ParseLoopLength(std::string_view text, bool timeLimit);

/// The timeline spans the screen: time 0 at its left edge, the loop's end at its right.
struct TimelineSpan {
  float screenWidth = 0;  ///< In pixels.
  float canvasScale = 1;  ///< Pixels a canvas unit of the timeline's canvas.
  float loopLength = 4;   ///< In seconds.

  float XPositionToTime(float canvasX) const;
  float TimeToXPosition(float seconds) const;
  /// The blend window, in seconds, of a pose detente this wide in canvas units.
  float BlendWidth(float detenteWidth) const;
};
