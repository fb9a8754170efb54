/*
 * Plays a finger over the puppet's dots and checks what reaches the head's tracks, the undo count,
 * the graphs and the activity strip. The fixture answers the host's questions from its own fields,
 * so a test sets `phases`, `finger` or `mirror` and then calls Step, which runs the world, the
 * puppet and the ageing of the touches in that order. A track holds one value for each sample of
 * the loop, and the clock's current track index says where the playhead stands.
 */
#include "animation/puppets/puppet_controls.h"
#include "animation/puppets/track_detente.h"
#include "platform/render/texture.h"
#include "tests/support/stage_fixture.h"

namespace {

constexpr float Frame = 1.0f / 30;
/// The head scene's units shown as so many pixels, with the photo's centre at the origin.
constexpr float PixelsPerUnit = 300;

class Puppet : public test::StageFixture {
 protected:
  // The field initializers below run before this body, so `clock` and `puppet` are already bound
  // when it uses them.
  Puppet() {
    stage.Open(test::Portraits()[0]);
    // The callbacks read the fields at the moment they are called, so a change to `phases` or
    // `finger` counts from the next Step.
    puppet.host.touches = [this] { return TouchFrame{.touches = phases}; };
    puppet.host.touchPosition = [this] { return finger; };
    puppet.host.headToUI = [](Vec3 point) { return point * PixelsPerUnit; };
    puppet.host.mirrorButtonOn = [this] { return mirror; };
    puppet.host.addUndo = [this] { ++undos; };
    puppet.InitializeWithCharacter(Head(), clock, stage.Playback(), nullptr, 0,
                                   PuppetControls::ControlMode::face);
    // Starting a second into the loop leaves room for samples before the press, such as first -
    // 12.
    clock.time = 1;
    Step();
  }

  Character& Head() { return scene.GetChar(0); }
  // One index serves the handles and the tracks alike, as Track and DotOf show.
  int Index(std::string_view handle) { return stage.Controls().GetControlHandleIndex(handle); }
  // This is the head's own track and no copy: a reference held across a drag shows what the drag
  // wrote, and writing to it edits the head.
  std::vector<Vec2>& Track(std::string_view handle) {
    return Head().GetControlTracks().at(Index(handle)).animTrack;
  }
  Vec2 DotOf(std::string_view handle) {
    return Vec2(puppet.GetControlHandles()[Index(handle)]->Owner().Position());
  }

  /// A frame of the loop, as the pose screen runs it.
  void Step() {
    world.Step(Frame);
    puppet.UpdatePuppetControls();
    // Began lasts one frame. Both checks look at the first touch alone, so {Moved, Began} stays as
    // it is until the test changes it.
    if (!phases.empty() && phases[0] == TouchPhase::Began) phases = {TouchPhase::Moved};
    if (!phases.empty() && (phases[0] == TouchPhase::Ended || phases[0] == TouchPhase::Canceled))
      phases.clear();
  }
  /// Presses a handle's dot, and drags it by `way` pixels over `frames` frames.
  void Drag(std::string_view handle, Vec2 way, int frames, TouchPhase end = TouchPhase::Ended) {
    // The press lands on the dot, but the moves are measured from `start`, which the caller must
    // set beforehand; a stale one would make the finger leap. A drag takes frames + 2 steps: the
    // press, the moves and the end.
    finger = DotOf(handle);
    phases = {TouchPhase::Began};
    Step();
    for (int i = 1; i <= frames; ++i) {
      // For {0, -80} over 20 frames the finger goes 4 pixels a frame, and i = frames lands on the
      // full way.
      finger = start + way * (static_cast<float>(i) / frames);
      Step();
    }
    phases = {end};
    Step();
  }

  Script_LoopProgressionBar& clock = stage.Clock();
  PuppetControls& puppet = engine::Object::Create("Puppet").Add<PuppetControls>();
  std::vector<TouchPhase> phases;
  Vec2 finger{0}, start{0};
  bool mirror = false;
  int undos = 0;
};

TEST_F(Puppet, ARecordedDragLandsAtThePassingSamplesAndJoinsTheLoop) {
  puppet.SetRecord(true);
  clock.blendWidth = 1;
  Step();
  start = DotOf("Jaw");
  const int first = clock.currentTrackIndex;
  Drag("Jaw", {0, -80}, 20);
  const int last = clock.currentTrackIndex;
  const auto& jaw = Track("Jaw");

  EXPECT_EQ(undos, 1);
  EXPECT_LT(jaw[last - 2].y, -0.5f) << "The jaw opens where the finger dragged it";
  EXPECT_GT(jaw[first + 3].y, jaw[last - 2].y) << "and gradually";
  EXPECT_EQ(jaw[first - 12], Vec2(0)) << "Nothing is written well before the press";
  EXPECT_EQ(jaw[last + 40], Vec2(0)) << "nor beyond the blend";
  EXPECT_THAT(Track("EyebrowLeft"), testing::Each(Vec2(0)));

  float jump = 0;
  // The modulo compares the last sample with the first, so a jump at the loop's seam counts too.
  for (int s = 0; s < std::ssize(jaw); ++s)
    jump = std::max(jump, glm::distance(jaw[s], jaw[(s + 1) % jaw.size()]));
  EXPECT_LT(jump, 0.2f) << "The loop has no jump";
}

TEST_F(Puppet, AnEditGlowsOnTheGraphsWhereItWroteAndCoolsBack) {
  puppet.SetRecord(true);
  clock.blendWidth = 1;
  Step();
  start = DotOf("Jaw");
  Drag("Jaw", {0, -60}, 10);
  const int last = clock.currentTrackIndex;
  // Lower numbers mean a thicker line here, so a glow is negative and 0 is the line at rest.
  const auto glow = [&](int sample) {
    return puppet.GraphThickness()[sample] - puppet.GraphlineThickness;
  };
  EXPECT_LT(glow(last - 2), -2) << "Thick where the finger dragged";
  EXPECT_GT(puppet.XGraphColors()[last - 2].r, puppet.XGraphColor.r);
  EXPECT_GT(puppet.YGraphColors()[last - 2].b, puppet.YGraphColor.b);
  EXPECT_LT(glow(last + 10), glow(last + 25)) << "and less so along the join";
  EXPECT_EQ(glow(last + 60), 0) << "Untouched half a loop away";
  EXPECT_EQ(puppet.XGraphColors()[last + 60], puppet.XGraphColor);

  for (int frame = 0; frame < 60; ++frame) Step();
  EXPECT_GT(glow(last - 2), -0.01f) << "Two seconds later it has cooled";
}

TEST_F(Puppet, AMirroredDragMovesTheOtherSideWithXTurned) {
  puppet.SetRecord(true);
  mirror = true;
  Step();
  start = DotOf("EyebrowLeft");
  Drag("EyebrowLeft", {30, 40}, 15);
  const auto& left = Track("EyebrowLeft");
  const auto& right = Track("EyebrowRight");
  // Counting the written samples keeps the comparison from passing on two untouched tracks.
  int written = 0;
  for (int s = 0; s < std::ssize(left); ++s) {
    EXPECT_NEAR(right[s].x, -left[s].x, 1e-5f) << s;
    EXPECT_NEAR(right[s].y, left[s].y, 1e-5f) << s;
    written += left[s] != Vec2(0);
  }
  EXPECT_GT(written, 10);
}

TEST_F(Puppet, ACancelledTouchEndsItsEditAndResetZeroesTheTracks) {
  puppet.SetRecord(true);
  Step();
  start = DotOf("MouthCornerLeft");
  Drag("MouthCornerLeft", {0, 50}, 12, TouchPhase::Canceled);
  EXPECT_EQ(undos, 1) << "A cancelled touch is an edit that ended";
  EXPECT_TRUE(std::ranges::any_of(Track("MouthCornerLeft"), [](Vec2 v) { return v.y > 0.2f; }));

  start = DotOf("Jaw");
  Drag("Jaw", {0, -40}, 10);
  EXPECT_EQ(undos, 2);
  // The first reset below depends on a selected handle; a drag, unlike a tap, leaves its handle
  // selected.
  ASSERT_TRUE(puppet.GetCurrentHandle());

  puppet.ResetControls();
  EXPECT_THAT(Track("Jaw"), testing::Each(Vec2(0))) << "First the selected handle";
  EXPECT_FALSE(std::ranges::all_of(Track("MouthCornerLeft"), [](Vec2 v) { return v == Vec2(0); }));
  puppet.ResetControls();
  for (const ControlTrack& track : Head().GetControlTracks())
    EXPECT_THAT(track.animTrack, testing::Each(Vec2(0))) << track.name;
  // Two drags and two resets, each one undo step.
  EXPECT_EQ(undos, 4);
}

TEST_F(Puppet, AResetOrAnotherHeadShowsAtOnceOnTheActivityStrip) {
  ui::Image& strip = engine::Object::Create("Strip").Add<ui::Image>();
  puppet.MaxGraphLine = strip;
  puppet.SetupPreviewCurves();
  puppet.SetRecord(true);
  Step();
  start = DotOf("Jaw");
  const int first = clock.currentTrackIndex;
  Drag("Jaw", {0, -80}, 20);
  // The strip's texture is read as one column per sample, with the activity in the red of row 0.
  const auto red = [&](int sample) { return static_cast<const render::Texture&>(*strip.sprite.texture).Pixels().At(sample, 0).r; };
  ASSERT_GT(red(first + 5), 0) << "The strip shows the jaw moving";

  // No Step comes between the resets and the check, so the strip has to be redrawn by the reset
  // itself.
  puppet.ResetControls();
  puppet.ResetControls();
  EXPECT_EQ(red(first + 5), 0) << "and at once no longer, wherever the playhead is";

  // An undo gives the dots a head with other tracks.
  Track("Jaw")[first + 5] = {0, -1};
  // Redrawing for the given head must update the pixels without switching the hidden object on.
  strip.Owner().SetActive(false);
  puppet.SetPuppetCharacter(Head());
  EXPECT_GT(red(first + 5), 0);
  EXPECT_FALSE(strip.Owner().IsActiveSelf()) << "A hidden strip stays hidden";
}

TEST_F(Puppet, ASecondFingerEndsTheDragAndDeselectsExceptInAStillPose) {
  for (const bool still : {false, true}) {
    clock.stillPose = still;
    puppet.SetRecord(true);
    start = finger = DotOf("Jaw");
    phases = {TouchPhase::Began};
    Step();
    for (int i = 1; i <= 10; ++i) {
      finger = start + Vec2(0, -4.0f * i);
      Step();
    }
    // A second finger arrives while the first still moves, the pair that ReadTouches reports as
    // held and released.
    phases = {TouchPhase::Moved, TouchPhase::Began};
    Step();
    // `undos` runs on through both passes, so the second one expects 2.
    EXPECT_EQ(undos, still ? 2 : 1) << "The drag ended as an edit, still " << still;
    EXPECT_EQ(puppet.GetCurrentHandle() != nullptr, still) << "still " << still;
    phases = {TouchPhase::Ended, TouchPhase::Ended};
    Step();
    // A step without touches separates the passes, so the next Began is a new press.
    phases.clear();
    Step();
  }
}

TEST_F(Puppet, ATouchOnADotCountsWhenItLiftsAndDimsTheBlendWindow) {
  int released = 0;
  puppet.host.handleReleased = [&] { ++released; };
  // The flag is static and outlives the fixture, so the test sets it first; otherwise the check
  // after the press could pass without the press clearing it.
  Script_TrackDetente::toggleCurveControlStatic = true;
  finger = DotOf("Jaw");
  phases = {TouchPhase::Began};
  Step();
  EXPECT_FALSE(Script_TrackDetente::toggleCurveControlStatic);
  Step();
  EXPECT_EQ(released, 0) << "Nothing is counted while the finger is down";
  phases = {TouchPhase::Ended};
  Step();
  EXPECT_EQ(released, 1);

  // Far from the dots, the touch falls to the handle that the first tap selected.
  finger = Vec2(-5000);
  phases = {TouchPhase::Began};
  Step();
  phases = {TouchPhase::Ended};
  Step();
  EXPECT_EQ(released, 2) << "A touch away from the dots drags the selected one";
  EXPECT_FALSE(puppet.GetCurrentHandle()) << "and, a tap, deselects it";
  phases = {TouchPhase::Began};
  Step();
  phases = {TouchPhase::Ended};
  Step();
  EXPECT_EQ(released, 2) << "With none selected, a touch counts nothing";
}

TEST_F(Puppet, ModesShowTheirOwnHandles) {
  using Mode = PuppetControls::ControlMode;
  const auto shown = [&](int i) { return puppet.GetControlHandles()[i]->Owner().IsActiveSelf(); };
  EXPECT_FALSE(shown(7));
  EXPECT_TRUE(shown(Index("Jaw")));
  EXPECT_FALSE(shown(21));
  puppet.SetPuppetMode(Mode::eyes);
  EXPECT_TRUE(shown(7) && shown(8) && !shown(Index("Jaw")));
  EXPECT_EQ(puppet.mirrorMode, PuppetControls::MirrorMode::on);
  EXPECT_EQ(puppet.GetCurrentHandle()->controllerIndex, Index("LEyeController"));
  puppet.SetPuppetMode(Mode::tongue);
  EXPECT_TRUE(shown(21) && !shown(20));
  EXPECT_EQ(puppet.mirrorMode, PuppetControls::MirrorMode::on) << "The tongue keeps the mirror";
  EXPECT_FALSE(puppet.GetCurrentHandle());
}

TEST_F(Puppet, ATouchOnADotInTheEmojiSetGoesBackToTheSetItShows) {
  using Mode = PuppetControls::ControlMode;
  puppet.host.handleSet = [] { return Mode::tongue; };
  puppet.SetPuppetMode(Mode::tongue);
  // Passing through the tongue first puts its dot up, so there is one to press from the emoji set.
  puppet.SetPuppetMode(Mode::emoji);
  Step();
  finger = DotOf("Tongue");
  phases = {TouchPhase::Began};
  Step();
  EXPECT_EQ(puppet.controlMode, Mode::tongue);
  ASSERT_TRUE(puppet.GetCurrentHandle());
  EXPECT_EQ(puppet.GetCurrentHandle()->controllerIndex, Index("Tongue"));
  EXPECT_TRUE(puppet.GetCurrentHandle()->Owner().IsActiveSelf());
}

}  // namespace

namespace {

TEST_F(Puppet, AHeldEmojiPlaysIntoTheLoopAndItsReleaseIsOneUndoStep) {
  EmojiAnimationControl& emoji = engine::Object::Create("Emoji").Add<EmojiAnimationControl>();
  emoji.addUndo = [this] { ++undos; };
  // The emoji control is handed over before the second initialization, which replaces the face
  // mode that the fixture chose.
  puppet.eac = emoji;
  puppet.InitializeWithCharacter(Head(), clock, stage.Playback(), nullptr, 0,
                                 PuppetControls::ControlMode::emoji);
  auto smile = EmojiAnimationControl::LoadEmojiAnimation("smile_Play");
  ASSERT_TRUE(smile);
  smile->SetMasks(stage.Controls().GetControlHandleDictionary());
  puppet.SetRecord(true);
  emoji.AddEmojiAnim(*smile);
  for (int frame = 0; frame < 30; ++frame) Step();
  const int now = clock.currentTrackIndex;
  EXPECT_GT(Track("MouthCornerLeft")[now].y, 0.4f) << "Held, it smiles";
  EXPECT_EQ(Track("Tongue")[now], Vec2(0)) << "It leaves alone what it does not name";

  emoji.RemoveEmojiAnim(*smile);
  // The mixer is expected idle, and the edit counted, two steps after the release; the whole hold
  // costs one undo.
  Step();
  Step();
  EXPECT_TRUE(emoji.Mixer().IsIdle());
  EXPECT_EQ(undos, 1);
}

}  // namespace
