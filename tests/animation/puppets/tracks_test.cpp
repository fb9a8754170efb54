/*
 * Checks the arithmetic on control tracks: how a handle's value is blended into the samples around
 * the playhead, how recording fills the samples that the playhead passed, and how smoothing evens
 * them out. A BlendWindow carries the loop's size, the playhead and the reach of the blend, and
 * the blends take their wrapped indices from it. Many cases sit at the loop's end, because a track
 * is a ring whose last sample is followed by its first.
 */
#include <gmock/gmock.h>

#include "animation/puppets/puppet_tracks.h"

namespace {

using testing::Each;
using testing::ElementsAre;

constexpr float Hz = 30;

ControlTracks Tracks(int controls, int samples, Vec2 value = {}) {
  return ControlTracks(controls, ControlTrack{"", std::vector<Vec2>(samples, value)});
}

// `blendWidth` is in seconds: 0.5 at 30 samples a second reaches 15 samples.
BlendWindow Window(int samples, int current, float blendWidth = 5) {
  return BlendWindow::Of(samples, current, blendWidth, Hz);
}

TEST(BlendWindow, HasTheDefaultsOfAFourSecondLoop) {
  const BlendWindow window = Window(120, 0);
  // The default 5 seconds ask for 150 samples, and the width is held to one less than the loop.
  EXPECT_EQ(window.width, 119);
  EXPECT_FLOAT_EQ(window.smoothSeconds, 0.25f);
  // 0.25 seconds are 7.5 samples, rounded up to 8.
  EXPECT_EQ(window.BackwardLength(), 8);
  EXPECT_EQ(window.Backward(1), 119);
  // A full turn of 120 comes back to the sample it started from.
  EXPECT_EQ(window.Forward(120), 0);
  EXPECT_EQ(window.RaisedCosine(0), 0);
}

TEST(Blends, EachWritesTheHandlesExactValueAtThePlayhead) {
  const Vec2 value{0.7f, -0.3f};
  using Blend = std::function<void(ControlTracks&, std::vector<HandleValue>&, const BlendWindow&)>;
  const ControlTracks snapshot = Tracks(1, 120, {0.2f, 0.2f});
  // The joining blend smooths over what it wrote, so it comes only near.
  ControlTracks joined = Tracks(1, 120, {0.2f, 0.2f});
  std::vector<HandleValue> changed{{value, true}};
  DoFrameDataBlend(joined, changed, Window(120, 45, 1), true, 1.5f, 4);
  EXPECT_NEAR(joined[0].animTrack[45].x, value.x, 0.01f);
  EXPECT_FALSE(changed[0].needsUpdate);

  // The lambdas give blends of different signatures one shape, so a single loop can check them;
  // those that need no snapshot or handles ignore them.
  const std::vector<std::pair<const char*, Blend>> blends = {
      {"snapshot",
       [&](auto& t, auto& h, auto& w) { DoFrameDataBlendToSnapshot(t, snapshot, h, w); }},
      {"delta",
       [&](auto& t, auto& h, auto& w) { DoControlDeltaBlendToSnapshot(t, snapshot, h, w); }},
      {"backward", [&](auto& t, auto&, auto& w) { DoBackwardBlend(t, 0, value, w); }},
      {"control", [&](auto& t, auto&, auto& w) { BlendControl(t, 0, value, w); }},
      {"all", [](auto& t, auto& h, auto& w) { DoBackwardBlendAllHandles(t, h, w); }},
  };
  for (const auto& [name, blend] : blends) {
    ControlTracks tracks = Tracks(1, 120, {0.2f, 0.2f});
    std::vector<HandleValue> handles{{value, true}};
    blend(tracks, handles, Window(120, 45, 1));
    EXPECT_EQ(tracks[0].animTrack[45], value) << name;
    // One second reaches 30 samples from 45, to 75 at most, so 100 keeps its old value.
    EXPECT_NE(tracks[0].animTrack[100], value) << name << " fades out";
  }
}

TEST(Blends, WrapRoundLoopsShorterThanTheirWindows) {
  for (const int samples : {1, 2, 3, 7}) {
    for (const int current : {0, samples - 1}) {
      ControlTracks tracks = Tracks(2, samples, {0.5f, 0.5f});
      const ControlTracks snapshot = tracks;
      std::vector<HandleValue> handles{{{1, 1}, true}, {{-1, 0}, true}};
      const BlendWindow window = Window(samples, current);
      // The blends run one after another over the same tracks, so each starts from what the one
      // before left.
      DoBackwardBlend(tracks, 0, {1, 1}, window);
      BlendControl(tracks, 1, {-1, 0}, window);
      DoBackwardBlendAllHandles(tracks, handles, window);
      DoFrameDataBlendToSnapshot(tracks, snapshot, handles, window);
      DoControlDeltaBlendToSnapshot(tracks, snapshot, handles, window);
      DoFrameDataBlend(tracks, handles, window, true, 0.01f, samples / Hz);
      RunSmoothingKernel(tracks);
      for (const ControlTrack& track : tracks) {
        ASSERT_EQ(track.animTrack.size(), samples);
        // The tracks and the handles start within 1 of zero, and a weighted mean cannot leave that
        // range. A NaN, as from dividing by a width of 0 in a loop of one sample, fails too, since
        // it compares false with everything.
        for (const Vec2& v : track.animTrack)
          EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v), Vec2(1))));
      }
    }
  }
}

TEST(Blends, OneControlFadesAlikeBothWaysAndLeavesTheOthers) {
  ControlTracks tracks = Tracks(2, 120);
  BlendControl(tracks, 1, {1, -1}, Window(120, 2, 0.5f));  // 15 samples wide
  const auto& track = tracks[1].animTrack;
  EXPECT_EQ(track[2], Vec2(1, -1));
  for (const int k : {1, 5, 14}) {
    // Adding 120 before the modulo keeps the index from going negative: for k = 5, 2 - 5 + 120
    // gives 117.
    EXPECT_EQ(track[2 + k], track[(2 - k + 120) % 120]) << k;
    EXPECT_GT(track[2 + k].x, 0) << k;
    EXPECT_LT(track[2 + k].x, track[2 + k - 1].x) << k;
  }
  EXPECT_EQ(track[17], Vec2(0)) << "beyond the window";
  EXPECT_THAT(tracks[0].animTrack, Each(Vec2(0)));
}

TEST(Recording, AFillRampsFromTheLastRecordedSampleToThePlayhead) {
  struct Case {
    const char* name;
    int last;
    float playhead;
    std::vector<int> ramp;  // The samples written, in order; the last holds the value.
    int lastAfter;
  };
  // The ramp runs one sample past the playhead. From 4 to 8, samples 5 to 8 get 1/4, 2/4, 3/4 and
  // all of the change, and 9 holds the value too. At 4.6 the playhead is still on sample 4, so
  // nothing is written and `last` stays.
  const std::vector<Case> cases = {
      {"within the loop", 4, 8, {5, 6, 7, 8, 9}, 8},
      {"between samples", 4, 6.5f, {5, 6, 7}, 6},
      {"across the end", 9, 2, {10, 11, 0, 1, 2, 3}, 2},
      {"not a sample on", 4, 4.6f, {}, 4},
  };
  for (const Case& c : cases) {
    ControlTrack track{"", std::vector<Vec2>(12, Vec2(0))};
    track.animTrack[c.last] = {1, 1};
    int last = c.last;
    SetInterpolatedTrackValues(track, {3, -1}, last, c.playhead);
    EXPECT_EQ(last, c.lastAfter) << c.name;
    // A playhead behind the last sample has wrapped: from 9 to 2 in a loop of 12 it passed 2 - 9 +
    // 12 = 5.
    const float passed = c.playhead - c.last + (c.playhead < c.last ? 12 : 0);
    for (std::size_t m = 0; m < c.ramp.size(); ++m) {
      const float along = std::min((m + 1) / passed, 1.0f);
      EXPECT_NEAR(track.animTrack[c.ramp[m]].x, 1 + 2 * along, 1e-5f) << c.name << " " << m;
      EXPECT_NEAR(track.animTrack[c.ramp[m]].y, 1 - 2 * along, 1e-5f) << c.name << " " << m;
    }
    if (!c.ramp.empty()) {
      EXPECT_EQ(track.animTrack[c.ramp.back()], Vec2(3, -1)) << c.name;
    }
    EXPECT_EQ(track.animTrack[c.last], Vec2(1, 1)) << c.name << ": its start stays";
    // Counts the start and the ramp, then takes one off for each sample that is not zero. The
    // ramp's x runs from 1 to 3, so no written sample can pass for an empty one.
    int written = 1 + static_cast<int>(c.ramp.size());
    for (const Vec2& v : track.animTrack) written -= v != Vec2(0);
    EXPECT_EQ(written, 0) << c.name << ": nothing else";
  }
}

TEST(Smoothing, KernelSpreadsASpikeAcrossTheLoopsEnd) {
  ControlTracks tracks = Tracks(2, 6, {0.4f, 0.4f});
  tracks[0].animTrack[0] = {1, 0};
  tracks[0].animTrack[1] = tracks[0].animTrack[2] = tracks[0].animTrack[3] = {};
  tracks[0].animTrack[4] = tracks[0].animTrack[5] = {};
  RunSmoothingKernel(tracks);
  // The weights are 1/4, 1/2 and 1/4. They must be applied to the old values: smoothing in place
  // would feed sample 1 the new 0.5 of sample 0 and give 0.125 instead of 0.25.
  EXPECT_THAT(tracks[0].animTrack, ElementsAre(Vec2(0.5f, 0), Vec2(0.25f, 0), Vec2(0), Vec2(0),
                                               Vec2(0), Vec2(0.25f, 0)));
  EXPECT_THAT(tracks[1].animTrack, Each(Vec2(0.4f)));
}

TEST(Smoothing, BSplineWindowKeepsConstantsAndSoftensASpike) {
  // At whole distances the weights are 1/6, 2/3 and 1/6, which add up to 1; that is why a constant
  // track stays constant.
  EXPECT_FLOAT_EQ(BSplineFilter(0), 2.0f / 3);
  EXPECT_FLOAT_EQ(BSplineFilter(1), 1.0f / 6);
  EXPECT_EQ(BSplineFilter(2), 0);
  ControlTracks tracks = Tracks(2, 120, {0.3f, 0.3f});
  tracks[1].animTrack[119] = {1, 1};
  PerformSmoothingAtIndex(tracks, 119, Window(120, 0));
  for (const Vec2& v : tracks[0].animTrack) EXPECT_NEAR(v.x, 0.3f, 1e-6f);
  EXPECT_LT(tracks[1].animTrack[119].x, 0.8f);
  // The spike at 119 raises sample 0, its neighbour across the loop's end.
  EXPECT_GT(tracks[1].animTrack[0].x, 0.3f);
}

TEST(Recording, AStepAcrossTheLoopsEndWritesItsFirstSamples) {
  ControlTracks tracks = Tracks(2, 120);
  const std::vector<HandleValue> handles{{{0.9f, 0.6f}, true}, {{1, 1}, false}};
  const std::vector<Vec2> last{{0, 0}, {0, 0}};
  // The loop is 4 seconds long, so the step from 3.99 to 0.02 lasts 0.03. Sample 0 comes 0.01 into
  // it and gets a third of 0.9; sample 1, at 0.033, lies just past the playhead and gets the full
  // value.
  EXPECT_TRUE(RecordSamples(tracks, handles, last, 3.99f, 0.02f, Hz));
  EXPECT_NEAR(tracks[0].animTrack[0].x, 0.3f, 1e-3f) << "a third of the way";
  EXPECT_EQ(tracks[0].animTrack[1], Vec2(0.9f, 0.6f));
  EXPECT_EQ(tracks[0].animTrack[2], Vec2(0));
  EXPECT_THAT(tracks[1].animTrack, Each(Vec2(0))) << "It did not change";
  // 1.001 to 1.002 seconds is 30.03 to 30.06 in samples, so none is passed and nothing is
  // recorded.
  EXPECT_FALSE(RecordSamples(tracks, handles, last, 1.001f, 1.002f, Hz));
}

TEST(Input, TurnsWithTheHeadsRoll) {
  const Vec2 turned = RotateInputToHeadAlignment({1, 0}, 90);
  // The sine and cosine of 90 degrees are not exact in floating point, hence the tolerance.
  EXPECT_NEAR(turned.x, 0, 1e-6f);
  EXPECT_NEAR(turned.y, 1, 1e-6f);
  EXPECT_EQ(RotateInputToHeadAlignment({}, 30), Vec2(0));
}

}  // namespace
