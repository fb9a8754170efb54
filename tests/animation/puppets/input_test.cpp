/*
 * Checks the small conversions behind the pose screen's input: touches read into begin, held and
 * release flags, a typed loop length, and the mapping between screen positions and loop time.
 * These are plain tables of values that need no stage. The last test does use the stage fixture,
 * since it passes a sample count through the scene into the clock.
 */
#include "animation/puppets/pose_input.h"
#include "tests/support/stage_fixture.h"

namespace {

using P = TouchPhase;

TEST(Touches, ACancelledTouchEndsTheEditLikeALift) {
  struct Case {
    std::vector<TouchPhase> touches;
    bool begin, held, release;
  };
  // With two touches no edit begins: a Began beside a Moved reads as held and released together,
  // so a second finger ends the drag.
  for (const Case& c : std::vector<Case>{
           {{P::Began}, true, true, false},
           {{P::Moved}, false, true, false},
           {{P::Ended}, false, false, true},
           {{P::Canceled}, false, false, true},
           {{P::Moved, P::Began}, false, true, true},
           {{}, false, false, false},
       }) {
    const TouchEvents events = ReadTouches({.touches = c.touches});
    EXPECT_EQ(events.begin, c.begin);
    EXPECT_EQ(events.held, c.held);
    EXPECT_EQ(events.release, c.release) << c.touches.size();
  }
  EXPECT_TRUE(ReadTouches({.pointerReleased = true}).release);
}

TEST(LoopLength, IsAFiniteNumberWithinTheLimits) {
  struct Case {
    const char* text;
    bool limited;
    std::optional<float> seconds;
  };
  // An empty optional means the text is refused. With limits, -3 is raised to 1 yet 0 is refused;
  // without them, -3 is refused and 45 stays as it is.
  for (const Case& c : std::vector<Case>{{"0.5", true, 1},
                                         {"45", true, 30},
                                         {"1", true, 1},
                                         {"30", true, 30},
                                         {"-3", true, 1},
                                         {"abc", true, {}},
                                         {"0", true, {}},
                                         {"NaN", true, {}},
                                         {"nan", false, {}},
                                         {"inf", false, {}},
                                         {"45", false, 45},
                                         {"-3", false, {}},
                                         {" 2.5 ", true, 2.5f}}) {
    EXPECT_EQ(ParseLoopLength(c.text, c.limited), c.seconds) << c.text;
  }
}

TEST(Timeline, SpansTheScreenFromTheLoopsStartToItsEnd) {
  // 540 pixels at scale 1.5 are 360 canvas units centred on 0, so second 3 of 4 lies at 0.75 * 360
  // - 180 = 90.
  const TimelineSpan span{.screenWidth = 540, .canvasScale = 1.5f, .loopLength = 4};
  EXPECT_FLOAT_EQ(span.XPositionToTime(-180), 0);
  EXPECT_FLOAT_EQ(span.XPositionToTime(180), 4);
  EXPECT_FLOAT_EQ(span.TimeToXPosition(3), 90);
  EXPECT_NEAR(span.BlendWidth(150), 0.43f, 0.01f);
}

using LoopCount = test::StageFixture;

TEST_F(LoopCount, ASceneSetFromACountGivesTheClockThatCount) {
  for (const int samples : {63, 125, 250, 30, 900}) {
    scene.SetLoopLengthFromCount(samples);
    stage.Clock().InitializeForNewScene(scene);
    EXPECT_EQ(stage.Clock().GetLoopSampleCount(), samples);
  }
}

}  // namespace
