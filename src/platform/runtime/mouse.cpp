/*
 * Turns the mouse into touches for the engine's input. Press fixes how many fingers are down, and
 * Move and Release then repeat each pointer position for that many.
 */
#include "platform/runtime/mouse.h"

#include "platform/engine/input.h"
#include "platform/engine/screen.h"

namespace runtime {
namespace {

using engine::Input;

// Finger 1 mirrors the pointer through the centre: on a 900 x 1600 screen, a pointer at (300, 400)
// puts it at (600, 1200).
Vec2 PlaceOf(int finger, Vec2 pointer) {
  return finger == 0 ? pointer : Vec2(engine::Screen::Size()) - pointer;
}

}  // namespace

void MouseFingers::Press(Vec2 position, bool withSecondFinger) {
  // Ends a press whose release never arrived, so no finger goes down twice.
  Release(position);
  _fingersDown = withSecondFinger ? 2 : 1;
  for (int finger = 0; finger < _fingersDown; ++finger) {
    Input::Current().TouchDown(finger, PlaceOf(finger, position));
  }
}

void MouseFingers::Move(Vec2 position) {
  // With no finger down, the mouse only hovers.
  if (_fingersDown == 0) Input::Current().MovePointer(position);
  for (int finger = 0; finger < _fingersDown; ++finger) {
    Input::Current().TouchMove(finger, PlaceOf(finger, position));
  }
}

void MouseFingers::Release(Vec2 position) {
  for (int finger = 0; finger < _fingersDown; ++finger) {
    Input::Current().TouchUp(finger, PlaceOf(finger, position));
  }
  _fingersDown = 0;
}

}  // namespace runtime
