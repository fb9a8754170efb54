#include "platform/runtime/mouse.h"

#include "platform/engine/screen.h"

namespace runtime {
namespace {

Vec2 PlaceOf(int finger, Vec2 pointer) {
  return finger == 0 ? pointer : Vec2(engine::Screen::Size()) - pointer;
}

}  // namespace

void MouseFingers::Press(Vec2 position, bool withSecondFinger) {
  Release(position);
  _fingersDown = withSecondFinger ? 2 : 1;
  for (int finger = 0; finger < _fingersDown; ++finger) {
    _input.TouchDown(finger, PlaceOf(finger, position));
  }
}

void MouseFingers::Move(Vec2 position) {
  if (_fingersDown == 0) _input.MovePointer(position);
  for (int finger = 0; finger < _fingersDown; ++finger) {
    _input.TouchMove(finger, PlaceOf(finger, position));
  }
}

void MouseFingers::Release(Vec2 position) {
  for (int finger = 0; finger < _fingersDown; ++finger) {
    _input.TouchUp(finger, PlaceOf(finger, position));
  }
  _fingersDown = 0;
}

}  // namespace runtime
