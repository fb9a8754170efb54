/*
 * Drives the controller of the loaded main scene through its own calls and simulated input, and
 * checks what follows: blocked touches, frame rate, dialogs, shelves, log lines and files. The
 * start-up test loads the scene itself and initialises the controller halfway through. The other
 * tests take both from the fixture, which initialises without a cloud client and waits half a
 * second, so they begin at the home screen. Where an effect needs frames, a test steps or waits
 * before it looks; where it reads a value straight after a call, the effect has to be immediate.
 */
#include "core/hooks.h"
#include "core/storage.h"
#include "platform/engine/time.h"
#include "platform/media/picture_codec.h"
#include "tests/app/controller/screen_fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Controller : public test::ScreenFixture {
 protected:
  // Steps after sending the key, so that the controller's work for the frame has run by the time
  // the caller checks anything.
  void PressEscape() {
    engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape});
    StepFrames();
  }
};

using StartUp = test::TouchFixture<test::HeadFixture>;

TEST_F(StartUp, TheScreenIsBlockedUntilTheControllerIsInitialised) {
  // Stored before the scene loads, so the controller can find it while starting. With mode 2 the
  // language filter has to come out off at the end.
  host::Prefs().SetInt("LanguageFilterMode", 2);
  Script_InputManager& screens = test::LoadMainScene();
  const Vec2 middle{270, 480};
  EXPECT_FALSE(screens.GetEventSystem().enabled);
  EXPECT_EQ(ui::Raycast(middle), &screens.GetMovieBlocker());
  // Raising and lowering the busy overlay must not lift the start-up block: a second later the
  // controller still counts as timed out.
  screens.Timeout(0);
  screens.Timein();
  Wait(1);
  EXPECT_TRUE(screens.IsTimedOut());

  // Initialising is what ends the block, and it has to do so even with a null client. The event
  // system comes on and the object that took the touches is deactivated.
  screens.Initialize(nullptr);
  StepFrames();
  EXPECT_TRUE(screens.GetEventSystem().enabled);
  EXPECT_FALSE(screens.IsTimedOut());
  EXPECT_FALSE(screens.GetMovieBlocker().IsActiveSelf());
  EXPECT_FALSE(screens.IsLanguageFilterOn());

  screens.DoApplicationFocus(true);
  EXPECT_THAT(log.Failures(), IsEmpty()) << "It does without a cloud client";
}

TEST_F(Controller, WorkRunsByStepAndStateAndSurvivesAFailure) {
  std::vector<std::string> done;
  // The camera work is registered first and the input work last, yet input runs first, because the
  // step decides the order and not the registration. The photo work is skipped since the state is
  // Home. The work that throws is logged and takes neither of the others down with it.
  screens.EachFrame(FrameStep::Camera, [&] { done.push_back("camera"); });
  screens.EachFrame(FrameStep::Screen, {UIStates::Photo}, [&] { done.push_back("photo"); });
  screens.EachFrame(FrameStep::Screen, {UIStates::Home},
                    [] { throw std::runtime_error("broken"); });
  screens.EachFrame(FrameStep::Input, [&] { done.push_back("input"); });
  StepFrames();
  EXPECT_THAT(done, ElementsAre("input", "camera"));
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr("broken")));
}

TEST_F(Controller, OnlyAnIdleHomeScreenSlowsDown) {
  using engine::Time::TargetFrameRate;
  // The fixture has already waited half a second, which is too short to count as idle. One more
  // second makes about 1.5 and gives 30 frames; eleven more make about 12.5 and give 15.
  EXPECT_EQ(TargetFrameRate(), 60);
  Wait(1);
  EXPECT_EQ(TargetFrameRate(), 30);
  Wait(11);
  EXPECT_EQ(TargetFrameRate(), 15);

  screens.Timeout(5);
  StepFrames();
  EXPECT_EQ(TargetFrameRate(), 60);
  screens.Timein();
  screens.SetUIState(UIStates::Adding);
  StepFrames(2);
  EXPECT_EQ(TargetFrameRate(), 60);
  // Neither the busy overlay nor a change of state restarts the idle time. They lift the rate
  // while they last, but back at Home it drops to 15 at once instead of passing through 60 and 30
  // again. The press below does restart it.
  screens.SetUIState(UIStates::Home);
  StepFrames();
  EXPECT_EQ(TargetFrameRate(), 15);

  Press({270, 480});
  EXPECT_EQ(TargetFrameRate(), 60);
}

TEST_F(Controller, EscapePressesTheCancelButtonUnlessADialogCoversIt) {
  int cancelled = 0, minimised = 0;
  // The handler is bound to the Pose state. The first Escape comes at Home, so it minimises the
  // window instead.
  screens.OnClickIn(UIStates::Pose, "CancelButton", [&] { ++cancelled; });
  QV::Hooks::Current().minimiseWindow = [&] { ++minimised; };
  PressEscape();
  EXPECT_EQ(minimised, 1);

  screens.SetUIState(UIStates::Pose);
  // The button has to be on screen before the message covers it; otherwise the Escape below could
  // miss it for the wrong reason.
  screens.GetCancelButton().OnScreen(ScreenFacet::ButtonMoveRate);
  screens.PopMessage("couldnotconnect");
  Wait(0.5f);
  PressEscape();
  EXPECT_EQ(cancelled, 0) << "The Escape closed the message over it";
  EXPECT_FALSE(screens.GetSingleModalDialog().IsShowing());

  // With the message gone, the same key reaches the button. The minimise count stays at 1, so an
  // Escape that presses a button does not go on to the window.
  Wait(0.5f);
  PressEscape();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(minimised, 1);
}

TEST_F(Controller, EscapeAnswersADialogWithItsWayOutAndReachesNothingUnderIt) {
  int minimised = 0;
  QV::Hooks::Current().minimiseWindow = [&] { ++minimised; };
  std::vector<std::string> replies;
  const auto note = [&](bool accepted) {
    replies.emplace_back(accepted ? "accepted" : "declined");
  };
  screens.SetUIState(UIStates::Home);

  // At Home an Escape with nothing open minimises the window, as the last step shows. The count
  // staying at 0 until then is what proves that each dialog kept the key to itself.
  screens.GetDualModalDialog().SetDialog("DialogStayOrDiscard", "discard", "stay", note);
  PressEscape();
  screens.GetTripleModalDialog().SetDialog(
      "couldnotconnect", "retry", "help", "cancel", [&](TriModalReply reply) {
        replies.emplace_back(reply == TriModalReply::cancel ? "cancelled" : "answered");
      });
  PressEscape();
  screens.GetDualResponseTextField().SetDialog(
      "email", "ok", "cancel", [&](bool accepted, const std::string&) { note(accepted); });
  PressEscape();
  EXPECT_EQ(replies.size(), 2) << "The first Escape ends the typing in its field";
  PressEscape();
  EXPECT_THAT(replies, ElementsAre("declined", "cancelled", "declined"));

  // A message's one button is its way out, and that Escape goes no further.
  bool read = false;
  screens.GetSingleModalDialog().SetDialog("couldnotconnect", "Ok", [&](bool) { read = true; });
  PressEscape();
  EXPECT_TRUE(read);
  EXPECT_FALSE(screens.GetSingleModalDialog().IsShowing());
  EXPECT_EQ(minimised, 0);
  PressEscape();
  EXPECT_EQ(minimised, 1);
}

TEST_F(Controller, EscapeClosesTheExportDialogBeforeItLeavesTheScene) {
  screens.SetUIState(UIStates::PresentHeads);
  // The back button is in place as well, so an Escape that passed through the dialog could leave
  // the scene. The unchanged state at the end rules that out.
  screens.GetBackButton().OnScreen(ScreenFacet::ButtonMoveRate);
  // Looks for the button by a raycast at its own centre, so a dialog that still exists but is
  // covered or has slid away counts as closed. The null check comes first because there is no
  // centre to ask for without the object.
  const auto dialogIsUp = [] {
    const engine::Object* close = engine::Object::Find("CloseExport");
    return close && ui::Raycast(CenterOf("CloseExport")) == close;
  };
  screens.Share();
  Wait(1);
  ASSERT_TRUE(dialogIsUp());

  PressEscape();
  Wait(1);
  EXPECT_FALSE(dialogIsUp());
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
}

TEST_F(Controller, LeavingTheSceneForTheGalleriesClosesTheExportDialog) {
  screens.SetUIState(UIStates::PresentHeads);
  screens.Share();
  Wait(1);
  ASSERT_NE(engine::Object::Find("ExportDialog"), nullptr);

  // As a notification or a failed photo does, without the dialogs' own buttons.
  screens.ReturnToGalleries(true);
  Wait(1);
  EXPECT_EQ(engine::Object::Find("ExportDialog"), nullptr);
}

TEST_F(Controller, DialogsPauseTheTimelineUntilTheFirstOfThemCloses) {
  Script_LoopProgressionBar& clock = screens.Clock();
  clock.recording = true;
  // The permission question uses the dual dialog and the message the single one, so two dialogs
  // are open at once.
  screens.AskForAndroidBlockedPermission("DialogCameraAccess");
  screens.PopMessage("couldnotconnect");
  EXPECT_FALSE(clock.previewing || clock.recording);

  // Closing the message resumes the timeline although the question is still open. Recording is
  // then switched off by hand, so that closing the question would show if it restored the old
  // value a second time.
  screens.GetSingleModalDialog().Confirm();
  EXPECT_TRUE(clock.previewing && clock.recording);
  clock.recording = false;
  screens.GetDualModalDialog().Decline();
  EXPECT_FALSE(clock.recording);
}

TEST_F(Controller, ShelvesOffClearsTheScreenAndATitleBringsItsShelfBack) {
  screens.GetApplyButton().OnScreen(ScreenFacet::ButtonMoveRate);
  screens.SetTitle("settings");
  Wait(1);
  EXPECT_EQ(screens.GetStudioTitleText().text, "Settings");
  EXPECT_NEAR(CenterOf("StudioTitleText").y, CenterOf("ApplyButton").y, 0.2f);

  // No frame is stepped before the checks, so the shelves must be gone at once: inactive, and with
  // their lower edge at or above 960, the top of the screen.
  screens.ShelvesOff();
  for (const Script_Shelf* shelf :
       {&screens.GetApplyButton(), &screens.GetStudioTitle(), &screens.GetTopBarBackground()}) {
    EXPECT_FALSE(shelf->Owner().IsActiveSelf());
    EXPECT_GE(shelf->Transform().ScreenRect().y, 960) << shelf->Name();
  }

  // A blank title still brings its shelf back, just with no text on it.
  screens.SetTitle(" ");
  EXPECT_EQ(screens.GetStudioTitleText().text, "");
  EXPECT_TRUE(screens.GetStudioTitle().Owner().IsActiveSelf());
}

TEST_F(Controller, HeadsPlayInThePreviewButNotUnderADialog) {
  auto& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  ASSERT_TRUE(scene.CreateFromImageFile(test::Portraits()[0], true));
  scene.CreateCharactersFromAllFaces();
  screens.SetHeadSceneInstance(scene);
  screens.Clock().InitializeForNewScene(scene);
  screens.Playback().SetScene(scene, true);

  // Compares the first head's rotation across three frames. The old value is copied, since the
  // character changes in place.
  const auto moves = [&] {
    const Vec3 before = scene.GetChar(0).RotOffset;
    StepFrames(3);
    return scene.GetChar(0).RotOffset != before;
  };
  // The playback already has its scene here, so it is the Home state that holds the heads still.
  // PresentHeads lets them move, and an open dialog stops them again within the same state.
  EXPECT_FALSE(moves());
  screens.SetUIState(UIStates::PresentHeads);
  EXPECT_TRUE(moves());
  screens.PopMessage("couldnotconnect");
  EXPECT_FALSE(moves());
}

TEST_F(Controller, EveryGainOfFocusBringsInputBack) {
  screens.DoApplicationFocus(false);
  EXPECT_FALSE(screens.GetEventSystem().enabled);
  // The state changes while the focus is away, so input has to come back whichever state the
  // controller finds on its return.
  screens.SetUIState(UIStates::MocapPlayback);
  screens.DoApplicationFocus(true);
  EXPECT_TRUE(screens.GetEventSystem().enabled);
}

TEST_F(Controller, TheDebugReportHasALineForWhatIsMissing) {
  screens.DoDebugReport("No shelf");
  // The whole report is one log entry and has to match in full, including the order of its lines.
  // Nothing has been pressed and no scene is open, so each part prints its substitute text, and
  // the length is 4 even without a scene.
  EXPECT_THAT(log.Failures(), testing::Contains("No shelf\n"
                                                "***** Error details **************************\n"
                                                "UIState: Home\n"
                                                "No previous button press recorded\n"
                                                "no previous gallery button pressed\n"
                                                "No head scene instance\n"
                                                "Scene Time Length: 4\n"
                                                "No character, control track, or anim track\n"
                                                "*******************************"));
}

TEST_F(Controller, ScreenshotsGoIntoTheDebugFolderAndNumberedOnesOverwriteNothing) {
  const Path folder = QV::Storage::GetFolderPath(QV::Storage::Folder::Debug);
  // Takes the name that the localisation screenshot would use. That one must leave the file as it
  // is and say so in a toast, while the plain screenshot is still written.
  ReplaceFile(folder / "240.png", AsBytes("kept"));
  screens.TakeScreenShot();
  screens.TakeLocalizationScreenShot();
  StepFrames();

  EXPECT_TRUE(media::LoadPicture(folder / "Screenshot.png"));
  EXPECT_EQ(ReadFile(folder / "240.png"), ToBytes("kept"));
  EXPECT_EQ(screens.GetQuickMessage().dialogText->text, "Screenshot File Exists");
}

}  // namespace
