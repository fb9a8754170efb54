/*
 * Checks how control tracks, which are loops of 2D samples, are read, resized, faded and copied.
 * The first tests call the free functions SampleTrack and RepeatTrack, and the others go through a
 * character whose track 1 holds a ramp. Since a ramp's samples equal their own index, a value read
 * back shows where in the loop it was taken.
 */
#include "tests/support/head_fixture.h"
#include "tests/support/matchers.h"

using test::IsNear;
using testing::Each;

namespace {

// Sample i is (i, -i); the opposite signs would show up swapped components.
std::vector<Vec2> Ramp(int length) {
  std::vector<Vec2> samples;
  samples.reserve(length);
  for (int i = 0; i < length; ++i) samples.emplace_back(i, -i);
  return samples;
}

TEST(ControlTrack, IsSampledRoundTheLoop) {
  // At 10 samples a second, 0.375 is position 3.75, between the last sample, 3, and the first, 0,
  // which gives 3 * 0.25 = 0.75. Time 0.55 is position 5.5, one loop of four past 1.5.
  const std::vector<std::pair<float, float>> valueAtTime{
      {0.15f, 1.5f}, {0.375f, 0.75f}, {0.4f, 0}, {0.55f, 1.5f}};
  for (const auto& [time, value] : valueAtTime) {
    EXPECT_THAT(SampleTrack(Ramp(4), {time, 10}), IsNear(Vec2(value, -value))) << time;
  }
}

TEST(ControlTrack, IsRepeatedAWholeNumberOfTimes) {
  struct Case {
    int from, to, repeats;
  };
  // The repeats are stretched or squeezed to fill the output exactly: 40 samples into 100 become
  // two runs of 50, and 20 into 72 four runs of 18. Only the start of a run is zero, so counting
  // zeros counts the runs.
  for (const Case c : {Case{60, 120, 2}, Case{120, 60, 1}, Case{40, 100, 2}, Case{20, 72, 4}}) {
    std::vector<Vec2> output(c.to);
    RepeatTrack(Ramp(c.from), output);
    EXPECT_EQ(std::ranges::count(output, Vec2(0)), c.repeats) << c.from << " to " << c.to;
    EXPECT_NEAR(output[c.to / c.repeats / 2].x, (c.from - 1) / 2.0, 1e-3);
  }
}

class CharacterTracks : public test::HeadFixture {
 protected:
  CharacterTracks() {
    head.CreateAnimControlTracks(60, false);
    head.GetControlTracks()[1] = {"Jaw", Ramp(60)};
    // Comes last, so that the setup does not count as a change to the head.
    head.SetModified(false);
  }

  Character& head = NewCharacter();
};

TEST_F(CharacterTracks, AnotherLengthKeepsTheMotionUnlessItIsDropped) {
  head.CreateAnimControlTracks(120, false);
  EXPECT_EQ(head.GetControlAnimIndexMax(), 119);
  EXPECT_EQ(head.GetControlTracks()[1].name, "Jaw");
  // Half-way along reads about 30, so the ramp was stretched over the new length. Repeating it
  // would give 0 here.
  EXPECT_THAT(head.GetControlTrackValue(1, 60), IsNear(Vec3(30, -30, 0), 0.5f));

  head.CreateAnimControlTracks(120, true);
  EXPECT_THAT(head.GetControlTracks(), Each(ControlTrack{"", std::vector<Vec2>(120)}));
}

TEST_F(CharacterTracks, IndicesOutsideTheLoopWrap) {
  EXPECT_EQ(head.GetTrackIndexFloor(3.9f), 3);
  EXPECT_EQ(head.GetTrackIndexFloor(-0.5f), 59);
  EXPECT_EQ(head.GetTrackIndexFloor(60), 59);
  EXPECT_EQ(head.GetTrackIndexCeiling(59.5f), 0);
}

TEST_F(CharacterTracks, FadingModifiesTheHeadAndClearingDoesNot) {
  head.ClearLoopRecordingTrack(0);
  EXPECT_FALSE(head.IsModified());
  head.ZeroAnimation(0.25f);
  EXPECT_TRUE(head.IsModified());
  EXPECT_EQ(head.GetControlTrackValue(1, 4), Vec3(3, -3, 0));
  // An amount above 1 fades to zero and does not turn the motion round. The 0.25 before it left
  // three quarters, 4 becoming 3.
  head.ZeroAnimation(2);
  EXPECT_EQ(head.GetControlTrackValue(1, 4), Vec3(0));
}

TEST_F(CharacterTracks, RangeErrorsAreReportedAndGoNoFurther) {
  const std::size_t count = head.GetControlTracks().size();
  EXPECT_EQ(head.GetControlTrackValue(999, 0), Vec3(0));
  // Index 60 is one past the end and is not wrapped here; it yields zero and a report.
  EXPECT_EQ(head.GetControlTrackValue(1, 60), Vec3(0));
  // The caller sizes the clone. What fits is copied, here two tracks of three samples, and the
  // mismatch is logged.
  ControlTracks clone(2, {"", std::vector<Vec2>(3)});
  head.CloneControlTracks(clone);
  EXPECT_EQ(clone[1], (ControlTrack{"Jaw", Ramp(3)}));

  const std::vector<std::string> reports{
      fmt::format("GetControlTrackValue controlIndex: 999 out of range: {}", count),
      "GetControlTrackValue trackIndex: 60 out of range: 60",
      fmt::format(
          "Clone Control Tracks had length mismatch:  trackCount = {}, cloneTrackCount = 2, "
          "trackAnimLength = 60, cloneAnimLength = 3",
          count)};
  EXPECT_THAT(log.Failures(), testing::IsSupersetOf(reports));
}

}  // namespace
