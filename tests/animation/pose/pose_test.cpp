/*
 * Drives the pose screen through simulated touches and checks the control tracks, loop clock, dots
 * and camera that result. A fixture builds a scene from a portrait, hands it to the screens and
 * the clock, and opens the pose screen on the first character; a second fixture gets there by
 * tapping a face button instead. Tests then press, move and release in screen pixels with y
 * pointing up, let frames pass, and read back the live head. Dots and tracks are looked up by one
 * shared handle index. The tests rely on a fresh loop of 4 seconds with 120 samples, so 30 samples
 * make a second.
 */
#include "animation/playback/mocap_controls.h"
#include "core/localizer.h"
#include "core/storage.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "platform/ui/events.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"
#include "tutorials/tutorial_dialog.h"

namespace {

using Mode = PuppetControls::ControlMode;

// The scene is a member, so it is made before Open runs and is the same object that the screens
// edit. Tests compare it directly with what the screen shows.
class Pose : public test::ScreenFixture {
 protected:
  // The control mode is stored before GoPose, because the screen opens in the set that the
  // preference names: 0 gives the emoji and 1 the face. The clock and the playback get the scene
  // before the screen opens on it. ASSERT_TRUE can only be used in a function that returns void,
  // so Open reports failure through the test and not by a result.
  void Open(int controlMode = 1) {
    host::Prefs().SetInt("controlMode", controlMode);
    ASSERT_TRUE(scene.CreateFromImageFile(test::Portraits()[0], true));
    scene.CreateCharactersFromAllFaces();
    const IVec2 screen = engine::Screen::Size();
    scene.SetupCameras(screen.x, screen.y, false);
    screens.SetHeadSceneInstance(scene);
    // As the studio leaves the home screen on its way here.
    screens.HideAllTitlesAndGalleries();
    screens.Clock().InitializeForNewScene(scene);
    screens.Playback().SetScene(scene, false);
    screens.GoPose(0);
    Wait(0.5f);
  }

  // Looked up anew at each call, since an undo can bring back another head; a reference kept from
  // before would not follow it.
  Character& Head() { return scene.GetChar(0); }
  int Index(std::string_view handle) {
    return Character::GetHeadset().GetTableControls().GetControlHandleIndex(handle);
  }
  // Gives the live track and not a copy. A test that compares before and after must copy it into a
  // vector of its own first.
  std::vector<Vec2>& Track(std::string_view handle) {
    return Head().GetControlTracks().at(Index(handle)).animTrack;
  }
  // Reads the position of the dot's own object, which during a drag can lie away from the face.
  // FaceOf gives the other half of that comparison.
  Vec2 DotOf(std::string_view handle) {
    const auto& dot = screens.GetPuppetControls()->GetControlHandles()[Index(handle)];
    return ui::WorldToScreen(dot->Owner().Position());
  }
  /// Where the face has the handle's vertex, whatever the dot shows.
  Vec2 FaceOf(std::string_view handle) {
    // Goes from the handle's vertex in the blended face through the head's UI space to screen
    // pixels, so the result is in the same units as DotOf.
    const PuppetControls& dots = *screens.GetPuppetControls();
    const int vert = Character::GetHeadset().GetTableControls().ControlHandles[Index(handle)].vert;
    return ui::WorldToScreen(dots.host.headToUI(Head().GetJustComputedBlendShapePersp(vert)));
  }
  bool AllZero(std::string_view handle) {
    return std::ranges::all_of(Track(handle), [](Vec2 v) { return v == Vec2(0); });
  }

  HeadScene& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
};

// Opening with 0 must show the emoji set, and the toggle then goes tongue, eyes, face and back to
// tongue. The emoji are not part of that round.
TEST_F(Pose, OpensInTheSetItWasLeftInWithTheDotsOnTheFace) {
  Open(0);
  EXPECT_EQ(screens.GetUIState(), UIStates::Pose);
  EXPECT_EQ(screens.GetPuppetControls()->controlMode, Mode::emoji);
  const Vec2 jaw = DotOf("Jaw"), brow = DotOf("EyebrowLeft");
  EXPECT_LT(jaw.y, brow.y) << "The chin lies below the brow";
  const Rect face = scene.GetCharLandmarkWorldBounds(0);
  EXPECT_GT(face.height, 0);

  screens.PuppetToggleEyeMode();
  EXPECT_EQ(screens.GetPuppetControls()->controlMode, Mode::tongue)
      << "From the emoji, on to the tongue";
  for (const Mode next : {Mode::eyes, Mode::face, Mode::tongue}) {
    screens.PuppetToggleEyeMode();
    EXPECT_EQ(screens.GetPuppetControls()->controlMode, next);
  }
  // The tongue set is showing now, yet the stored number is 1, the same one that Open passes for
  // the face set.
  EXPECT_EQ(host::Prefs().GetInt("controlMode"), 1);
}

TEST_F(Pose, AFingerRecordsTheJawAndResetZeroesIt) {
  Open();
  ASSERT_TRUE(screens.Clock().recording) << "A scene that played records on the pose screen";
  Press(DotOf("Jaw"));
  // Fifteen moves of 5 pixels pull the chin down by 75 pixels. Downward is negative both on the
  // screen and in the track, hence the test for values below -0.3.
  for (int step = 0; step < 15; ++step) MoveBy({0, -5});
  Release();
  EXPECT_TRUE(std::ranges::any_of(Track("Jaw"), [](Vec2 v) { return v.y < -0.3f; }));
  EXPECT_TRUE(AllZero("Tongue"));

  Wait(0.5f);
  // Puts the button away first, so that finding it active further down shows that the reset
  // brought it back and not the drag before it.
  screens.GetApplyButton().OffScreen(true);
  // Two taps here are matched by two Undo calls below, after which the recorded jaw is expected
  // again.
  Tap("ResetPose");
  Tap("ResetPose");
  for (const ControlTrack& track : Head().GetControlTracks())
    EXPECT_THAT(track.animTrack, testing::Each(Vec2(0))) << track.name;
  // The reset is an edit like any other.
  EXPECT_TRUE(scene.IsModified());
  Wait(0.5f);
  EXPECT_TRUE(screens.GetApplyButton().Owner().IsActiveSelf()) << "It can be kept";
  // Or taken back: the tips' Reset loses nothing that undo cannot bring back.
  screens.Undo();
  screens.Undo();
  EXPECT_TRUE(std::ranges::any_of(Track("Jaw"), [](Vec2 v) { return v.y < -0.3f; }));
}

// The mirror starts off in the face set and is turned on there. Three toggles lead through the
// other two sets and back, so the last check sees the remembered value and not the one just
// tapped.
TEST_F(Pose, MirrorIsKeptForEachSet) {
  Open();
  EXPECT_EQ(screens.GetPuppetControls()->mirrorMode, PuppetControls::MirrorMode::off);
  Tap("Mirror");
  EXPECT_EQ(screens.GetPuppetControls()->mirrorMode, PuppetControls::MirrorMode::on);
  screens.PuppetToggleEyeMode();  // tongue, on by default
  screens.PuppetToggleEyeMode();  // eyes, on by default
  screens.PuppetToggleEyeMode();  // face, as it was left
  EXPECT_EQ(screens.GetPuppetControls()->mirrorMode, PuppetControls::MirrorMode::on);
}

TEST_F(Pose, ATypedLoopLengthMustBeOneAndKeepsThePlayheadsPlace) {
  Open();
  // Marks the middle of the 120 samples, so that it can be found again after the loop has changed
  // its length.
  Track("Jaw")[60] = {0, -1};
  screens.Clock().time = 3;
  // Text that many number parsers accept must still be refused: the loop stays at 4 seconds and
  // the message names the valid lengths.
  screens.EnterNewLoopLength("NaN");
  EXPECT_EQ(scene.GetAnimationLoopLength(), 4);
  EXPECT_EQ(screens.GetQuickMessage().dialogText->text,
            Localizer::LocalizeString("validLoopLengths"));

  // Doubling 4 seconds to 8 scales everything by two. The playhead at 3 stays three quarters of
  // the way along, at 6, the track grows from 120 to 240 samples, and the mark moves from sample
  // 60 to 120. Its depth is only tested loosely, since resampling may soften a single spike.
  screens.EnterNewLoopLength("8");
  EXPECT_EQ(scene.GetAnimationLoopLength(), 8);
  EXPECT_FLOAT_EQ(screens.Clock().time, 6);
  EXPECT_EQ(Track("Jaw").size(), 240);
  EXPECT_LT(Track("Jaw")[120].y, -0.5f) << "Resampled, not cut";
}

TEST_F(Pose, AFingerShowsAMarkerOfItsOwnSizeUnderIt) {
  Open();
  screens.ShowTouchIndicators(true);
  const IVec2 screen = engine::Screen::Size();
  // A point off the centre in both directions, so a marker left at the middle of the screen would
  // fail the position checks.
  const Vec2 finger(screen.x * 0.3f, screen.y * 0.6f);
  Press(finger);
  Wait(0.5f);
  engine::Object& marker = screens.GetTouchIndicator(0).Owner();
  ASSERT_TRUE(marker.IsActiveInTree());
  const Rect shown = ui::RectTransform::Of(marker).ScreenRect();
  EXPECT_LT(shown.width, screen.x / 8.0f) << "A ring round the finger, not round the screen";
  EXPECT_NEAR(shown.Center().x, finger.x, 2);
  EXPECT_NEAR(shown.Center().y, finger.y, 2);
  // Only one finger is down, so the second indicator has to stay hidden.
  EXPECT_FALSE(screens.GetTouchIndicator(1).Owner().IsActiveInTree());
  Release();
  Wait(1);
  EXPECT_FALSE(marker.IsActiveInTree());
}

TEST_F(Pose, TracksOfAnotherLengthAreMendedOnceAndStayMended) {
  Open();
  // At 30 samples a second these make loops of 2.1, about 4.17 and about 8.33 seconds, none of
  // them a whole number. The length is compared exactly after some frames, because a repair that
  // ran again on a rounded length would make it creep.
  for (const int samples : {63, 125, 250}) {
    Head().CreateAnimControlTracks(samples, false);
    screens.CheckForDurationMismatch();
    EXPECT_EQ(screens.Clock().GetLoopSampleCount(), samples);
    scene.SetModified(false);
    const float length = scene.GetAnimationLoopLength();
    Wait(0.2f);
    EXPECT_EQ(scene.GetAnimationLoopLength(), length) << samples;
  }
  // With no tracks at all there is no length to adopt, so the check has to create tracks of the
  // default length. Track would throw from at() if it did not.
  Head().GetControlTracks().clear();
  screens.CheckForDurationMismatch();
  EXPECT_EQ(Track("Jaw").size(), DefaultTrackLength);
}

}  // namespace

namespace {

// The emoji is held for a second, well beyond its blend-in, so the lip corner gets close to its
// full value. The wait after the release gives the mixer frames in which to write the blend-out
// and become idle.
TEST_F(Pose, AHeldEmojiPlaysIntoTheLoop) {
  Open(0);
  ASSERT_TRUE(engine::Object::Find("grin"));
  Press(CenterOf("grin"));
  Wait(1);
  Release();
  Wait(0.2f);
  EXPECT_TRUE(std::ranges::any_of(Track("MouthCornerLeft"), [](Vec2 v) { return v.y > 0.8f; }));
  EXPECT_TRUE(AllZero("Tongue"));
  EXPECT_TRUE(screens.GetEmojiAnimController()->Mixer().IsIdle());
}

TEST_F(Pose, DraggingAnEmojiSetsItsStrengthAndClearSetsAllUpToAWhole) {
  Open(0);
  // Other objects may be called "clear".
  const auto emoji = [](std::string_view name) {
    return engine::Object::Find("EmojiBar")->FindDescendant(name);
  };
  // Reads the label as the user sees it, so the rounding and the percent sign are part of what is
  // checked.
  const auto strength = [&](std::string_view name) {
    return emoji(name)->FindDescendant("Strength")->Require<ui::Text>().text;
  };
  const auto button = [&](std::string_view name) {
    return ui::RectTransform::Of(*emoji(name)).ScreenRect().Center();
  };
  Press(button("clear"));
  // Moves up by 400 pixels in total. Dragging the clear button raises the other emoji with it,
  // here shown by wink, but stops at 100%.
  for (int step = 0; step < 20; ++step) MoveBy({0, 20});
  EXPECT_EQ(strength("clear"), "100%");
  EXPECT_EQ(strength("wink"), "100%");
  Release();

  Press(button("wink"));
  // Moves up by 4000 pixels, far more than needed, to show that a single emoji has a higher limit
  // of 150%.
  for (int step = 0; step < 40; ++step) MoveBy({0, 100});
  Release();
  EXPECT_EQ(strength("wink"), "150%");
  // The figure fades once the finger lifts, and then goes.
  const engine::Object& label = *emoji("wink")->FindDescendant("Strength");
  // Two stages are checked: after half a second the label is still active but already partly
  // transparent, and only after the longer wait is it switched off.
  Wait(0.5f);
  EXPECT_TRUE(label.IsActiveSelf());
  EXPECT_LT(label.Require<ui::Text>().color.a, 0.9f);
  Wait(5);
  EXPECT_FALSE(label.IsActiveSelf());
}

// The emoji button can be found while the face set is in use. Its tap must be spent on the change
// of mode, so the lip corner's track stays at zero.
TEST_F(Pose, ATapOnAnEmojiInTheFaceSetOnlyLeadsBackToTheEmoji) {
  Open(1);
  Wait(1);
  ASSERT_TRUE(engine::Object::Find("smile"));
  Tap("smile");
  EXPECT_EQ(screens.GetPuppetControls()->controlMode, Mode::emoji);
  EXPECT_TRUE(AllZero("MouthCornerLeft"));
}

}  // namespace

namespace {

TEST_F(Pose, TheHelpPanelHidesTheDotsWhileItShows) {
  Open();
  // Fetches the handle again at each call, so the check does not depend on a pointer taken before
  // the panel opened or closed.
  const auto jaw = [&] { return screens.GetPuppetControls()->GetControlHandles()[Index("Jaw")]; };
  EXPECT_TRUE(jaw()->bVisible);
  screens.OpenVidHelp();
  EXPECT_FALSE(jaw()->bVisible);
  screens.CloseVidHelp();
  EXPECT_TRUE(jaw()->bVisible);
}

}  // namespace

namespace {

/// The largest step between neighbouring samples, round the loop's end too.
float LargestStep(const std::vector<Vec2>& track) {
  float largest = 0;
  // The index wraps, so the last sample is compared with the first. With 120 samples, the final
  // step goes from sample 119 to sample 0, where playback would show a jump.
  for (std::size_t i = 0; i < track.size(); ++i)
    largest = std::max(largest, glm::length(track[(i + 1) % track.size()] - track[i]));
  return largest;
}

TEST_F(Pose, ARecordedDragLandsWhereThePlayheadWasAndTheMirrorFollows) {
  Open();
  Script_LoopProgressionBar& clock = screens.Clock();
  clock.time = 1;
  // Taken before the press, because frames pass during the drag and the playhead moves on while
  // recording.
  const int first = clock.GetTrackIndexFromTime(clock.time);
  Press(DotOf("Jaw"));
  for (int step = 0; step < 30; ++step) MoveBy({0, -3});
  const int last = clock.currentTrackIndex;
  Release();
  const std::vector<Vec2> jaw = Track("Jaw");
  // Starts two samples late to leave room for the press to take effect, and ends where the
  // playhead stood before the release.
  for (int sample = first + 2; sample <= last; ++sample)
    EXPECT_LT(jaw[sample].y, -0.3f) << "The jaw is open where the finger held it: " << sample;
  // The modulo keeps the index inside the track wherever the drag began. A drag that starts at
  // sample 30 of 120 is checked at sample 90.
  const int opposite = (first + std::ssize(jaw) / 2) % std::ssize(jaw);
  EXPECT_EQ(jaw[opposite], Vec2(0)) << "Half a loop away, the blend has not reached";
  EXPECT_LT(LargestStep(jaw), 0.35f) << "The loop has no jump";

  // With the mirror on, the other brow does the same with x turned round.
  Tap("Mirror");
  // Moves the playhead well away from the jaw's take at 1 second before the brow is recorded.
  clock.time = 3;
  Wait(0.1f);
  Press(DotOf("EyebrowLeft"));
  for (int step = 0; step < 20; ++step) MoveBy({2, 3});
  Release();
  const std::vector<Vec2>& left = Track("EyebrowLeft");
  const std::vector<Vec2>& right = Track("EyebrowRight");
  int moved = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    // Samples near rest would agree on both sides whatever the mirror did, so they are skipped.
    // The count makes sure that enough samples are left for the comparison to mean something.
    if (glm::length(left[i]) < 0.05f) continue;
    ++moved;
    EXPECT_NEAR(right[i].x, -left[i].x, 0.02f) << i;
    EXPECT_NEAR(right[i].y, left[i].y, 0.02f) << i;
  }
  EXPECT_GT(moved, 5);
}

TEST_F(Pose, AnEditIsOneStepOfUndoAndRedo) {
  Open();
  Press(DotOf("Jaw"));
  for (int step = 0; step < 15; ++step) MoveBy({0, -5});
  Release();
  ASSERT_FALSE(AllZero("Jaw"));
  // A copy is needed, since Track refers to the head's own data and the undo below changes which
  // data that is.
  const std::vector<Vec2> recorded = Track("Jaw");
  screens.Undo();
  EXPECT_TRUE(AllZero("Jaw"));
  EXPECT_EQ(screens.GetPuppetControls()->GetPuppetCharacter(), &Head())
      << "The dots drive the head that undo brought back";
  screens.Redo();
  // Saved tracks are packed, so they come back within a step of their packing.
  ASSERT_EQ(Track("Jaw").size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i)
    EXPECT_LT(glm::length(Track("Jaw")[i] - recorded[i]), 0.02f) << i;
}

TEST_F(Pose, TheTimelineScrubsInThePointerStateAndSetsTheBlendInThePoseState) {
  Open(0);
  using State = Script_TrackDetente::detenteStates;
  Script_LoopProgressionBar& clock = screens.Clock();
  ASSERT_EQ(screens.GetLoopDetente()->GetDetenteState(), State::Pointer);
  const float barY = CenterOf("LoopTrack").y;
  const float width = static_cast<float>(engine::Screen::Width());
  // One pixel from the left edge is 1 / width of the 4 second loop, which gives 4 / width; on a
  // screen 1000 pixels wide that is 0.004 seconds.
  Press({1, barY});
  EXPECT_NEAR(clock.time, 4 / width, 1e-3f) << "The left edge is the loop's start";
  // Twelve steps of a tenth add up to 1.2 screen widths, so the finger ends past the right edge
  // and the time has to stop at the loop's end instead of wrapping to the start.
  for (int step = 0; step < 12; ++step) MoveBy({width / 10, 0});
  EXPECT_FLOAT_EQ(clock.time, 4) << "Beyond the right edge, the loop's end";
  Release();

  screens.PuppetToggleEyeMode();
  ASSERT_EQ(screens.GetLoopDetente()->GetDetenteState(), State::Pose);
  EXPECT_EQ(screens.GetLoopDetente()->GetDetenteWidth(), Vec2(150, 80));
  // The blend width follows from the detente's width of 150 and the 4 second loop, and comes to
  // about 0.43 seconds.
  EXPECT_NEAR(clock.blendWidth, 150 * 0.5f / 700 * 4, 1e-4f);
  EXPECT_FALSE(clock.stillPose);

  // A drag straight down to the bottom of the screen lowers the lollipop: one pose for the loop.
  clock.time = 2;
  Wait(0.1f);
  // Read after the wait, so that whatever the clock did in those frames is not taken for an effect
  // of the drag.
  const float time = clock.time;
  Press(CenterOf("Lollipop"));
  MoveBy({0, 2});  // Within the dead zone: no way yet, and no change.
  EXPECT_FALSE(clock.stillPose);
  // The steps add up to 4/3 of the bar's height above the screen's bottom edge, a longer way down
  // than the bar itself has.
  for (int step = 0; step < 20; ++step) MoveBy({0, -barY / 15});
  EXPECT_TRUE(clock.stillPose);
  EXPECT_NEAR(clock.time, time, 0.02f) << "A vertical drag keeps the time";
  Release();

  // Raised again, the window narrows as the lollipop climbs.
  Press(CenterOf("Lollipop"));
  for (int step = 0; step < 10; ++step) MoveBy({0, 3});
  // Measured after 30 of the 60 pixels. Comparing it with the final width shows that the window
  // keeps narrowing on the way up and does not merely switch between two sizes.
  const float partWay = screens.GetLoopDetente()->GetDetenteWidth().x;
  for (int step = 0; step < 10; ++step) MoveBy({0, 3});
  Release();
  EXPECT_FALSE(clock.stillPose);
  EXPECT_LT(screens.GetLoopDetente()->GetDetenteWidth().x, partWay);
  EXPECT_FALSE(screens.GetPuppetControls()->GetCurrentHandle()) << "The timeline took the touch";
}

TEST_F(Pose, TheBlendWindowsCopyAtTheOtherEndOfTheScreenLeavesWithTheTimeline) {
  Open();
  ASSERT_EQ(screens.GetLoopDetente()->GetDetenteState(), Script_TrackDetente::detenteStates::Pose);
  Script_LoopProgressionBar& clock = screens.Clock();
  // Recording and previewing are turned off before the time is set, and the wait then gives the
  // screen frames in which to redraw the window at the loop's end.
  const auto stopAtTheEnd = [&] {
    clock.recording = clock.previewing = false;
    clock.time = clock.loopLength;
    Wait(0.2f);
  };
  // At the end of the loop, half of the window sticks out on the right and shows on the left.
  const auto drawn = [] {
    engine::Object* wrap = engine::Object::Find("DetenteWrap");
    // A missing object and a disabled image both count as not drawn. The rectangle must also
    // straddle x = 0, so a copy that lies wholly off the screen does not pass.
    if (!wrap || !wrap->Get<ui::Image>()->IsEnabled()) return false;
    const Rect rect = ui::RectTransform::Of(*wrap).ScreenRect();
    return rect.x < 0 && rect.x + rect.width > 0;
  };
  stopAtTheEnd();
  ASSERT_TRUE(drawn()) << "The copy shows at the screen's left edge";

  // The next scene's preview keeps the timeline's panel but hides its bar, and the window with it.
  screens.PreviewScene(false);
  // Brings the playhead back to the end. Elsewhere in the loop the copy could be absent just
  // because the window does not reach the edge, and the check would prove nothing.
  stopAtTheEnd();
  EXPECT_FALSE(drawn());
}

}  // namespace

namespace {

TEST_F(Pose, AFaceCaptureTakeRecordsWhereThePlayheadPasses) {
  Open();
  const auto capture = MocapControls::MakeForHeadSet(headset.GetTableControls());
  // The capture controls are made from the headset's table and put in place before
  // InitializeMocap, which comes first of the three capture calls.
  screens.GetPuppetControls()->_mocapControls = *capture;
  Script_LoopProgressionBar& clock = screens.Clock();
  ASSERT_TRUE(clock.recording);
  clock.time = 0.5f;
  Wait(0.05f);
  // The take begins a little after half a second and lasts 2 seconds, so it ends before the 4
  // second loop does. That is why last is greater than first and the loop below can count straight
  // up.
  const int first = clock.currentTrackIndex;
  PuppetControls& controls = *screens.GetPuppetControls();
  controls.InitializeMocap();
  controls.StartiPhoneXRecord();
  EXPECT_EQ(controls.controlMode, Mode::face);
  Wait(2);
  const int last = clock.currentTrackIndex;
  controls.StopiPhoneXRecord();
  EXPECT_FALSE(controls.isRecordingiPhoneX);

  // The synthetic face, which starts at rest, moves something at every sample that the playhead
  // passed, and nothing half a loop away.
  const ControlTracks& tracks = Head().GetControlTracks();
  // A sample counts as moved when at least one control has left rest by more than 0.01, since the
  // synthetic face need not move the same control throughout.
  const auto moved = [&](int sample) {
    return std::ranges::any_of(tracks, [&](const ControlTrack& track) {
      return glm::length(track.animTrack[sample]) > 0.01f;
    });
  };
  for (int sample = first + 4; sample < last; ++sample) EXPECT_TRUE(moved(sample)) << sample;
  // The index is not wrapped, so it depends on the early start: a take from about sample 16 to 76
  // has its middle at 46, and half a loop later is 106, still within 120.
  EXPECT_FALSE(moved((first + last) / 2 + std::ssize(Track("Jaw")) / 2));
}

}  // namespace

namespace {

TEST_F(Pose, AHiddenTimelineTakesNoTouches) {
  Open();
  // The centre is taken while the bar can still be found. The checks that follow prove that this
  // point does take touches now, or the same test after hiding would mean little.
  const Vec2 track = CenterOf("LoopTrack");
  ASSERT_TRUE(ui::PressTargetAt(track));
  EXPECT_EQ(ui::PressTargetAt(track)->Name(), "LoopTrack");
  // As on the way home from a scene.
  screens.ShelvesOff();
  StepFrames();
  const engine::Object* target = ui::PressTargetAt(track);
  // Something else may lie under the finger once the bar is gone, so a null target and a different
  // one are both accepted.
  EXPECT_TRUE(!target || target->Name() != "LoopTrack");
  EXPECT_FALSE(engine::Object::Find("LoopTrack"));
}

TEST_F(Pose, APlayedHeadWhoseTracksAreShorterThanTheLoopMendsTheLoop) {
  Open();
  Tap("ApplyButton");
  // Applying leaves the pose screen first, so the shorter tracks meet the playback and not the
  // pose screen's own check. Sixty samples at 30 a second make the expected 2 seconds.
  Head().CreateAnimControlTracks(60, true);
  Script_LoopProgressionBar& clock = screens.Clock();
  clock.time = 3;  // Sample 90, beyond the tracks.
  screens.Playback().UpdateCharacterPlayback({});
  EXPECT_FLOAT_EQ(scene.GetAnimationLoopLength(), 2) << "The loop is as long as the tracks";
  EXPECT_EQ(clock.GetLoopSampleCount(), 60);
}

// The first visit changes both the jaw and the loop length and is cancelled, so both must return:
// 4 seconds and 120 samples at rest. The second visit records again and is applied.
TEST_F(Pose, CancelBringsBackTheHeadAsItCameAndApplyKeepsTheTake) {
  Open();
  const auto dragJaw = [&] {
    Press(DotOf("Jaw"));
    for (int step = 0; step < 15; ++step) MoveBy({0, -5});
    Release();
    Wait(0.2f);
  };
  dragJaw();
  screens.EnterNewLoopLength("6");
  ASSERT_FALSE(AllZero("Jaw"));
  Tap("CancelButton");
  EXPECT_NE(screens.GetUIState(), UIStates::Pose);
  EXPECT_TRUE(AllZero("Jaw"));
  EXPECT_EQ(scene.GetAnimationLoopLength(), 4) << "The loop is as it was, too";
  EXPECT_EQ(Track("Jaw").size(), 120);

  screens.GoPose(0);
  Wait(0.5f);
  dragJaw();
  // Copied before the tap, so the comparison below can demand exactly the same samples and would
  // notice a change made while applying.
  const std::vector<Vec2> take = Track("Jaw");
  Tap("ApplyButton");
  EXPECT_NE(screens.GetUIState(), UIStates::Pose);
  EXPECT_EQ(Track("Jaw"), take);
}

TEST_F(Pose, ADraggedDotStaysUnderTheFingerAndThenGoesBackOntoTheFace) {
  Open();
  struct Case {
    const char* handle;
    Vec2 step;  // pixels a frame, y up
  };
  // The face gives less than the finger moves on each of them: the jaw and the lip corner reach
  // their limits, and the head turns rather than slides.
  for (const auto& [handle, step] : {Case{"Jaw", {0, -3}}, Case{"MouthCornerLeft", {-3, 1}},
                                     Case{"EyebrowLeft", {0, 3}}, Case{"HeadController", {3, 2}}}) {
    SCOPED_TRACE(handle);
    // A finger that comes down beside the dot keeps it as far beside it.
    const Vec2 grab{6, -4};
    const Vec2 finger = DotOf(handle) + grab;
    // Pressing beside the dot must not make it jump to the finger. With the finger at its start
    // plus step * i, the dot is expected at that point less the grab offset, to within a pixel, at
    // moves 10, 20 and 30.
    Press(finger);
    for (int i = 1; i <= 30; ++i) {
      MoveBy(step);
      if (i % 10 == 0) {
        EXPECT_LT(glm::distance(DotOf(handle), finger + step * float(i) - grab), 1) << i;
      }
    }
    // Read before the release, because the dot starts on its way back as soon as the finger lifts.
    // The gap of more than 10 pixels makes sure there is a way back to watch.
    const Vec2 letGo = DotOf(handle);
    EXPECT_GT(glm::distance(letGo, FaceOf(handle)), 10) << "The face did not keep up";
    Release();
    Wait(0.1f);
    EXPECT_GT(glm::distance(DotOf(handle), FaceOf(handle)), 0.5f) << "It eases back, not jumps";
    Wait(1);
    EXPECT_LT(glm::distance(DotOf(handle), FaceOf(handle)), 0.5f);
    // Puts the face back to rest, so the next handle does not start from the pose that this one
    // left.
    Tap("ResetPose");
    Tap("ResetPose");
    Wait(0.5f);
  }
}

/// The pose screen as the user reaches it: with a tap on the face's button in the editing screen.
class PoseByFace : public test::ScreenFixture {
 protected:
  // The scene is created through the screens and the face button is tapped with no wait after it,
  // so a test can begin while the camera is still moving towards the face.
  void Open(const Path& photo, int controlMode) {
    host::Prefs().SetInt("controlMode", controlMode);
    ASSERT_TRUE(screens.CreateNewSceneFromFile(photo, true));
    EditFaces();
    Tap("FaceButton0");
    ASSERT_EQ(screens.GetUIState(), UIStates::Pose);
  }
  Vec2 DotOf(std::string_view handle) {
    const TableControls& table = Character::GetHeadset().GetTableControls();
    const auto& dot =
        screens.GetPuppetControls()->GetControlHandles()[table.GetControlHandleIndex(handle)];
    return ui::WorldToScreen(dot->Owner().Position());
  }
};

TEST_F(PoseByFace, TheFaceHoldsStillUnderADraggedDotAndIsFramedAfter) {
  Open(test::Portraits()[0], 1);
  ASSERT_TRUE(screens.IsCameraAnimating()) << "The camera is on its way to the face";
  Press(DotOf("Jaw"));
  // Taken after the press, as the framing may change up to that moment. From here on the exact
  // comparison shows that the camera stands still until the release.
  const studio::Framing held = screens.CurrentFraming();
  for (int i = 0; i < 20; ++i) {
    MoveBy({0, -3});
    EXPECT_EQ(screens.CurrentFraming().size, held.size);
    EXPECT_EQ(screens.CurrentFraming().position, held.position);
  }
  Release();
  Wait(1);
  EXPECT_FALSE(screens.IsCameraAnimating());
  EXPECT_LT(screens.CurrentFraming().size, held.size) << "It went on to the face";
}

TEST_F(PoseByFace, TheMouthShowsAboveTheEmojiAndClearOfTheTipsCard) {
  for (const Path& photo : test::TestFaces()) {
    SCOPED_TRACE(photo.filename().string());
    Open(photo, 0);
    Wait(1);
    const Rect emoji = ui::RectTransform::Of(*engine::Object::Find("EmojiBar")).ScreenRect();
    const float lower = DotOf("LowerLip").y, upper = DotOf("UpperLip").y;
    // Since y points up, the gap between the emoji bar's top and the lower lip must exceed the
    // height of the mouth. With the lips at 400 and 420, the bar has to end below 380.
    EXPECT_GT(lower - emoji.Max().y, upper - lower) << "Room for the mouth to open as wide again";
    const Rect title = ui::RectTransform::Of(*engine::Object::Find("StudioTitle")).ScreenRect();
    EXPECT_LT(DotOf("EyebrowLeft").y, title.y) << "The brows stay below the title";

    // The word on the emoji, whose card goes above them, as if it had not been seen.
    screens.GetTutorialDialog()->Content().Find("dragEmojis")->tutorials[0].completed = false;
    screens.DoManualTutorial("dragEmojis", 0);
    Wait(0.2f);
    ASSERT_TRUE(screens.GetTutorialDialog()->IsShowing());
    const Rect card = screens.GetTutorialDialog()->dialogTrans->ScreenRect();
    const float left = DotOf("MouthCornerLeft").x, right = DotOf("Smirk").x;
    // The corners are put in order with min and max, so the rectangle is valid whichever of the
    // two dots lies further left.
    const Rect mouth =
        Rect::FromCorners({std::min(left, right), lower}, {std::max(left, right), upper});
    EXPECT_FALSE(card.Overlaps(mouth)) << "The card covers the lips";
    // The card is hidden and the pose screen left before the next photo, so that the following
    // Open starts without either of them.
    screens.GetTutorialDialog()->HideCurrentTutorial();
    Tap("CancelButton");
    Wait(0.5f);
  }
}

}  // namespace
