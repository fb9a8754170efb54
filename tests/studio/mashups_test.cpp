// Another scene's animation on the heads of the open one, and the parts of the mashup bar that
// need no cloud.
#include "studio/mashups.h"

#include <cmath>
#include <functional>

#include "core/long_time.h"
#include "platform/engine/input.h"
#include "studio/mashup_button.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

QV::SceneRow RowOf(std::string sceneId, std::int64_t addRotTime = 0) {
  auto row = std::make_shared<QV::SceneQueryItem>();
  row->UserId = "region:author";
  row->SceneId = std::move(sceneId);
  row->AddRotTimeUTC = addRotTime;
  return row;
}

std::vector<std::string> IdsOf(const QV::SceneRows& rows) {
  std::vector<std::string> ids;
  for (const QV::SceneRow& row : rows) ids.push_back(row->SceneId);
  return ids;
}

TEST(MashupList, ANewUserSeesTheRankedSamplesFirstWithTheTimesOfTheFirstList) {
  const QV::SceneRows first = {RowOf("x", 10), RowOf("y", 20), RowOf("z", 30)};
  const QV::SceneRows all = {RowOf("a"), RowOf("b"), RowOf("c"), RowOf("d")};
  const QV::SceneRows bar = mashup::OrderForNewUser(first, all, {"b", "a"});
  EXPECT_THAT(IdsOf(bar), ElementsAre("b", "a", "c"));
  std::vector<std::int64_t> times;
  for (const QV::SceneRow& row : bar) times.push_back(row->AddRotTimeUTC);
  EXPECT_THAT(times, ElementsAre(10, 20, 30));
  EXPECT_EQ(all[0]->AddRotTimeUTC, 0) << "The cloud's own rows stay as they were";

  // A variant that the list lacks is skipped; of two rows with one id the last one counts.
  QV::SceneRows twice = {RowOf("a", 1), RowOf("b"), RowOf("a", 2)};
  twice[2]->Name = "later";
  const QV::SceneRows shorter = mashup::OrderForNewUser(first, twice, {"gone", "a"});
  ASSERT_THAT(IdsOf(shorter), ElementsAre("a", "b"));
  EXPECT_EQ(shorter[0]->Name, "later");
}

TEST(MashupList, AUserIsNewForAnHourAfterTheFirstAsk) {
  const std::int64_t t = 1'700'000'000'000;
  EXPECT_TRUE(mashup::IsNewToMashups(t, t));
  EXPECT_TRUE(mashup::IsNewToMashups(t + 3'599'999, t));
  EXPECT_FALSE(mashup::IsNewToMashups(t + 3'600'000, t));
  EXPECT_TRUE(mashup::IsNewToMashups(t - 5'000, t)) << "A clock that went back";
}

TEST(MashupButton, FramesAreSquaresOfTheirTilesInRowsFromTheBottomLeft) {
  // Wide tiles, three to a row: the fifth frame is in the second row, second column.
  EXPECT_EQ(mashup::TileFrameArea({40, 30}, 3, 4), (Rect{45, 31, 28, 28}));
  // Tall tiles keep the one-pixel margin on the narrow side, and their foot with its caption.
  EXPECT_EQ(mashup::TileFrameArea({30, 40}, 2, 3), (Rect{31, 41, 28, 28}));
  EXPECT_EQ(mashup::TileFrameArea({16, 16}, 4, 0), (Rect{1, 1, 14, 14}));
}

TEST(MashupButton, TheCountdownTurnsAndStartsOverShortlyAfterEachTurn) {
  float timer = 0;
  float least = 1, most = 0;
  for (int frame = 0; frame < 300; ++frame) {
    timer = mashup::AdvanceTimer(timer, 1 / 60.0f, 0.5f, 1);
    ASSERT_LE(timer * 0.5f, 1.0f + 1 / 60.0f);
    const float fill = mashup::TimerFill(timer, 0.5f, 1);
    least = std::min(least, fill), most = std::max(most, fill);
  }
  EXPECT_NEAR(least, 0.05f, 0.01f);
  EXPECT_NEAR(most, 0.65f, 0.01f);
  EXPECT_EQ(mashup::TimerFill(1, 0.5f, 0), 0) << "A broken maximum shows nothing";
}

TEST(MashupLoop, OnlyALoopThatAFileCouldKeepIsTaken) {
  const struct {
    float seconds, hertz;
    bool keepable;
  } cases[] = {
      {4, 30, true},      {0.05f, 30, true},   {0, 30, false},   {4, 0, false},
      {-1, 30, false},    {4, -30, false},     {NAN, 30, false}, {4, INFINITY, false},
      {1e9f, 240, false}, {1e-30f, 30, false}, {1200, 30, true}, {4, 1e6f, false},
  };
  for (const auto& [seconds, hertz, keepable] : cases) {
    EXPECT_EQ(mashup::IsKeepableLoop(seconds, hertz), keepable)
        << seconds << " s at " << hertz << " Hz";
  }
}

// On the screens

class Mashup : public test::ScreenFixture {
 protected:
  /// Opens a scene of the portrait with this many heads, all on its face.
  HeadScene& OpenScene(int heads) {
    EXPECT_TRUE(screens.CreateNewSceneFromFile(test::Portraits()[0], true));
    HeadScene& scene = *screens.GetCurrentHeadScene();
    EXPECT_EQ(scene.GetCharCount(), 1);
    for (int extra = 1; extra < heads; ++extra) {
      scene.CreateNewCharacterFromBackground(scene.GetDetectedFace(0).landmarks);
    }
    screens.PreviewScene(true);
    Wait(0.2f);
    return scene;
  }

  /// Tracks of the shape that a head has, every sample at `value`.
  ControlTracks Still(const HeadScene& scene, Vec2 value, int samples = 30) {
    ControlTracks tracks = scene.GetChar(0).GetAnimCopyTrack();
    for (ControlTrack& track : tracks) track.animTrack.assign(samples, value);
    return tracks;
  }

  static Vec2 FirstSample(const Character& head) {
    return head.GetControlTracks().front().animTrack.front();
  }

  std::string Toast() const { return screens.GetQuickMessage().dialogText->text; }
};

TEST_F(Mashup, AButtonWithNoSceneBehindItStartsNoWait) {
  OpenScene(1);
  MashupButtonHandler& button =
      engine::Instantiate(MashupButtonHandler::Template()).Require<MashupButtonHandler>();
  StepFrames();
  ui::EventTrigger& touch = ui::EventTrigger::Of(button.Owner());
  touch.onDown({});
  touch.onUp({});
  StepFrames();
  EXPECT_FALSE(button.timerOn);
  EXPECT_FALSE(button.timerObject->IsActiveSelf());
}

TEST_F(Mashup, EachHeadTakesTheSourcesHeadsInTurnWithTheLoopAndTheCaptions) {
  // The source: two heads, a caption and a loop of 2 s at 30 Hz.
  HeadScene& scene = OpenScene(2);
  const Vec2 first{0.3f, -0.1f}, second{-0.2f, 0.25f};
  scene.GetChar(0).AssignControlTracks(Still(scene, first));
  scene.GetChar(1).AssignControlTracks(Still(scene, second));
  scene.SetTexts({{.text = "HELLO"}});
  scene.SetAnimationLoopLength(2);
  scene.SetLoopFrequency(30);
  screens.CopyMashupData(&scene);
  // The scene that receives it has a third head, and animation and captions of its own.
  scene.CreateNewCharacterFromBackground(scene.GetDetectedFace(0).landmarks);
  for (const auto& head : scene.GetCharList()) head->CreateAnimControlTracks(90, true);
  scene.SetTexts({{.text = "OWN"}, {.text = "CAPTIONS"}});
  scene.SetAnimationLoopLength(3);

  const std::int64_t recently = QV::LongTime::GetNow() - 60'000;
  ASSERT_FALSE(screens.IsMashupViewed("abc", recently));
  screens.ApplyMashupData(nullptr, "region:author", "abc");
  ASSERT_EQ(scene.GetCharCount(), 3);
  EXPECT_EQ(FirstSample(scene.GetChar(0)), first);
  EXPECT_EQ(FirstSample(scene.GetChar(1)), second);
  EXPECT_EQ(FirstSample(scene.GetChar(2)), first) << "A third head repeats the first";
  for (const auto& head : scene.GetCharList()) {
    EXPECT_EQ(head->GetControlTracks().front().animTrack.size(), 60u);
  }
  EXPECT_EQ(scene.GetAnimationLoopLength(), 2);
  EXPECT_EQ(screens.Clock().loopLength, 2) << "The clock follows the new loop";
  ASSERT_EQ(scene.GetTextCount(), 1);
  EXPECT_EQ(scene.GetTexts()[0].text, "HELLO");
  EXPECT_EQ(scene.GetMashup().sceneId, "abc");
  EXPECT_EQ(Toast(), "Applied to 3 faces and 1 caption") << "Each head that moves counts";
  EXPECT_TRUE(screens.IsMashupViewed("abc", recently));
  EXPECT_FALSE(screens.GetGalleryBlocker().IsActiveSelf());
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Mashup, ACaptionMadeOnAWiderPhotoNarrowsToANewPhoto) {
  HeadScene& scene = OpenScene(1);
  const float aspect = scene.GetImageAspect();
  const Vec2 size = screens.ConvertWorldRectSizeToHeadspaceRectSize({400, 120});
  const auto widthOnScreen = [&](float madeOnAspect) {
    // A sample whose caption was made on a photo of the given shape.
    scene.GetChar(0).AssignControlTracks(Still(scene, {0.1f, 0.1f}));
    scene.SetTexts({{.text = "A CURIOUS LOOK",
                     .position = {0, -0.6f},
                     .size = size,
                     .originalSize = size,
                     .originalPos = {0, -0.6f},
                     .times = {0, 1},
                     .originalAspect = madeOnAspect}});
    scene.SetAnimationLoopLength(1);
    scene.SetLoopFrequency(30);
    screens.CopyMashupData(&scene);
    scene.SetTexts({});
    screens.ApplyMashupData(nullptr, std::nullopt, std::nullopt);
    screens.InitializeText(false);
    Wait(0.2f);
    EXPECT_EQ(screens.GetCaptionBoxes().size(), 1u);
    return screens.GetCaptionBoxes().empty()
               ? 0
               : screens.GetCaptionBoxes()[0]->Box().ScreenRect().width;
  };
  const float own = widthOnScreen(aspect), twiceAsWide = widthOnScreen(2 * aspect);
  ASSERT_GT(own, 0);
  EXPECT_NEAR(twiceAsWide, own / 2, own * 0.05f) << "made on a photo twice as wide";
}

TEST_F(Mashup, ALoopNoSceneCouldKeepOrEmptyTracksFromASourceDoNotReachTheScene) {
  HeadScene& scene = OpenScene(1);
  const struct {
    const char* what;
    float seconds, hertz;
    int samples;
  } cases[] = {
      {"no length", 0, 30, 30},
      {"no rate", 4, 0, 30},
      {"a vast loop", 1e9f, 240, 30},
      {"a rate that is no number", 2, NAN, 30},
      {"tracks without samples", 2, 30, 0},
  };
  for (const auto& [what, seconds, hertz, samples] : cases) {
    SCOPED_TRACE(what);
    // A source that claims this loop, as a downloaded scene may.
    scene.GetChar(0).AssignControlTracks(Still(scene, {0.5f, 0.5f}, samples));
    scene.SetTexts({{.text = "KEPT"}});
    scene.SetAnimationLoopLength(seconds);
    scene.SetLoopFrequency(hertz);
    screens.CopyMashupData(&scene);
    scene.SetTexts({});
    scene.SetAnimationLoopLength(3);
    scene.SetLoopFrequency(30);
    scene.GetChar(0).CreateAnimControlTracks(90, true);

    screens.ApplyMashupData(nullptr, std::nullopt, std::nullopt);
    const bool fitted = std::isfinite(seconds) && std::isfinite(hertz) && seconds * hertz >= 1 &&
                        seconds * hertz <= MaxTrackLength;
    EXPECT_EQ(scene.GetLoopLength(), fitted ? static_cast<int>(seconds * hertz) : 90);
    EXPECT_EQ(scene.GetChar(0).GetControlTracks().front().animTrack.size(),
              static_cast<std::size_t>(scene.GetLoopLength()));
    EXPECT_EQ(FirstSample(scene.GetChar(0)), samples ? Vec2(0.5f) : Vec2(0));
    EXPECT_EQ(scene.GetTextCount(), 1) << "The captions come all the same";
    Wait(0.2f);
  }
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Mashup, ANewPhotoTakesOnlyTheMashupThatWaitedWhenItsPanelOpened) {
  HeadScene& scene = OpenScene(1);
  const Vec2 mark{0.4f, 0.2f};
  scene.GetChar(0).AssignControlTracks(Still(scene, mark, 120));
  scene.SetTexts({{.text = "FROM THE MASHUP"}});
  screens.InitializeText(false);  // Its boxes, as an opened scene has them.
  screens.GetCaptionBoxes().at(0)->SetText("AS EDITED");

  const auto addPhoto = [&] {
    screens.NotifyAdd();
    EXPECT_TRUE(screens.IsImportPanelShown());
    EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads)
        << "Over a scene the panel keeps the state";
    screens.HideImportPanel();
    EXPECT_TRUE(screens.CreateNewSceneFromFile(test::Portraits()[0], true));
    return screens.GetCurrentHeadScene();
  };

  // The bar's mashup waits: the new photo's head plays the animation, with the captions.
  screens.SetMashupPending(true);
  HeadScene* carried = addPhoto();
  ASSERT_TRUE(carried && carried->GetCharCount() == 1);
  EXPECT_EQ(FirstSample(carried->GetChar(0)), mark);
  ASSERT_EQ(carried->GetTextCount(), 1);
  EXPECT_EQ(carried->GetTexts().front().text, "AS EDITED") << "The caption goes as it was edited";
  EXPECT_FALSE(screens.GetMashupPending());

  // No mashup waits now, so what was copied before is stale: the next photo starts afresh.
  HeadScene* fresh = addPhoto();
  ASSERT_TRUE(fresh && fresh->GetCharCount() == 1);
  EXPECT_NE(FirstSample(fresh->GetChar(0)), mark);
  EXPECT_EQ(fresh->GetTextCount(), 0);
  EXPECT_FALSE(fresh->GetMashup().sceneId);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Mashup, LeavingTheStudioClosesTheAddPanelThatTheBarOpened) {
  // Left open over the home screen, the panel's photo would become a remix of a scene that has
  // gone, with the galleries waiting for a source that nothing set aside.
  const std::function<void()> ways[] = {
      [&] { Tap("BackButton"); },
      [] { engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape}); }};
  for (const auto& back : ways) {
    OpenScene(1);
    screens.SetMashupPending(true);
    screens.NotifyAdd();
    Wait(0.5f);
    ASSERT_TRUE(screens.IsImportPanelShown());
    ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
    back();
    Wait(1);
    EXPECT_EQ(screens.GetUIState(), UIStates::Home);
    EXPECT_FALSE(screens.IsImportPanelShown());
    EXPECT_FALSE(screens.GetMashupPending());
  }
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Mashup, BackAndCancelDropAWaitingMashupByTheRoadThatThePhotoCameIn) {
  const struct {
    AcquireMode mode;
    UIStates after;
  } roads[] = {
      {AcquireMode::photoroll, UIStates::Home},
      {AcquireMode::search, UIStates::Home},
      {AcquireMode::gallery, UIStates::PresentHeads},
      {AcquireMode::copy, UIStates::PresentHeads},
  };
  ButtonHandler& cancel = screens.GetCancelButton().Owner().Require<ButtonHandler>();
  for (const bool byCancel : {false, true}) {
    for (const auto& [mode, after] : roads) {
      SCOPED_TRACE(fmt::format("{} from {}", byCancel ? "Cancel" : "Back", QV::EnumName(mode)));
      OpenScene(1);
      screens.SetAcquireMode(mode);
      screens.SetMashupPending(true);
      screens.GetCurrentHeadScene()->SetModified(false);
      if (byCancel) {
        screens.Cancel(&cancel);
      } else {
        EXPECT_TRUE(screens.LeaveMashupByBack());
      }
      Wait(0.5f);
      EXPECT_FALSE(screens.GetMashupPending());
      EXPECT_EQ(screens.GetUIState(), after);
      EXPECT_FALSE(screens.GetDualModalDialog().IsShowing()) << "An unchanged scene asks nothing";
      if (screens.GetUIState() == UIStates::PresentHeads) screens.LeaveStudio();
      Wait(0.5f);
    }
  }
  EXPECT_FALSE(screens.LeaveMashupByBack()) << "Without a mashup, the back button is the studio's";
}

TEST_F(Mashup, MoreSamplesLeaveForTheGalleriesAndCancelComesHomeWithoutThem) {
  OpenScene(1);
  const auto click = [&](std::string_view name) {
    const auto all = engine::FindAll<ButtonHandler>(engine::Among::All);
    screens.ClickUp(**std::ranges::find(all, name, &ButtonHandler::Name));
    Wait(1);
  };
  click("Mashup");
  EXPECT_TRUE(screens.GetMashupPending()) << "A tap on a gallery scene lends its animation";
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_TRUE(screens.GetCancelMashupButton().Owner().IsActiveInTree());
  click("CancelMashup");
  EXPECT_FALSE(screens.GetMashupPending());
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_FALSE(screens.GetCancelMashupButton().Owner().IsActiveSelf());
}

TEST_F(Mashup, ApplyKeepsTheMashupInThePreviewBase) {
  HeadScene& scene = OpenScene(1);
  scene.GetChar(0).AssignControlTracks(Still(scene, {0.2f, 0.1f}));
  scene.SetAnimationLoopLength(2);
  scene.SetLoopFrequency(30);
  screens.CopyMashupData(&scene);
  scene.GetChar(0).CreateAnimControlTracks(90, true);
  screens.SetMashupPending(true);
  screens.ApplyMashupData(nullptr, std::nullopt, std::nullopt);
  screens.GoPreviewFromMashup();
  EXPECT_FALSE(screens.GetMashupPending());
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  screens.GetCurrentHeadScene()->GetChar(0).CreateAnimControlTracks(120, true);
  screens.LoadUndo(StudioUndo::PreviewSlot);
  EXPECT_EQ(FirstSample(screens.GetCurrentHeadScene()->GetChar(0)), Vec2(0.2f, 0.1f));
  EXPECT_THAT(log.Failures(), IsEmpty());
}

}  // namespace
