// The mashup bar against a real backend with its starter samples.
#include "cloud/social/scene_files.h"
#include "core/localizer.h"
#include "core/long_time.h"
#include "head/control_track.h"
#include "platform/base/files.h"
#include "platform/engine/input.h"
#include "platform/host/settings.h"
#include "studio/mashup_button.h"
#include "studio/mashups.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tests/support/pictures.h"
#include "tutorials/tutorial_dialog.h"

namespace {

using testing::HasSubstr;

// Each test starts with a signed-up user, a scene made from a portrait and the mashup bar open and
// at rest. The screens talk to a backend of the test's own, so sample rows and downloads come the
// usual way.
class MashupCloud : public test::CloudFixture {
 protected:
  MashupCloud() : CloudFixture(test::Store::Own, {"backend.starter_content=true"}) {
    SignUp("Maker");
    // As the login screen does, so that the terms are not asked again over the bar.
    Aws().RecordConsentEvent("TermsAndPP", true, "The terms", "Yes");
    // The head set is made ready before the main scene is loaded, as the characters made later
    // draw on it.
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    Settle();
    // The list is null until the samples' rows have arrived, and the bar is opened only after
    // that.
    RunUntil([&] { return screens->GetMashupSceneList() != nullptr; });
    // EXPECT and not ASSERT, because a fatal assertion returns a value-less result and cannot be
    // used in a constructor.
    EXPECT_TRUE(screens->CreateNewSceneFromFile(test::Portraits()[0], true));
    screens->PreviewScene(true);
    EXPECT_TRUE(screens->OpenMashup());
    Settle();
    // Taps aim at a button's place on the screen, so the bar must have stopped sliding.
    RunUntil([&] { return !screens->GetMashupBar().IsMoving(); });
  }

  void Frames(int count) {
    // The condition fails exactly `count` times: for 2 it sees 1, then 0, and is met at -1.
    RunUntil([&] { return --count < 0; });
  }

  void Tap(const MashupButtonHandler& button) {
    const Vec2 center = button.Transform().ScreenRect().Center();
    engine::Input::Current().TouchDown(0, center);
    // Frames run between touch and release, so that the two are seen as separate events.
    Frames(2);
    engine::Input::Current().TouchUp(0, center);
    Frames(2);
  }

  std::vector<engine::Ref<MashupButtonHandler>> Buttons() const {
    // Returns a copy of the list, so a loop over it is not disturbed when the bar changes its own.
    return *screens->GetMashupButtons();
  }
  HeadScene& Scene() const { return *screens->GetCurrentHeadScene(); }
  // Needs a head with at least one control track. The reference points into the head, so a test
  // that compares before and after copies the track first.
  static const std::vector<Vec2>& FirstTrack(const Character& head) {
    return head.GetControlTracks().front().animTrack;
  }

  engine::Ref<Script_InputManager> screens;
};

TEST_F(MashupCloud, ATapOnAPlayingSamplePutsItsAnimationOnTheFace) {
  ASSERT_FALSE(screens->GetMashupSceneList()->empty());
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), screens->GetMashupSceneList()->size());
  for (const auto& button : buttons) EXPECT_TRUE(button->newFlag->IsActiveSelf());

  // The moving thumbnails play.
  const auto moving = std::ranges::find_if(
      buttons, [](const auto& button) { return button->_queryData->AnimThumbX > 0; });
  ASSERT_NE(moving, buttons.end()) << "A starter sample has a moving thumbnail";
  std::set<int> shown;
  for (int step = 0; step < 60; ++step) {
    // Samples the frame shown 60 times, 10 frames apart. The set keeps the different ones, so a
    // thumbnail that stands still would leave just one.
    Frames(10);
    shown.insert((*moving)->ShownFrame());
  }
  EXPECT_GE(shown.size(), 3u) << "Frames of the sample's thumbnail that showed";

  MashupButtonHandler& button = **moving;
  const QV::SceneQueryItem row = *button._queryData;
  ASSERT_EQ(Scene().GetCharCount(), 1);
  // Copied before the tap, which replaces the track.
  const std::vector<Vec2> before = FirstTrack(Scene().GetChar(0));
  Tap(button);
  Settle();
  Frames(5);

  // The face has the sample's first head's animation, over the sample's loop.
  auto& source = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  // The downloaded sample is loaded into a second scene of its own, which gives the values to
  // expect without going through the mashup code.
  const Path path = Aws().Facet<CloudSceneFiles>().GetLocalScenePath(row.UserId, row.SceneId);
  ASSERT_TRUE(source.Load(path, false, false, true));
  ASSERT_GE(source.GetCharCount(), 1);
  EXPECT_EQ(Scene().GetAnimationLoopLength(), source.GetAnimationLoopLength());
  std::vector<Vec2> expected(FirstTrack(source.GetChar(0)).size());
  RepeatTrack(FirstTrack(source.GetChar(0)), expected);
  EXPECT_EQ(FirstTrack(Scene().GetChar(0)), expected);
  EXPECT_NE(FirstTrack(Scene().GetChar(0)), before) << "The face moves otherwise now";
  EXPECT_EQ(Scene().GetTextCount(), source.GetTextCount());
  EXPECT_EQ(Scene().GetMashup().sceneId, row.SceneId);
  // The second scene served only for comparison and is taken away before the screens are checked.
  source.Owner().Destroy();

  EXPECT_FALSE(button.timerOn);
  EXPECT_FALSE(button.newFlag->IsActiveSelf());
  EXPECT_FALSE(screens->GetGalleryBlocker().IsActiveSelf());
  EXPECT_TRUE(screens->IsMashupViewed(row.SceneId, QV::LongTime::GetNow() - 60'000));
  EXPECT_THAT(screens->GetQuickMessage().dialogText->text, HasSubstr("Applied to 1 face"));
  EXPECT_EQ(test::ShownMessage(*screens), "");
}

TEST_F(MashupCloud, AToastKeepsOffATipsCardAndTheBarsHint) {
  screens->SetMashupPending(true);
  Script_TutorialDialog& tips = *screens->GetTutorialDialog();
  // A track with a single step, put in by the test so that a tips card can be shown on demand.
  tips.Content().tutorialTracks.emplace_back(
      "test", TutorialTrack(false, "test",
                            {{ProgressionType::continues, false, false, UIStates::Any, "Canvas",
                              "Canvas", "t0", true}}));
  screens->DoManualTutorial("test", 0);
  Script_QuickMessage& toast = screens->GetQuickMessage();
  toast.SetMessage("Saved", 5, true);
  Frames(3);
  // Both must really be showing, or the checks for overlap below would prove nothing.
  ASSERT_TRUE(tips.IsShowing());
  ASSERT_TRUE(screens->GetMashupHeading()->IsActiveInTree());
  // The bubble is measured in the position it has now, raised or not, since that is what has to
  // keep clear of the card and the heading.
  const Rect bubble = toast.BubbleRect(toast.IsRaised());
  EXPECT_FALSE(bubble.Overlaps(tips.dialogTrans->ScreenRect()));
  EXPECT_FALSE(bubble.Overlaps(ui::RectTransform::Of(*screens->GetMashupHeading()).ScreenRect()));
}

TEST_F(MashupCloud, AFailedOrHostileSampleLeavesTheScenesOwnAnimationAndCaptions) {
  const QV::SceneQueryItem good = *screens->GetMashupSceneList()->front();
  // Changes one field of a copy of a good row. The rest stays valid, so the failure must come from
  // that field, and the bar's own list is left as it was.
  const auto hostile = [&](auto change) {
    auto row = std::make_shared<QV::SceneQueryItem>(good);
    change(*row);
    return row;
  };
  CloudSceneFiles& files = Aws().Facet<CloudSceneFiles>();
  // An id of 32 hexadecimal digits, so this case fails over the file's contents and not over the
  // shape of its id.
  const std::string corruptId = "0123456789abcdef0123456789abcdef";
  const struct {
    const char* what;
    QV::SceneRow row;
    std::string message;
  } cases[] = {
      {"a scene that is gone", hostile([](auto& r) { r.SceneId = std::string(32, 'f'); }),
       "DialogNoScene"},
      {"an id that is a path", hostile([](auto& r) { r.SceneId = "../../preferences"; }),
       "DialogNoScene"},
      {"a user id that is a path", hostile([](auto& r) { r.UserId = "/etc"; }), "DialogNoScene"},
      {"a damaged copy on the device", hostile([&](auto& r) { r.SceneId = corruptId; }),
       "couldnotconnect"},
  };
  // Puts 300 equal bytes where the downloaded scene would lie, so a file is found on the device
  // but cannot be read as a scene.
  ReplaceFile(files.GetLocalScenePath(good.UserId, corruptId), Bytes(300, 0x5a));

  MashupButtonHandler& button = *Buttons().front();
  for (const auto& [what, row, message] : cases) {
    SCOPED_TRACE(what);
    // The caption, the loop of 3 and the new tracks are the scene's marks. They are set again in
    // each pass, so that a change made by one case cannot hide in the next.
    Scene().SetTexts({{.text = "MINE"}});
    Scene().SetAnimationLoopLength(3);
    Scene().GetChar(0).CreateAnimControlTracks(Scene().GetLoopLength(), true);
    button.SetSceneInfo(row);
    Frames(2);
    Tap(button);
    // A failed download takes an unknown number of frames, so the wait is for the message itself.
    RunUntil([&] { return screens->GetSingleModalDialog().IsShowing(); });
    Settle();
    EXPECT_EQ(test::ShownMessage(*screens), Localizer::LocalizeString(message));
    // The message is closed before the next pass, whose wait would otherwise be met by the old
    // one.
    screens->GetSingleModalDialog().Confirm();
    Frames(2);
    ASSERT_EQ(Scene().GetTextCount(), 1);
    EXPECT_EQ(Scene().GetTexts()[0].text, "MINE");
    EXPECT_EQ(Scene().GetAnimationLoopLength(), 3);
    // A loop of 3 gives 90 points, so a track of another length would show that the sample got
    // through.
    EXPECT_EQ(FirstTrack(Scene().GetChar(0)).size(), 90u);
    EXPECT_FALSE(screens->GetGalleryBlocker().IsActiveSelf());
    EXPECT_FALSE(button.timerOn);
    EXPECT_FALSE(button.timerObject->IsActiveSelf());
    EXPECT_FALSE(screens->IsTimedOut());
  }
}

TEST_F(MashupCloud, ThumbnailsWithNoUsableFrameTimeStandStill) {
  MashupButtonHandler& button = *Buttons().front();
  const QV::SceneQueryItem good = *button._queryData;
  // The sample must have a moving thumbnail, or standing still would be no finding.
  ASSERT_GT(good.AnimThumbX, 0);
  // Each of these spoils a division by the frame time. Zero and the tiny value give results too
  // large for an int (0.1 / 1e-30 is 1e29), a negative one counts backwards, and NAN fails
  // ordinary comparisons.
  for (const float dt : {0.0f, -1.0f, 1e-30f, NAN, INFINITY}) {
    SCOPED_TRACE(dt);
    // A new row for each value, so the rows handed over earlier keep theirs.
    auto row = std::make_shared<QV::SceneQueryItem>(good);
    row->AnimThumbDt = dt;
    button.SetSceneInfo(row);
    Settle();
    Frames(30);
    EXPECT_EQ(button.ShownFrame(), 0);
  }
}

TEST_F(MashupCloud, LeavingTheBarWhileASampleDownloadsTakesTheWaitingDown) {
  MashupButtonHandler& button = *Buttons().back();
  const std::vector<Vec2> before = FirstTrack(Scene().GetChar(0));
  // As a tap starts it, and the back button comes before the download can arrive.
  button.timerOn = true;
  screens->GetGalleryBlocker().SetActive(true);
  screens->LoadMashupData(button._queryData, &button, false);
  // No frame runs between starting the download and leaving, so its answer can only come after the
  // bar has been left.
  ASSERT_TRUE(screens->LeaveMashupByBack());
  Settle();
  Frames(5);
  EXPECT_FALSE(screens->GetMashupPending());
  EXPECT_FALSE(screens->GetGalleryBlocker().IsActiveSelf());
  EXPECT_FALSE(button.timerOn);
  // Going back may have closed the scene, and then there is no face to compare.
  if (screens->GetCurrentHeadScene()) {
    EXPECT_EQ(FirstTrack(Scene().GetChar(0)), before) << "What came after leaving is not applied";
  }
}

TEST_F(MashupCloud, OnlyADeviceShortOfMemoryLetsGoOfTheBarWhenTheStudioCloses) {
  const std::size_t samples = screens->GetMashupSceneList()->size();
  const auto living = [&] {
    // A Ref to a destroyed object turns false, so this counts living buttons even where the list
    // still holds their entries.
    return std::ranges::count_if(*screens->GetMashupButtons(),
                                 [](const auto& button) { return static_cast<bool>(button); });
  };
  host::CurrentSettings().Set("device.memory_mb", "16000");
  screens->ClearOutMashupBar();
  // Gives the removal of objects time to happen before the living ones are counted.
  Frames(2);
  EXPECT_EQ(living(), static_cast<std::ptrdiff_t>(samples));
  EXPECT_TRUE(screens->IsMashupBarCreated());

  // The same call as before, with only the device's memory changed, so that alone makes the
  // difference.
  host::CurrentSettings().Set("device.memory_mb", "1000");
  screens->ClearOutMashupBar();
  Frames(2);
  EXPECT_EQ(living(), 0);
  EXPECT_FALSE(screens->IsMashupBarCreated());
  // The next opening builds it again.
  ASSERT_TRUE(screens->OpenMashup());
  // Rebuilding takes time, so the buttons are counted once things have settled.
  Settle();
  EXPECT_EQ(living(), static_cast<std::ptrdiff_t>(samples));
}

TEST_F(MashupCloud, FreeingMemoryForARecordingLetsGoOfTheBarOnADeviceShortOfIt) {
  host::CurrentSettings().Set("device.memory_mb", "1000");
  // Called through the SceneHost interface, which reaches the bar without closing the studio.
  static_cast<SceneHost&>(*screens).FreeMemory();
  Frames(2);
  // Holds for a list of dead references as well as for an empty one.
  EXPECT_TRUE(std::ranges::none_of(*screens->GetMashupButtons(),
                                   [](const auto& button) { return static_cast<bool>(button); }));
}

}  // namespace
