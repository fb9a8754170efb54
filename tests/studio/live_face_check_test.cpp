/*
 * Feeds LandmarkSmoother made-up landmarks frame by frame and checks the steadied points, the
 * length of its window and the kind of search it wants next. Track takes in a frame's result and
 * NextSearch takes the time passed, so the order of the calls decides the outcome.
 */
#include "studio/live_face_check.h"

#include <gmock/gmock.h>

namespace {

constexpr float Frame = 1.0f / 60;
constexpr IVec2 Size{100, 100};

// The span only borrows the points. A list written in the call lives until that statement ends, so
// the result must go straight into Track and not be stored.
std::optional<std::span<const Vec2>> Found(const std::vector<Vec2>& points) { return points; }

TEST(LandmarkSmoother, AStillFaceWidensTheWindowOneFrameAtATime) {
  LandmarkSmoother smoother;
  const std::vector<Vec2> face{{10, 20}, {30, 40}};
  EXPECT_EQ(smoother.NextSearch(Frame), LandmarkSmoother::Search::Fresh);
  // Runs past 21 frames to show that the window stops there: 3 frames give 3, and 25 give 21.
  for (int frame = 1; frame <= 25; ++frame) {
    const auto steadied = smoother.Track(Found(face), Size, Frame);
    ASSERT_TRUE(steadied);
    EXPECT_EQ(smoother.WindowFrames(), std::min(frame, 21));
    EXPECT_EQ((*steadied)[1], Vec2(30, 40));
  }
  EXPECT_EQ(smoother.NextSearch(Frame), LandmarkSmoother::Search::Cached);
}

TEST(LandmarkSmoother, TakesTheMedianOfItsWindow) {
  LandmarkSmoother smoother;
  smoother.Track(Found({{0, 0}}), Size, Frame);
  // Slow steps, so that the window grows: 0, 0, 0.6, then 0.9.
  const auto second = smoother.Track(Found({{0, 0}}), Size, Frame);
  EXPECT_EQ((*second)[0].x, 0);
  const auto third = smoother.Track(Found({{0.6f, 0}}), Size, Frame);
  EXPECT_EQ(smoother.WindowFrames(), 3);
  EXPECT_FLOAT_EQ((*third)[0].x, 0) << "The middle of 0, 0 and 0.6";
  const auto fourth = smoother.Track(Found({{0.9f, 0}}), Size, Frame);
  EXPECT_EQ(smoother.WindowFrames(), 4);
  EXPECT_FLOAT_EQ((*fourth)[0].x, 0.3f) << "The mean of the two middle values";
}

TEST(LandmarkSmoother, AFastFaceKeepsTwoFramesAndSearchesAfresh) {
  LandmarkSmoother smoother;
  for (int frame = 0; frame < 10; ++frame) {
    // Ten pixels a frame, ending at 90 and so still inside the 100-pixel picture.
    smoother.Track(Found({{10.0f * frame, 0}}), Size, Frame);
  }
  EXPECT_GE(smoother.LastVelocity(), 5);
  EXPECT_EQ(smoother.WindowFrames(), 2);
  EXPECT_EQ(smoother.NextSearch(Frame), LandmarkSmoother::Search::Fresh);
}

TEST(LandmarkSmoother, AFrameWithoutTimeAndALostFaceAreHarmless) {
  LandmarkSmoother smoother;
  smoother.Track(Found({{0, 0}}), Size, Frame);
  // The face moves while no time passes, so a plain distance over time would divide by zero.
  const auto same = smoother.Track(Found({{5, 5}}), Size, 0);
  ASSERT_TRUE(same);
  EXPECT_TRUE(std::isfinite(smoother.LastVelocity()));
  EXPECT_TRUE(std::isfinite((*same)[0].x));

  EXPECT_FALSE(smoother.Track(std::nullopt, Size, Frame));
  EXPECT_EQ(smoother.NextSearch(Frame), LandmarkSmoother::Search::Fresh) << "A lost face";
  EXPECT_FALSE(smoother.Track(std::nullopt, Size, Frame));
  EXPECT_EQ(smoother.NextSearch(Frame), LandmarkSmoother::Search::None) << "No face: wait";
  // A full second passes in this call, which is enough to end the wait.
  EXPECT_EQ(smoother.NextSearch(1), LandmarkSmoother::Search::Fresh) << "Then try again";
}

}  // namespace
