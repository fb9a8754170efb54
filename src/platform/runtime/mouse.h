#pragma once

#include "platform/base/types.h"

namespace runtime {

/// Plays fingers with a mouse. The button is one finger; with Ctrl held at the press, a second
/// one lies opposite it across the centre of the screen, to pinch and turn with.
class MouseFingers {
 public:
  /// Positions are screen pixels.
  void Press(Vec2 position, bool withSecondFinger);
  void Move(Vec2 position);
  void Release(Vec2 position);

 private:
  int _fingersDown = 0;
};

}  // namespace runtime
