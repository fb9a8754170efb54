#pragma once

#include "platform/engine/input.h"

namespace runtime {

/// Plays fingers with a mouse. The button is one finger; with Ctrl held at the press, a second
/// one lies opposite it across the centre of the screen, to pinch and turn with.
class MouseFingers {
 public:
  explicit MouseFingers(engine::Input& input) : _input(input) {}

  /// Positions are screen pixels.
  void Press(Vec2 position, bool withSecondFinger);
  void Move(Vec2 position);
  void Release(Vec2 position);

 private:
  engine::Input& _input;
  int _fingersDown = 0;
};

}  // namespace runtime
