/*
 * Follows the touch marker's size while a finger is held and then lifted, and its place between
 * the finger and a selected handle. The size test calls On or Off again before each frame.
 */
#include "animation/puppets/touch_indicator.h"

#include "platform/engine/screen.h"
#include "tests/support/core_fixture.h"

namespace {

class Indicator : public test::CoreFixture {
 protected:
  Indicator() {
    marker.canvasScale = [] { return 2.0f; };
    marker.touchPosition = [](int) { return Vec2(engine::Screen::Size()) / 2.0f; };
  }

  TouchIndicator& marker = engine::Object::Create("Marker").Add<TouchIndicator>();
  float Scale() const { return marker.Owner().LocalScale().x; }
};

TEST_F(Indicator, PopsToItsPeakThenRestsAndVanishesAfterTheFingerLifts) {
  float peak = 0;
  for (int frame = 0; frame < 60; ++frame) {
    marker.On(0);
    StepFrames();
    peak = std::max(peak, Scale());
  }
  // With a canvas scale of 2 the peak is 4; the 3.9 allows for frames that fall to either side of
  // it.
  EXPECT_GT(peak, 3.9f) << "The peak is twice the canvas scale";
  EXPECT_LE(peak, 4);
  EXPECT_NEAR(Scale(), 2, 0.01f) << "It rests at the canvas scale";

  // The frame limit ends the loop even if the marker never hides.
  for (int frame = 0; frame < 60 && marker.Owner().IsActiveSelf(); ++frame) {
    marker.Off();
    StepFrames();
  }
  EXPECT_FALSE(marker.Owner().IsActiveSelf());
}

TEST_F(Indicator, SitsMostOfTheWayToTheSelectedHandle) {
  marker.selectedHandle = [] { return std::optional<Vec3>({100, 0, 0}); };
  marker.On(0);
  marker.On(0);
  // Seven tenths of the way from the finger to the handle at 100.
  EXPECT_EQ(marker.Owner().Position(), Vec3(70, 0, 0));
}

}  // namespace
