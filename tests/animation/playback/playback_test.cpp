/*
 * Checks the loop clock and the playback that poses heads from it: recorded tracks, waking,
 * idling, live performance and prepared loops. The clock supplies the time, and
 * UpdateCharacterPlayback combines it with the frame's options and leaves the result in the
 * handles, the head's turn and the mesh, where the tests read it. The random generator is seeded
 * before the portrait is opened, so idle motion repeats from run to run. The last test compares
 * two heads posed in one call with each posed alone.
 */
#include "platform/engine/random.h"
#include "tests/support/stage_fixture.h"

namespace {

using test::IsNear;
// Tracks hold 30 samples a second, so this is the time from one sample to the next.
constexpr float Sample = 1.0f / 30;

using LoopClock = test::StageFixture;

TEST_F(LoopClock, RunsRoundTheLoopOnlyWhilePlayingEvenAfterAStall) {
  Script_LoopProgressionBar& clock = stage.Clock();
  clock.time = 3;
  // A loop of 0.1 s has three samples, numbered 0 to 2.
  scene.SetAnimationLoopLength(0.1f);
  clock.InitializeForNewScene(scene);
  world.Step(0.05f);
  EXPECT_EQ(clock.time, 0);

  clock.previewing = true;
  // 0.25 s is two whole rounds of 0.1 and 0.05 more. That is sample 0.05 x 30 = 1.5, so the index
  // is 1 and the quantized time 1/30.
  world.Step(0.25f);
  EXPECT_NEAR(clock.time, 0.05f, 1e-5f);
  EXPECT_EQ(clock.currentTrackIndex, 1);
  EXPECT_FLOAT_EQ(clock.GetQuantizedTime(), Sample);

  clock.isDragging = true;
  // While dragged, the clock keeps the time it is given. The loop's very end would be sample 3, so
  // the index stops at the last one, 2.
  clock.time = 0.1f;
  world.Step(0.05f);
  EXPECT_EQ(clock.currentTrackIndex, 2);
  EXPECT_EQ(clock.Owner().LocalScale(), Vec3(1));
  EXPECT_EQ(clock.GetTrackIndexBlendWidth(), 2);
}

class Playback : public test::StageFixture {
 protected:
  Playback() {
    engine::Random::Seed(1);
    stage.Open(test::Portraits()[1]);
  }

  Character& Head() { return scene.GetChar(0); }
  // Returns the samples themselves, so that a test can write into the track.
  std::vector<Vec2>& Track(std::string_view handle) {
    return Head().GetControlTracks().at(stage.Controls().GetControlHandleIndex(handle)).animTrack;
  }
  Vec2 Value(std::string_view handle) {
    return stage.Controls().ControlHandles.at(stage.Controls().GetControlHandleIndex(handle)).vPos;
  }
  // A live frame, which computes the pose instead of reading it from a prepared loop.
  void PlayLive(float seconds) {
    playback.UpdateCharacterPlayback({.timeDelta = seconds, .includeTicks = true});
  }

  /// The vertices after a frame of the prepared loop.
  std::vector<Vec3> LoopFrame(float time) {
    clock.time = time;
    playback.UpdateCharacterPlayback({.timeDelta = Sample, .loopable = true, .includeTicks = true});
    const auto vertices = Head().Owner().Require<render::MeshRenderer>().mesh->Vertices();
    // Copied out, because the next frame rewrites the mesh and the callers compare frames.
    return {vertices.begin(), vertices.end()};
  }

  Script_LoopProgressionBar& clock = stage.Clock();
  Script_CharacterPlayback& playback = stage.Playback();
};

// Compares vertices of the same index, so b needs at least as many as a.
float Furthest(std::span<const Vec3> a, std::span<const Vec3> b) {
  float furthest = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    furthest = std::max(furthest, glm::distance(a[i], b[i]));
  return furthest;
}

TEST_F(Playback, PlaysBetweenSamplesAndRoundTheLoopsEnd) {
  Track("HeadController").front() = {1, 2};
  Track("HeadZController").back() = {1, 0};
  // 3.99 s is sample 119.7, between the last sample and the first. The first one's {1, 2} counts
  // 0.7 and the last one's {1, 0} counts 0.3, which gives the 0.7, 1.4 and 0.3 below.
  clock.time = 3.99f;
  playback.UpdateCharacterPlayback({});
  EXPECT_THAT(Head().RotOffset, IsNear(8.0f * Vec3(-1.4f, 0.7f, 0.3f), 0.01f));

  // The largest step is from 0 at the track's end to {1, 2} at its start, of length sqrt(5). The
  // end itself and a time far beyond it must find the same step.
  for (const float time : {3.99f, 4.0f, 50.0f}) {
    clock.time = time;
    EXPECT_FLOAT_EQ(playback.GetMaxDelta(Sample), std::sqrt(5.0f));
  }
}

TEST_F(Playback, ReportsTracksThatAreTooShortAndHasThemRepaired) {
  bool asked = false;
  playback.host.checkForDurationMismatch = [&] { asked = true; };
  // 30 samples last one second, but a time of 2 s needs samples 60 and 61.
  Head().CreateAnimControlTracks(30, true);
  clock.time = 2;
  playback.UpdateCharacterPlayback({});
  EXPECT_TRUE(asked);
  allowedFailures = testing::Contains(testing::HasSubstr("Low Track Val: 60,  High Track Val: 61"));
}

TEST_F(Playback, AWakingHeadOpensItsEyesAndSettles) {
  playback.SetScene(scene, true);
  PlayLive(Sample);
  EXPECT_EQ(Value("LEyelidController").y, -1);
  EXPECT_FLOAT_EQ(Head().RotOffset.x, 15);

  // With the first frame's 1/30 s these make 1.1 s, when the lids are still opening. The one after
  // them brings it to about 1.17 s, and the head has settled.
  for (int frame = 0; frame < 16; ++frame) PlayLive(1);  // Each counts as 1/15 s.
  EXPECT_LT(Value("LEyelidController").y, 0);
  PlayLive(1);
  EXPECT_EQ(Value("LEyelidController"), Vec2());
  EXPECT_EQ(Head().RotOffset, Vec3());
}

TEST_F(Playback, InAPerformanceAHeadThatHasStoppedHoldsItsLastPose) {
  playback.host.isInPerformance = [] { return true; };
  Head().performance.isPerforming = true;
  stage.Strike({"", {{"Jaw", {0.2f, -0.4f}}}});
  Head().performance.isPerforming = false;
  // This pose names no handle, so what Jaw shows next comes from the pose that the head holds.
  stage.Strike({});
  EXPECT_THAT(Value("Jaw"), IsNear(Vec2(0.2f, -0.6f)));
}

TEST_F(Playback, AnIdleHeadBlinksEveryFewSecondsAndStaysCalm) {
  constexpr int Seconds = 120;
  clock.previewing = true;
  int blinks = 0;
  bool wasShut = false;
  float widestTurn = 0;
  for (int frame = 0; frame < Seconds * 30; ++frame) {
    playback.UpdateCharacterPlayback(
        {.timeDelta = Sample, .includeTicks = true, .prepForLoop = true});
    const float blink = Value("RBlinkController").y;
    ASSERT_GE(blink, -1.05f);
    const bool shut = blink < -0.9f;
    // Counts the frame in which the lid closes, so a blink that stays shut for several frames
    // counts once.
    blinks += shut && !wasShut;
    wasShut = shut;
    widestTurn = std::max(widestTurn, glm::length(Head().RotOffset));
  }
  // Between 33 and 52 blinks pass. With none, the division gives infinity and the check fails.
  EXPECT_NEAR(static_cast<float>(Seconds) / blinks, 3, 0.7f);
  EXPECT_THAT(widestTurn, testing::AllOf(testing::Gt(2), testing::Lt(12)));
}

TEST_F(Playback, NothingIdlesWhileTheClockStandsOrTheUserHoldsAHandle) {
  playback.ClearCharacterPlaybackTimers();
  // Each round has one reason for stillness: first a standing clock at full blend, then a running
  // clock with the blend at 0.
  for (const bool playing : {false, true}) {
    clock.previewing = playing;
    Script_CharacterPlayback::blendIn = playing ? 0 : 1;
    for (int frame = 0; frame < 200; ++frame) {
      PlayLive(Sample);
      ASSERT_EQ(std::tuple(Value("Jaw"), Value("LBlinkController"), Head().RotOffset),
                std::tuple(Vec2(), Vec2(), Vec3()));
    }
  }
}

TEST_F(Playback, APreparedLoopMovesAndJoinsUp) {
  playback.PrepForLoopableRecord(Sample, false, false);
  ASSERT_EQ(Head().loopableBlendshapeData.size(), 240);

  const std::vector<Vec3> start = LoopFrame(0);
  EXPECT_GT(Furthest(start, LoopFrame(2)), 0.05f);
  // The loop lasts 4 s, so its end must meet its start, while the middle differs visibly.
  EXPECT_LT(Furthest(start, LoopFrame(4)), 1e-3f);

  // Neither a time beyond the snapshots nor their absence is fatal.
  LoopFrame(100);
  playback.CleanupAfterLoopRecord();
  LoopFrame(1);
}

class TwoHeads : public test::StageFixture {
 protected:
  TwoHeads() {
    const Picture face = test::Crop(test::LoadPortrait(), {85, 240}, {360, 320});
    Picture pair(2 * face.width, face.height, test::Black);
    for (int y = 0; y < face.height; ++y) {
      for (int side = 0; side < 2; ++side) {
        // The same face goes in twice, the second time one face width to the right.
        std::ranges::copy(face.Row(y), &pair.At(side * face.width, y));
      }
    }
    render::Texture texture(pair);
    scene.CreateFromTexture(texture, true);
    stage.CreateHeads();
  }

  /// The head's mesh, and the shroud's, which follows the head before its turn.
  struct Posed {
    std::vector<Vec3> vertices, normals, shroud;
    // Compares exactly, without a tolerance.
    bool operator==(const Posed&) const = default;
  };
  static Posed MeshOf(Character& head) {
    const render::Mesh& mesh = *head.Owner().Require<render::MeshRenderer>().mesh;
    const render::Mesh& shroud = *head.ShroudObject->Owner().Require<render::MeshRenderer>().mesh;
    return {{mesh.Vertices().begin(), mesh.Vertices().end()},
            {mesh.Normals().begin(), mesh.Normals().end()},
            {shroud.Vertices().begin(), shroud.Vertices().end()}};
  }
};

TEST_F(TwoHeads, PosedTogetherEachShowsWhatItShowsPosedAlone) {
  ASSERT_EQ(scene.GetCharCount(), 2);
  const int regions = Character::GetHeadset().GetRegionCount();
  Character& first = scene.GetChar(0);
  Character& second = scene.GetChar(1);
  // Both heads come from the same face, so different turns are needed to tell their meshes apart.
  first.RotOffset = {0, 6, 0};
  second.RotOffset = {-4, 0, 3};
  // An order needs one weight per region for each of its shapes: one set for the first head and
  // two for the second.
  const std::vector<Character::PoseOrder> orders{
      {&first, {1}, std::vector<float>(regions, 1.0f)},
      {&second, {2, 3}, std::vector<float>(2 * regions, 0.7f)}};

  Character::SetBlendShapesRegionsDeform(orders);
  const Posed together[] = {MeshOf(first), MeshOf(second)};
  // Copied, because the single calls below overwrite this shared result. The second head comes
  // last both times, so the two must agree.
  const std::vector<Vec3> last(Character::GetJustComputedBlendShape().begin(),
                               Character::GetJustComputedBlendShape().end());
  ASSERT_NE(together[0], together[1]);

  for (int i = 0; i < 2; ++i) {
    const Character::PoseOrder& order = orders[i];
    order.character->SetBlendShapesRegionsDeform(order.shapes, std::ssize(order.shapes),
                                                 order.regionWeights);
    EXPECT_EQ(MeshOf(*order.character), together[i]) << "head " << i;
  }
  EXPECT_THAT(Character::GetJustComputedBlendShape(), testing::ElementsAreArray(last));
}

}  // namespace
