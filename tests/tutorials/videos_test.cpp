/*
 * Drives the running app with scripts of taps and waits, through its onboarding pages and its help
 * panel. The onboarding tests each start an app of their own, while the help tests share a fixture
 * that signs up first and then puts a scripted desktop in place. What the panel hands to that
 * desktop is read back from its list of launched addresses. Tunables are global, so a test sets
 * them while its app is already running.
 */
#include <gmock/gmock.h>

#include "app/controller/screen_frame.h"
#include "tests/app/fixture/running_app.h"
#include "tuning/record/tunables.h"
#include "tutorials/clips.h"
#include "tutorials/help_videos.h"
#include "tutorials/onboarding.h"

namespace {

using namespace testing;

// A tuned 9 must end on Page3 and -1 on Page0. With 9 the loop taps through Page0, Page1 and
// Page2, and the last tap, on Page3, leads to Login.
TEST(Onboarding, EndsOnAPageThatExistsWhateverIsTuned) {
  for (const auto& [tuned, lastPage] : {std::pair(9, 3), {1, 1}, {-1, 0}}) {
    test::RunningApp app;
    app.Drive("until state Onboarding\n until gone Fader");
    Tuner::Data.HowManyOnboardingVideosToShow = tuned;
    for (int page = 0; page < lastPage; ++page)
      app.Drive(fmt::format("tap Page{}/NextButton", page));
    app.Drive(
        fmt::format("until text Let’s go!\n tap Page{}/NextButton\n until state Login", lastPage));
  }
  Tuner::Data = {};
}

TEST(Onboarding, GoesOnWithoutAClipThatCannotPlay) {
  test::RunningApp app;
  app.Drive("until state Onboarding\n expect-error broken.mp4");
  std::vector<Path>& videos = engine::FindFirst<VideoPlayback>()->videos;
  // The braces copy the first path before the assignment replaces the list it came from.
  videos = {videos[0], "broken.mp4"};
  app.Drive("include steps/onboarding.drive");
}

class HelpPanel : public Test {
 protected:
  HelpPanel() {
    app.SignUp();
    desktop.emplace(host::ScriptedDesktop::Display::Pretended);
  }

  // The state decides which buttons the panel offers, so it is set before the panel opens: Pose
  // brings VideoButtonAnimate1, EditText brings VideoButtonText1.
  void OpenIn(UIStates state) {
    Help().Facet<ScreenFrame>().SetUIState(state);
    Help().OpenVidHelp();
  }
  static HelpVideos& Help() { return ScreenOf<HelpVideos>(); }

  test::RunningApp app;
  // Destroyed before the app, being declared after it. A test can emplace another one to change
  // the display.
  std::optional<host::ScriptedDesktop> desktop;
};

TEST_F(HelpPanel, OpensOnlyWebAddresses) {
  app.Drive("expect-error no web address");
  for (const char* address :
       {"/help#text", "file:///etc/passwd", "mailto:a@example.org", "https://example.org/v"}) {
    Tuner::Data.TextTutorial = address;
    OpenIn(UIStates::EditText);
    app.Drive("until gone VideoButtonAnimate1\n tap VideoButtonText1\n until gone BoxImage");
  }
  // Four addresses were tapped but two arrive, in this order: the path is completed with the local
  // server's address, and the file and mailto ones are refused.
  EXPECT_THAT(desktop->Launched(),
              ElementsAre(MatchesRegex("http://127.*/help#text"), "https://example.org/v"));
}

TEST_F(HelpPanel, AVideoThatNoProgramOpensLeavesItsAddressToCopy) {
  desktop.emplace(host::ScriptedDesktop::Display::None);
  for (const auto& [state, button, address] :
       {std::tuple(UIStates::Pose, "VideoButtonAnimate1", "/help#animation"),
        {UIStates::EditText, "VideoButtonText1", "https://example.org/captions"}}) {
    Tuner::Data.TextTutorial = "https://example.org/captions";
    OpenIn(state);
    app.Drive(
        fmt::format("tap {}\n until gone BoxImage\n until text {}\n tap SingleModalDialog/Accept\n"
                    "until gone SingleModalDialog/Accept",
                    button, address));
  }
  Tuner::Data = {};
}

// The first tap plays the clip inside the app and launches nothing. The same button, tapped again
// after the panel reopens, goes to the help page instead.
TEST_F(HelpPanel, PlaysTheAnimationClipOnceAndLetsTheUserOut) {
  Tuner::Data.AnimTut = "EmojiPoseVid";
  OpenIn(UIStates::Pose);
  app.Drive(R"(
    wait 1
    shot help-panel
    tap VideoButtonAnimate1
    wait 3
    shot help-clip
    tap CloseFullScreenVideo)");
  EXPECT_THAT(desktop->Launched(), IsEmpty());

  OpenIn(UIStates::Pose);
  app.Drive("tap VideoButtonAnimate1");
  EXPECT_THAT(desktop->Launched(), ElementsAre(EndsWith("/help#animation")));

  app.Drive("expect-error broken.mp4");
  // Three ways out: the user goes back, the clip of 3 seconds ends within the wait of 4, or the
  // clip cannot play and closes almost at once.
  for (const auto& [clip, wayOut] : {std::pair(Clips::AnimationTutorial, "back"),
                                     {Clips::TutorialThumbnails[0], "wait 4"},
                                     {"broken.mp4", "wait 0.1"}}) {
    Help().PlayFullScreenVideo(clip);
    app.Drive(wayOut);
    EXPECT_EQ(engine::Object::Find("FullScreenVideo"), nullptr) << wayOut;
  }
}

}  // namespace
