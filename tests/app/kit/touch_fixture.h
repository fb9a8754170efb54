#pragma once

#include <gmock/gmock.h>

#include "platform/ui/events.h"
#include "tests/support/core_fixture.h"

namespace test {

/// Adds one finger, and the passing of time, to a CoreFixture.
template <class Fixture = CoreFixture>
class TouchFixture : public Fixture {
 protected:
  using Fixture::StepFrames;

  void Wait(float seconds) {
    StepFrames(static_cast<int>(std::lround(seconds / this->FrameSeconds)));
  }

  /// Of the first active object of this name, in screen pixels.
  static Vec2 CenterOf(std::string_view name) {
    return ui::RectTransform::Of(*engine::Ref(engine::Object::Find(name))).ScreenRect().Center();
  }

  void Press(Vec2 position) {
    engine::Input::Current().TouchDown(0, _finger = position);
    StepFrames();
  }
  void MoveBy(Vec2 distance) {
    engine::Input::Current().TouchMove(0, _finger += distance);
    StepFrames();
  }
  /// After a last movement, in the same frame.
  void Release(Vec2 distance = {}) {
    engine::Input::Current().TouchUp(0, _finger += distance);
    StepFrames();
  }
  void Tap(std::string_view name) {
    StepFrames();
    Press(CenterOf(name));
    Release();
  }

 private:
  Vec2 _finger;
};

}  // namespace test
