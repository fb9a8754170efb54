/*
 * Steps a small engine world at 60 frames a second and checks where two tutorial pointers stand
 * after a known time.
 */
#include "tutorials/pointer_animation.h"

#include <gmock/gmock.h>

#include "platform/engine/world.h"

namespace {

using engine::Object;

constexpr float Frame = 1.0f / 60;

TEST(FingerIndicator, SendsOneRingAPulseAndRecoversFromAFlash) {
  engine::World world;
  Object& hand = Object::Create("Hand");
  auto& finger = hand.Add<FingerIndicator>();
  finger.handImage = hand.Add<ui::Image>();
  finger.ripple = hand.CreateChild("Ripple").Add<ui::Image>();
  finger.FlashHand();
  world.Step(Frame);
  EXPECT_GT(hand.LocalScale().x, 2 * finger.maxScale);

  int rings = 0;
  for (int frame = 0; frame < 5 * 60; ++frame) {
    const float before = finger.ripple->Owner().LocalScale().x;
    world.Step(Frame);
    // A drop in the ripple's scale is taken as the start of a new ring; 300 frames, or five
    // seconds, give five.
    rings += finger.ripple->Owner().LocalScale().x < before;
  }
  EXPECT_EQ(rings, 5);
  EXPECT_LE(hand.LocalScale().x, finger.maxScale + 1e-3f);
  EXPECT_NEAR(finger.handImage->color.r, finger.baseColor.r, 1e-3f);
}

TEST(ProceduralAnimate, BobsAlongItsOwnAxisAboutTheLatestPlace) {
  engine::World world;
  Object& arrow = Object::Create("Arrow");
  arrow.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
  auto& animator = arrow.Add<Script_ProceduralAnimate>();
  world.Step(Frame);
  animator.SetPos({100, 50, 0});

  for (int frame = 1; frame < 94; ++frame) world.Step(Frame);  // A quarter of a swing.
  // After 94 frames, 1.567 s or nearly pi/2, the swing is at its full 10 units. The turn of 90
  // degrees points the arrow's own y axis along -x, so x goes from 100 to 90 and y stays.
  EXPECT_NEAR(arrow.LocalPosition().x, 90, 0.1f);
  EXPECT_NEAR(arrow.LocalPosition().y, 50, 0.1f);
}

}  // namespace
