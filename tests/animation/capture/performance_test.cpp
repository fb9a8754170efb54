/*
 * Drives the main scene through a face performance, from entry to the shared movie, with simulated
 * taps, keys and frame steps. The fixtures build on each other: the first installs the capture
 * mapping and the head set, the second previews a saved scene with one head, and the third adds a
 * sound file as the microphone and a pretended desktop. A test turns the depth camera setting on,
 * lets frames pass, enters, and reads the result from the screens, the scene's tracks and the
 * files written. A take has to reach its playback before its movie or player can be read.
 */
#include <chrono>
#include <filesystem>

#include "animation/capture/performance_recording.h"
#include "animation/capture/press_handler.h"
#include "animation/playback/mocap_controls.h"
#include "core/localizer.h"
#include "core/storage.h"
#include "head/head_hooks.h"
#include "platform/base/files.h"
#include "platform/host/profile.h"
#include "platform/host/scripted_desktop.h"
#include "platform/media/picture_codec.h"
#include "platform/media/sound.h"
#include "scene/encode/pitch_shift_settings.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/movies.h"

namespace {

using testing::HasSubstr;
using testing::SizeIs;

/// The package's head set with its face-capture mapping, as the app makes it.
class CaptureHeads : public test::CoreFixture {
 protected:
  // The body runs after the member initializers below, so the head set it registers is already
  // instantiated.
  CaptureHeads() { Character::GlobalInit(headset); }

  // The result carries no information; it lets a member initializer make the call, ahead of the
  // constructor's body.
  static bool HookMocap() {
    HeadHooks::Current().makeMocapControls = MocapControls::MakeForHeadSet;
    return true;
  }

  // Must stay above headset: members are built in declaration order, and the hook has to be in
  // place when the head set is instantiated.
  bool hooked = HookMocap();
  test::LogCapture log;
  HeadSet& headset = engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>();
};

/// The main scene in the preview of a scene with one head.
class Performance : public test::TouchFixture<CaptureHeads> {
 protected:
  // The scene is complete and saved before the screens, the clock and the playback are given it,
  // and the preview comes last because it shows what those three hold.
  Performance() {
    headset.Owner().KeepAcrossScenes();
    screens.Initialize(nullptr);
    Wait(0.5f);
    // EXPECT, not ASSERT: the fatal macros return from the function, which a constructor does not
    // allow.
    EXPECT_TRUE(scene.CreateFromImageFile(test::Portraits()[0], true));
    scene.CreateCharactersFromAllFaces();
    // 120 samples at 30 a second make the loop of 4 seconds that the tests look for after leaving
    // the performance.
    scene.SetLoopLengthFromCount(120);
    scene.Save();
    screens.SetHeadSceneInstance(scene);
    screens.Clock().InitializeForNewScene(scene);
    screens.Playback().SetScene(scene, false);
    screens.PreviewScene(true);
    Wait(0.5f);
  }

  // Changes the setting alone. The button appears in a later frame, so tests step or wait between
  // this and Enter.
  void WithDepthCamera() { host::CurrentSettings().Set("device.depth_camera", "true"); }

  /// Enters through the button, and waits for the permissions and the warm-up movie.
  void Enter() {
    Tap("Performance");
    Wait(0.5f);
    ASSERT_EQ(screens.GetUIState(), UIStates::Performance);
  }

  bool InputBlocked() const { return screens.IsTimedOut(); }

  // The main scene loads first and the head scene is instantiated second, both before the
  // constructor's body joins them.
  Script_InputManager& screens = test::LoadMainScene();
  HeadScene& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
};

TEST_F(Performance, WithoutADepthCameraThereIsNoButtonAndEntryEndsAtTheStart) {
  EXPECT_FALSE(engine::Object::Find("Performance")) << "The button stays hidden";
  // Entered by a direct call, as there is no button to tap. The mode has to back out by itself
  // within the wait and give the reason in the quick message.
  screens.GoPerformanceMode();
  Wait(0.2f);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(screens.GetQuickMessage().dialogText->text, Localizer::LocalizeString("NoFacesFound"));
  EXPECT_EQ(scene.GetAnimationLoopLength(), 4) << "The scene is as it was";
  EXPECT_TRUE(!scene.GetRecorderInstance() || scene.GetRecorderInstance()->IsClosed())
      << "The warm-up recorder was closed";
}

TEST_F(Performance, TheCaptureMovesEveryHeadAndLeavingRestoresTheScene) {
  WithDepthCamera();
  Wait(0.2f);
  // Read before entering, since the performance moves the camera; the last check compares against
  // it.
  const float framing = scene.GetSceneCamera()->orthographicSize;
  Enter();
  Character& head = scene.GetChar(0);
  // During the performance a track holds two samples in place of the loop's 120. The live value is
  // read from the first of them below.
  EXPECT_THAT(head.GetControlTracks().front().animTrack, SizeIs(2));
  const int jaw = Character::GetHeadset().GetTableControls().GetControlHandleIndex("Jaw");
  // The captured jaw opens and closes, so a single frame could find it near rest. The widest
  // position over 90 frames shows whether it moved.
  float furthest = 0;
  for (int frame = 0; frame < 90; ++frame) {
    StepFrames();
    furthest = std::max(furthest, glm::length(head.GetControlTracks().at(jaw).animTrack[0]));
  }
  EXPECT_GT(furthest, 0.05f) << "The jaw follows the capture";
  // A smaller orthographic size shows less of the photo, so a value below the initial one means
  // that the camera has moved in.
  EXPECT_LT(scene.GetSceneCamera()->orthographicSize, screens.GetCameraInitialOrthoSize())
      << "With one head, the camera frames its face";

  engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape});  // as the back button
  Wait(0.2f);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(scene.GetAnimationLoopLength(), 4);
  EXPECT_THAT(scene.GetChar(0).GetControlTracks().front().animTrack, SizeIs(120));
  EXPECT_FLOAT_EQ(scene.GetSceneCamera()->orthographicSize, framing) << "The whole photo shows";
}

TEST_F(Performance, LeavingKeepsTheCaptionsThroughTheirEditorAndBack) {
  WithDepthCamera();
  screens.GoTextMode();
  StepFrames();
  // Fatal, because the next line takes the first element of the list.
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
  screens.GetCaptionBoxes().front()->SetText("caption");
  screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
  screens.PreviewScene(true);
  Wait(0.2f);
  Enter();
  engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape});
  Wait(0.2f);
  ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u) << "The caption's box is back";
  EXPECT_EQ(screens.GetCaptionBoxes().front()->GetText(), "caption");

  // Passing through the text editor and out to the heads turns the box back into a text of the
  // scene. A count of exactly 1 shows that the round trip neither lost the caption nor added a
  // second one.
  screens.GoTextMode();
  StepFrames();
  screens.GoHeadMode();
  ASSERT_EQ(scene.GetTextCount(), 1);
  EXPECT_EQ(scene.GetTexts().front().text, "caption");
}

TEST_F(Performance, ATapOnTheHeadTakesItOutAndBackAndATapBesideChangesNoHead) {
  WithDepthCamera();
  Wait(0.2f);
  Enter();
  Wait(1);  // The camera has come to the face, in the middle of the screen.
  // Held by reference, so that each check reads the state as the latest tap has left it.
  const PerformanceState& head = scene.GetChar(0).performance;
  Tap("PerformanceStage");
  EXPECT_FALSE(head.isPerforming);
  Tap("PerformanceStage");
  EXPECT_TRUE(head.isPerforming);
  EXPECT_TRUE(engine::Object::Find("PerfSelectRect")) << "The tap shows the head that it picked";

  // Hands over the tap's point directly. {4, 4} lies away from the face in the middle, so the head
  // goes on performing and keeps the default blend time.
  screens.ToggleFullscreen({4, 4});
  EXPECT_TRUE(head.isPerforming);
  EXPECT_FLOAT_EQ(head.performanceBlendTime, PerformanceMode::DefaultBlendTime);
}

TEST_F(Performance, ADragOnTheStagePansThePhotoAndPicksNoHead) {
  WithDepthCamera();
  Wait(0.2f);
  Enter();
  Wait(1);
  // The pan needs a free framing, which one head gives; two heads lock it, as a later test shows.
  ASSERT_FALSE(screens.IsPerformanceFrameLocked());
  const PerformanceState& head = scene.GetChar(0).performance;
  const Vec2 start = CenterOf("PerformanceStage");
  const float before = screens.GetPerfZoomTargetOffset().x;
  Press(start);
  // Six moves of 20 add up to 120 sideways, enough for the press to count as a drag although it
  // begins on the head.
  for (int step = 0; step < 6; ++step) MoveBy({20, 0});
  Release();
  // Checks that the offset changed, and leaves the direction and the amount open.
  EXPECT_NE(screens.GetPerfZoomTargetOffset().x, before) << "The drag framed the photo";
  EXPECT_TRUE(head.isPerforming) << "A drag is no tap on the head";
}

TEST_F(Performance, AZoomLocksTheFramingOnlyWhileItLasts) {
  WithDepthCamera();
  Wait(0.2f);
  Enter();
  Wait(1);
  const Vec2 stage = CenterOf("PerformanceStage");
  // The wheel turn carries no position of its own, so the pointer has to be over the stage first.
  engine::Input::Current().MovePointer(stage);
  engine::Input::Current().TurnWheel({0, -1});
  StepFrames();
  EXPECT_FALSE(screens.IsTouchAdjusting()) << "Nothing holds the zoom once it is done";
  EXPECT_FALSE(screens.IsPerformanceFrameLocked());
}

/// Two portraits side by side: a photo of two faces.
Path TwoFaces() {
  const Picture left = media::LoadPicture(test::Portraits()[0]).value();
  const Picture right = media::LoadPicture(test::Portraits()[1]).value();
  // The smaller height keeps each copied row inside both portraits: with heights of 400 and 300
  // the result has 300 rows, and the taller portrait loses its last 100.
  Picture both(left.width + right.width, std::min(left.height, right.height));
  for (int y = 0; y < both.height; ++y) {
    std::ranges::copy(left.Row(y), both.Row(y).begin());
    // The right portrait begins where the left one's row ends, at x = left.width, so the two
    // neither overlap nor leave a gap.
    std::ranges::copy(right.Row(y), both.Row(y).begin() + left.width);
  }
  Path file = host::CurrentFolders().cache / "two.png";
  media::SavePng(both, file);
  return file;
}

TEST_F(Performance, TwoHeadsLockTheFramingOnTheWholePhoto) {
  // Replaces the fixture's scene of one head, so the screens, the clock and the playback must all
  // be given it again, in the order that the constructor uses.
  ASSERT_TRUE(scene.CreateFromImageFile(TwoFaces(), true));
  scene.CreateCharactersFromAllFaces();
  ASSERT_EQ(scene.GetCharCount(), 2);
  screens.SetHeadSceneInstance(scene);
  screens.Clock().InitializeForNewScene(scene);
  screens.Playback().SetScene(scene, false);
  screens.PreviewScene(true);
  WithDepthCamera();
  Wait(0.5f);
  Enter();
  EXPECT_TRUE(screens.IsPerformanceFrameLocked());
  // The target is the whole photo, measured so that its height is 2. A photo half as high as it is
  // wide would give 2 / 0.5 = 4 by 2.
  EXPECT_EQ(screens.GetPerformanceTargetSize(), Vec2(2 / screens.GetPhotoHeightOverWidth(), 2));

  Wait(1);
  EXPECT_FLOAT_EQ(scene.GetSceneCamera()->orthographicSize, screens.GetCameraInitialOrthoSize())
      << "Locked, the camera stays on the whole photo";
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(scene.GetChar(i).performance.isPerforming) << i;
}

TEST_F(Performance, TheVoiceBarOffersEveryPresetAndKeepsTheChoice) {
  WithDepthCamera();
  Wait(0.2f);
  Enter();
  Tap("AudioEffects");
  Wait(0.5f);
  const auto& presets = QV::PitchShiftSettings::Presets;
  // The preset's name links the list to the scene: the object is called "Voice" plus that name.
  // Its handler must carry the preset's own position, because that index is what a tap selects.
  for (int i = 0; i < std::ssize(presets); ++i) {
    const engine::Object* button = engine::Object::Find("Voice" + presets[i].Name);
    ASSERT_TRUE(button) << presets[i].Name;
    const auto* handler = button->Get<AudioButtonHandler>();
    ASSERT_TRUE(handler) << presets[i].Name;
    EXPECT_EQ(handler->presetIndex, i);
    EXPECT_EQ(handler->label->text, Localizer::LocalizeString(presets[i].Name));
  }
  Tap("VoiceHelium");
  Wait(0.5f);
  // Helium's position in the preset list, which the loop above has matched with its button's
  // index. The choice also closes the bar.
  EXPECT_EQ(screens.GetAudioPresetIndex(), 7);
  EXPECT_EQ(screens.GetAudioEffectText(), Localizer::LocalizeString("Helium"));
  EXPECT_FALSE(screens.IsAudioBarShown());
}

TEST_F(Performance, StoppingWithNothingRecordedLeavesInputFree) {
  WithDepthCamera();
  Wait(0.2f);
  Enter();
  // Begins the framing without starting a recording, so the stop on the next line finds no movie
  // to finish.
  screens.BeginTakeFraming();
  screens.ToggleMocapVideoCapture(false, false);
  Wait(0.2f);
  // With nothing recorded, no finished movie will arrive to end a wait. The stop itself therefore
  // has to leave all three states cleared.
  EXPECT_FALSE(InputBlocked());
  EXPECT_FALSE(screens.IsEndingMocapCapture());
  EXPECT_FALSE(screens.IsRecordingPerformance());
}

TEST_F(Performance, TheHoldToRecordButtonSetsCaptureUpOnceAndHeedsTutorials) {
  WithDepthCamera();
  screens.SetUIState(UIStates::Pose);
  Wait(0.5f);
  // The handler is fetched directly because its state is checked between a press and its release,
  // while the presses themselves go through the pointer.
  PressHandler& button = screens.PoseRecordShelf()->Owner().Require<PressHandler>();
  const Vec2 centre = CenterOf("iPhoneXCaptureButton");

  int confirmed = 0;
  // The confirm callback refers to the local counter, so the gate has to be emptied before the
  // test returns; that happens once the count is checked.
  screens.ChangeTutorial([&](TutorialGate& gate) {
    gate = {.isTutorialInProgress = true, .progressionControl = "Elsewhere", .confirm = [&] {
              ++confirmed;
            }};
  });
  Press(centre);
  Release();
  EXPECT_FALSE(button.IsGettingAccess()) << "Another step's control is awaited";
  // Changes just the awaited control and keeps the callback. The count of 2 below therefore also
  // proves that the press and release under "Elsewhere" confirmed nothing.
  screens.ChangeTutorial(
      [](TutorialGate& gate) { gate.progressionControl = "iPhoneXCaptureButton"; });
  Press(centre);
  EXPECT_FALSE(button.IsGettingAccess()) << "A press before the set-up does nothing";
  Release();
  EXPECT_EQ(confirmed, 2) << "The press and the release each confirm the step";
  screens.ChangeTutorial([](TutorialGate& gate) { gate = {}; });

  // Calls the release directly, now that no tutorial stands in the way. It asks for access to the
  // camera, and the answer comes in a later frame.
  button.OnUp();
  EXPECT_TRUE(button.IsGettingAccess());
  button.OnUp();  // while the camera's answer is pending: nothing more
  EXPECT_FALSE(button.HasCompletedStartup());
  Wait(0.1f);
  // The set-up completes before its animation does, so both states hold here; three seconds later
  // the animation is over as well.
  EXPECT_TRUE(button.HasCompletedStartup());
  EXPECT_TRUE(button.IsStarting());
  Wait(3);
  EXPECT_FALSE(button.IsStarting()) << "The ring has filled and the word has faded";
  EXPECT_EQ(button.ringImage->fillAmount, 1);
  EXPECT_EQ(button.checkText->color.a, 0);

  button.Reset();
  EXPECT_FALSE(button.HasCompletedStartup());
  EXPECT_EQ(button.ringImage->fillAmount, 0);
}

// A performance that can be recorded with a known voice. The tone of 220 gives the tests a pitch
// to measure in the finished movie.
class Take : public Performance {
 protected:
  Take() {
    const Path wav = host::CurrentFolders().cache / "voice.wav";
    // The file is written before the setting names it as the microphone.
    ReplaceFile(wav, media::EncodeWav(test::Tone(220, 6)));
    host::CurrentSettings().Set("audio.microphone", wav.string());
    WithDepthCamera();
    Wait(0.2f);
  }

  // One button starts and stops the take. The ASSERT returns from this function alone, so tests
  // wrap the call in ASSERT_NO_FATAL_FAILURE to end too, instead of reading a take that never
  // came.
  void Record(float seconds) {
    Tap("PerfRecord");
    Wait(seconds);
    Tap("PerfRecord");
    AwaitPlayback();
    ASSERT_EQ(screens.GetUIState(), UIStates::MocapPlayback);
    Wait(0.2f);  // The album's answer
  }

  /// Steps frames until the finished take plays. The movie is written on another thread, whose
  /// pace is the machine's, so the bound is in real time.
  void AwaitPlayback() {
    // The steady clock is unaffected by changes to the system time. When the bound runs out the
    // loop just ends, so callers check the state themselves.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (screens.GetUIState() != UIStates::MocapPlayback &&
           std::chrono::steady_clock::now() < deadline) {
      StepFrames();
    }
  }

  // The first wait lets the bar open before its button is tapped, and the second lets it close
  // before the next tap.
  void ChooseVoice(const std::string& name) {
    Tap("AudioEffects");
    Wait(0.5f);
    Tap("Voice" + name);
    Wait(0.5f);
  }

  // Keeps what the app launches and copies, so that tests can read it back without another program
  // starting.
  host::ScriptedDesktop desktop{host::ScriptedDesktop::Display::Pretended};
};

TEST_F(Take, AMovieWithTheShiftedVoiceInStepIsKeptAndShared) {
  Enter();
  ChooseVoice("Bypass");
  ASSERT_NO_FATAL_FAILURE(Record(2));

  const Path take = screens.TakePath();
  ASSERT_TRUE(std::filesystem::exists(take));
  const double pictures = std::stod(test::Probe(take, "format=duration"));
  const media::Sound voice = test::DecodeSound(take);
  // Comparing the two lengths shows a voice that starts late or is cut short: the sound may differ
  // from the pictures by a tenth of a second at most.
  EXPECT_NEAR(voice.Seconds(), pictures, 0.1) << "The voice starts with the first picture";
  EXPECT_NEAR(test::PitchOf(voice), 220, 5);
  ASSERT_TRUE(screens.GetSavedTake());
  EXPECT_TRUE(std::filesystem::exists(*screens.GetSavedTake()));
  // The toast names the real folder, which a data folder of its own moves.
  EXPECT_EQ(screens.GetQuickMessage().dialogText->text,
            Localizer::LocalizeString("savedtocameraroll") + " " +
                screens.GetSavedTake()->parent_path().string());

  Tap("PerfShareMore");
  ASSERT_FALSE(desktop.Launched().empty());
  EXPECT_THAT(desktop.Launched().back(), HasSubstr("quorvelWithAudio"))
      << "The movie with the voice is shared";

  // Copied by value, because the second take puts its own path in the same place and both are
  // needed for the comparison.
  const Path first = *screens.GetSavedTake();
  Tap("BackButton");
  Wait(PerformanceRecording::RecordButtonRest);  // The button ignores taps for a while after one
  EXPECT_EQ(screens.GetUIState(), UIStates::Performance);
  ASSERT_NO_FATAL_FAILURE(Record(1));
  EXPECT_NE(*screens.GetSavedTake(), first);
  EXPECT_TRUE(std::filesystem::exists(first)) << "The next take keeps the first one's copy";
}

TEST_F(Take, LeavingTheAppEndsTheTakeAsTheButtonWould) {
  Enter();
  Tap("PerfRecord");
  Wait(1);
  // Losing the focus takes the place of the second tap on the record button. The button must then
  // show off, as after a tap.
  screens.onFocusChanged(false);
  AwaitPlayback();
  ASSERT_EQ(screens.GetUIState(), UIStates::MocapPlayback);
  EXPECT_FALSE(screens.GetRecordButton().isOn);
  EXPECT_TRUE(std::filesystem::exists(screens.TakePath()));

  // Away, the take stops; back, it plays again with its sound.
  const media::VideoPlayer& player = *screens.GetTakePlayer();
  screens.DoApplicationFocus(false);
  EXPECT_FALSE(player.IsPlaying());
  screens.DoApplicationFocus(true);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FALSE(player.muted);
  EXPECT_EQ(player.volume, 1);
}

TEST_F(Take, TheVoiceEffectShiftsThePitch) {
  Enter();
  ChooseVoice("Helium");  // an octave up
  ASSERT_NO_FATAL_FAILURE(Record(2));
  // An octave doubles the frequency, so 220 becomes 440. The tolerance of 15 leaves no room for an
  // unshifted voice.
  EXPECT_NEAR(test::PitchOf(test::DecodeSound(screens.TakePath())), 440, 15);
}

TEST_F(Take, ACopyIsReportedOnlyWhenItWorked) {
  Enter();
  ASSERT_NO_FATAL_FAILURE(Record(1));
  Tap("PerfShareClipboard");
  Wait(0.1f);
  EXPECT_EQ(screens.GetQuickMessage().dialogText->text,
            Localizer::LocalizeString("CopiedToClipboard"));
  // value_or turns an empty clipboard into a failed match with a readable message.
  EXPECT_THAT(desktop.ClipboardText().value_or(""), HasSubstr("quorvelWithAudio"));

  // While this second desktop is in scope it takes the place of the fixture's. It has no display,
  // so the same tap must now report the failure.
  const host::ScriptedDesktop withoutDisplay;
  Tap("PerfShareClipboard");
  Wait(0.1f);
  EXPECT_EQ(screens.GetQuickMessage().dialogText->text, Localizer::LocalizeString("CopyFailed"));
}

TEST_F(Take, ItsBarPlaysAndMutesTheTakeAndHandsItOn) {
  Enter();
  ASSERT_NO_FATAL_FAILURE(Record(1));
  media::VideoPlayer& player = *screens.GetTakePlayer();
  // The take may or may not be playing by now, so the taps are compared with the state found here
  // and not with a fixed one.
  const bool playing = player.IsPlaying();
  Tap("PlayRecordedMocap");
  EXPECT_NE(player.IsPlaying(), playing);
  Tap("PlayRecordedMocap");
  EXPECT_EQ(player.IsPlaying(), playing);
  Tap("AudioMute");
  EXPECT_TRUE(player.muted);
  Tap("AudioMute");
  EXPECT_FALSE(player.muted);

  // Every share mutes the take first.
  ASSERT_TRUE(screens.GetSavedTake());
  Tap("PerfShareCameraRoll");
  EXPECT_TRUE(player.muted);
  ASSERT_FALSE(desktop.Launched().empty());
  EXPECT_THAT(desktop.Launched().back(), HasSubstr(screens.GetSavedTake()->filename().string()));
  // So does the still of the take beside the bar.
  const std::size_t shown = desktop.Launched().size();
  Tap("PerfOpenCameraRoll");
  ASSERT_THAT(desktop.Launched(), SizeIs(shown + 1));
  EXPECT_THAT(desktop.Launched().back(), HasSubstr(screens.GetSavedTake()->filename().string()));

  const std::size_t launched = desktop.Launched().size();
  Tap("PerfShareMessenger");
  EXPECT_TRUE(screens.GetInputBlocker().IsActiveSelf()) << "Until the message is on its way";
  Wait(1);
  EXPECT_FALSE(screens.GetInputBlocker().IsActiveSelf());
  ASSERT_THAT(desktop.Launched(), SizeIs(launched + 1));
  EXPECT_THAT(desktop.Launched().back(), HasSubstr("quorvelWithAudio"));

  // A desktop has neither app, so their buttons stay hidden; by name they hand the take on.
  for (const char* name : {"PerfShareFacebook", "PerfShareInstagram"}) {
    // The search starts at the shelf and also returns inactive objects, which the next line relies
    // on.
    engine::Object* hidden = screens.ShareShelf().Owner().FindDescendant(name);
    ASSERT_TRUE(hidden && !hidden->IsActiveSelf()) << name;
    // The handler is called directly, in place of a tap on a button that is not shown.
    screens.ClickUp(hidden->Require<ButtonHandler>());
    EXPECT_THAT(desktop.Launched().back(), HasSubstr("quorvelWithAudio")) << name;
  }
  // One launch for the messenger and one for each of the two hidden buttons: 1 + 2 = 3.
  EXPECT_THAT(desktop.Launched(), SizeIs(launched + 3));
}

}  // namespace
