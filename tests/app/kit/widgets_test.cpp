/*
 * Puts kit widgets on a canvas one at a time, drives them with a simulated finger or passing time,
 * and reads back their text, position, scale or colour. Add builds a widget and returns a
 * reference that the test keeps using. Every touch also steps frames, so the checks after it see
 * what the widget made of it.
 */
#include "app/kit/effects.h"
#include "app/kit/slide_control.h"
#include "app/kit/timeline_aids.h"
#include "app/kit/video_aids.h"
#include "tests/app/kit/kit_fixture.h"

namespace {

using namespace kit;
using Widgets = test::KitFixture;

TEST_F(Widgets, ASliderFollowsTheFingerWithinItsRange) {
  auto& slider = Add<SlideControl>([] { return SlideControl::Build("Gain", "Gain").Width(432); });
  StepFrames();
  Press(CenterOf("Gain"));
  MoveBy({75, 0});
  EXPECT_EQ(slider.valText->text, "0.5");
  EXPECT_FLOAT_EQ(CenterOf("Knob").x, 345);
  // The finger is now 225 pixels right of where it went down, and the value ends at exactly 1.
  MoveBy({150, 0});
  EXPECT_EQ(slider.ControlValue, 1);
}

TEST_F(Widgets, AFlashThatWasBuiltHiddenShowsOnceAndHides) {
  auto& flash =
      Add<ScreenFlash>([] { return Shape("Flash", Color(1)).Hidden().With<ScreenFlash>(); });
  flash.Flash(Rgb(0x000000), 0.5f);
  StepFrames();
  ASSERT_TRUE(flash.Owner().IsActiveSelf());
  EXPECT_EQ(flash.Owner().Require<ui::Image>().color, Rgb(0x000000));
  // Slightly more than the 0.5 seconds of the flash, because Wait rounds to whole frames.
  Wait(0.55f);
  EXPECT_FALSE(flash.Owner().IsActiveSelf());
}

TEST_F(Widgets, TheLikeButtonSwellsForItsOwnerAndRestsOnceLiked) {
  auto scene = WiggleLikeButton::Scene::OwnAndLiked;
  auto& like = Add<WiggleLikeButton>(
      [&] { return Box("Like").With<WiggleLikeButton>([&] { return scene; }); });
  Wait(0.5f);
  EXPECT_NEAR(like.Owner().LocalScale().x, 1.375f, 0.03f);
  // The button was given a callable that reads this local by reference, so the new value reaches
  // it without another call.
  scene = WiggleLikeButton::Scene::LikedByUser;
  StepFrames();
  EXPECT_EQ(like.Owner().LocalScale(), Vec3(1));
}

TEST_F(Widgets, ATimelineEdgeSetsTheClockAndStopsAtTheOtherEdge) {
  auto& clock = engine::Object::Create("Clock").Add<Script_LoopProgressionBar>();
  auto& left = Add<script_detenteEdgeControl>([&] {
    return Box("Left")
        .Size(60)
        .Background(Theme::Clear)
        .With<script_detenteEdgeControl>(clock, true);
  });
  left.oppositeControl = Box("Right").Pin(ui::Align::Center, {180, 0}).In(canvas.Owner()).Object();
  int edits = 0;
  left.onEdited.Add([&] { ++edits; });

  StepFrames();
  Press(CenterOf("Left") + Vec2(10, 0));
  MoveBy({-135, 0});
  EXPECT_FLOAT_EQ(clock.time, 1);
  // The moves add up to 255 to the right, but the edge stops at 180, where the opposite control
  // sits.
  MoveBy({390, 0});
  EXPECT_EQ(left.Owner().LocalPosition().x, 180);
  EXPECT_FLOAT_EQ(clock.time, 3);
  // One edit for each of the two moves, none for the press.
  EXPECT_EQ(edits, 2);
}

TEST_F(Widgets, AVideoFrameIsNineBySixteenAndScalesItsTexts) {
  auto& frame = Add<sizeVidElement>(
      [] { return Box("Frame", {Label("Caption", "Hello")}).With<sizeVidElement>(); });
  StepFrames();
  EXPECT_NEAR(frame.Transform().Width(), 720, 0.01f);
  EXPECT_NEAR(frame.Transform().Height(), 1280, 0.01f);
  EXPECT_EQ(frame.Owner().GetInChildren<ui::Text>()->style.size, 39);
}

}  // namespace
