/*
 * Drives the tutorial dialog over a home screen with taps, key presses and single frames, and
 * reads the result from the step that shows, the gate that holds back the screen's buttons, and
 * the saved file. Steps come up either by a manual request or by the scan that plays an active
 * track, and they pass only once the dismiss wait is over, so most tests show, wait and then
 * touch. Other tests measure where the pointer, the card and a toast lie, and corrupt the file to
 * see the built content survive. The blending routine at the end runs in a bare world without a
 * screen.
 */
#include "tutorials/tutorial_dialog.h"

#include "app/controller/screen_frame.h"
#include "app/kit/theme.h"
#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "core/stored_file.h"
#include "platform/base/files.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "tests/app/controller/screen_fixture.h"
#include "tuning/record/tunables.h"
#include "tutorials/pointer_animation.h"

namespace {

using namespace testing;
using enum ProgressionType;
using enum UIStates;

/// The home screen with the tutorials on, no track playing by itself, and a track "test" of
/// steps on its controls.
class Tutorials : public test::ScreenFixture {
 protected:
  Tutorials() : ScreenFixture(true) {
    // This goes before the hiding below, since a hidden step whose track still plays is shown
    // again by the next scan. The content builds intro2 active.
    for (auto& [name, track] : Content().tutorialTracks) track.active = false;
    Dialog().HideCurrentTutorial();  // The welcome, which has shown by now.
    // One step for each way of passing, so tests pick a behaviour by its index. t0 alone
    // auto-progresses. The track is appended last, which the check of the saved file relies on.
    Content().tutorialTracks.emplace_back(
        "test",
        TutorialTrack(
            false, "test",
            {
                {continues, false, false, Home, "Canvas", "Canvas", "t0", true},
                {passthrough, false, true, Home, "SearchButton", "SearchButton", "t1"},
                {blockOnControl, false, true, Home, "SettingsButton", "SettingsButton", "t2"},
                {completed, false, true, Any, "SettingsButton", "SettingsButton", "t3"},
            }));
    StepFrames();
  }

  Script_TutorialDialog& Dialog() { return *screens.GetTutorialDialog(); }
  TutorialProgression& Content() { return Dialog().Content(); }
  // Looks the track up on each call, so the result also holds after a test has added or erased
  // other tracks.
  TutorialTrack& Test() { return *Content().Find("test"); }
  const TutorialGate& Gate() { return screens.Tutorial(); }
  // at() throws on a wrong index, where [] would read past the end.
  bool Passed(int step) { return Test().tutorials.at(step).completed; }
  // The order of the conditions matters: the current step is dereferenced only when the overlay is
  // active and the dialog is showing.
  bool Shows(const std::string& tag) {
    return Dialog().OverlayRoot().IsActiveInTree() && Dialog().IsShowing() &&
           Dialog().GetCurrentTutorial()->tag == tag;
  }
  void Show(int step) {
    screens.DoManualTutorial("test", step);
    StepFrames();
  }
  // Reads the tunable instead of repeating its value; the extra 0.05 keeps the frames from ending
  // just short of the limit.
  void PastTheWait() { Wait(Tuner::Data.TutorialDismissWaitTime + 0.05f); }
  /// Presses and lifts where there is no control.
  void TouchNothing() {
    Press({270, 918});
    Release();
  }
  bool SettingsOpen() { return screens.GetSettingsPanel().IsActiveSelf(); }
};

TEST_F(Tutorials, AStepPassesOnlyAfterTheDismissWaitAndLeadsToTheNext) {
  Show(0);
  EXPECT_TRUE(Shows("t0"));
  EXPECT_TRUE(Gate().tutorialDisplaying && Gate().isTutorialInProgress);
  Show(0);
  EXPECT_GT(Dialog().GetTutorialTime(), 0) << "Showing it again changes nothing";

  // Called directly and too early, it must do nothing. After the wait the same step passes through
  // a tap on the control, so the wait alone made the difference.
  screens.TutorialContinue();
  EXPECT_FALSE(Passed(0));
  PastTheWait();
  Tap("TutorialContinue");
  EXPECT_TRUE(Passed(0));
  // The track itself isn't active. The step to index 1 comes from the autoprogresses flag of t0.
  EXPECT_TRUE(Shows("t1")) << "It auto-progresses";
  EXPECT_EQ(screens.GetCurrentTutorialIndex(), 1);

  const Path path = Script_TutorialDialog::GetDataPath();
  // The test never asks for a save, so finding the flag in the file shows that passing a step
  // writes it.
  const std::optional<TutorialProgressionStore> file =
      QV::Storage::LoadFile<TutorialProgressionStore>(path);
  ASSERT_TRUE(file);
  // "test" was appended last and the file keeps the order of the tracks, so it is the last entry
  // here too.
  EXPECT_TRUE(file->tutorialTracks.back().second.tutorials[0].completed);

  // The stored form: compressed quickly, the members in order, enumerations as numbers.
  const Bytes bytes = *ReadFile(path);
  // The header is read from the raw bytes, while LoadFileBytes below gives the payload without
  // header and compression. The text can be compared only in that second form.
  QV::Storage::InputStream stream(bytes);
  EXPECT_EQ(QV::Storage::Header::ReadHeader(stream)->flags, QV::Storage::Flags::CompressedFast);
  const Bytes payload = *QV::Storage::LoadFileBytes(path);
  // The active flag is false because the fixture turned the tracks off. The 2 is
  // continuesNoVignette, the type of the first step of intro2: renumbering the enumeration would
  // change what files already saved mean, and moving a member would break this text.
  EXPECT_THAT(std::string(payload.begin(), payload.end()),
              StartsWith(R"({"tutorialTracks":{"intro2":{"active":false,"trackName":"intro2",)"
                         R"("tutorials":[{"progressionType":2,"completed":false,"showArrow":false,)"
                         R"("uistate":0,"control":"Canvas","progressionControl":"Canvas",)"
                         R"("tag":"TutIntroWelcome1","autoprogresses":false,"function":0,)"
                         R"("positionUpdated":true,"videoTutorialIndex":-1},{)"));
}

TEST_F(Tutorials, APassthroughStepTakesTheFirstTouchAfterTheWait) {
  Show(1);
  // A touch during the wait is used up and not remembered; otherwise the step would pass by itself
  // as soon as the wait ends.
  TouchNothing();
  PastTheWait();
  EXPECT_FALSE(Passed(1)) << "The early touch was spent";
  EXPECT_FALSE(Gate().isTutorialInProgress) << "The screen's buttons work meanwhile";

  // The press is checked before its release, because this kind of step passes on touching down.
  Press({270, 918});
  EXPECT_TRUE(Passed(1)) << "On the frame that the touch begins";
  // t1 doesn't auto-progress and its track is inactive, so nothing follows and the overlay goes.
  EXPECT_FALSE(Dialog().OverlayRoot().IsActiveSelf());
  Release();
}

TEST_F(Tutorials, AControlBoundStepLetsOnlyItsControlThrough) {
  Show(2);
  // With the wait over, the tap on the other button can fail to pass the step only because it is
  // the wrong control.
  PastTheWait();
  Tap("SearchButton");
  EXPECT_FALSE(Passed(2));

  // A release of a button that was not the one pressed last passes nothing.
  auto& settings = engine::Object::Find("SettingsButton")->Require<ButtonHandler>();
  // Calls the handlers directly to get a pair that a plain tap can't give: down on one button, up
  // on another.
  screens.ClickDown(engine::Object::Find("SearchButton")->Require<ButtonHandler>());
  screens.ClickUp(settings);
  EXPECT_FALSE(Passed(2));

  Tap("SettingsButton");
  EXPECT_TRUE(Passed(2));
  // The step has passed by the end of the tap; the panel is looked for after further frames.
  StepFrames();
  EXPECT_TRUE(SettingsOpen()) << "And it does its own work too";
}

TEST_F(Tutorials, AStepThatWaitsForAControlPointsAtItAndEscapePassesIt) {
  for (const ProgressionType type : {blockOnControl, blockOnControlNoVignette}) {
    // The third value is the arrow flag, false here, so a pointer can come only from the type of
    // the step.
    Content().tutorialTracks.emplace_back(
        "unpointed",
        TutorialTrack(false, "unpointed",
                      {{type, false, false, Home, "SettingsButton", "SettingsButton", "t5"}}));
    screens.DoManualTutorial("unpointed", 0);
    StepFrames();
    ASSERT_TRUE(Dialog().IsShowing());
    EXPECT_TRUE(Dialog().fingerIndicator->IsActiveSelf()) << "Even where its row has no arrow";

    // Escape is sent after the wait, as it is in place of the touch that would pass the step.
    PastTheWait();
    engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape});
    StepFrames();
    EXPECT_TRUE(Content().Find("unpointed")->tutorials[0].completed);
    EXPECT_FALSE(Gate().isTutorialInProgress) << "The screen's buttons work again";
    EXPECT_FALSE(SettingsOpen()) << "Escape passes the step without its control's work";
    // The next round adds a track of the same name. If this one stayed, the name would stand twice
    // and a lookup could give the step that is already passed.
    std::erase_if(Content().tutorialTracks,
                  [](const auto& entry) { return entry.first == "unpointed"; });
  }
}

TEST_F(Tutorials, AStepThatGoesUnpassedLetsGoOfTheScreenAndComesBack) {
  // Shown by the scan this time, not by a manual request, so an unpassed step can return by itself
  // later.
  screens.SetTutorialTrackAutoPlay("test", true);
  StepFrames();
  ASSERT_TRUE(Shows("t0"));
  ASSERT_TRUE(Dialog().backgroundBlock->IsEnabled());

  // Letting go takes four things together: both flags of the gate, the block behind the card and
  // the overlay. One left behind could hold back the screen although no step is seen.
  const auto free = [&] {
    return !Gate().tutorialDisplaying && !Gate().isTutorialInProgress &&
           !Dialog().backgroundBlock->IsEnabled() && !Dialog().OverlayRoot().IsActiveSelf();
  };
  // Another screen: after a few frames the step goes, and the buttons work.
  screens.SetUIState(Pose);
  StepFrames(10);
  EXPECT_TRUE(free());
  // The flags alone don't prove that the screen is usable, so a real tap must still open the
  // settings.
  Tap("SettingsButton");
  StepFrames();
  EXPECT_TRUE(SettingsOpen());
  screens.CloseSettingsDialog(false);
  screens.SetUIState(Home);
  StepFrames(2);
  // Leaving the screen didn't pass the step, and the track is still active, so the scan picks t0
  // again.
  EXPECT_TRUE(Shows("t0"));
  EXPECT_TRUE(Gate().tutorialDisplaying && Gate().isTutorialInProgress);
  EXPECT_TRUE(Dialog().backgroundBlock->IsEnabled());

  // Hidden by the controller: the scan shows it again at once, since its track plays.
  Dialog().HideCurrentTutorial();
  EXPECT_TRUE(free());
  StepFrames();
  EXPECT_TRUE(Shows("t0"));
}

TEST_F(Tutorials, AStepWhoseControlGoesHidesUntilItIsBack) {
  // The scan goes to the first open step. With t0 and t1 marked as passed it starts at t2, which
  // is bound to the settings button.
  Test().tutorials[0].completed = Test().tutorials[1].completed = true;
  screens.SetTutorialTrackAutoPlay("test", true);
  StepFrames();
  ASSERT_TRUE(Shows("t2"));
  engine::Object& control = *engine::Object::Find("SettingsButton");
  control.SetActive(false);
  StepFrames(2);
  // Both flags must fall when the control goes: a step that waits for a button nobody can press
  // would hold the screen for good.
  EXPECT_FALSE(Gate().isTutorialInProgress || Gate().tutorialDisplaying);
  control.SetActive(true);
  StepFrames(2);
  EXPECT_TRUE(Shows("t2"));
  EXPECT_TRUE(Gate().isTutorialInProgress);
}

TEST_F(Tutorials, AStepWaitsWhileADialogLiesOverItsControl) {
  Test().tutorials[0].completed = Test().tutorials[1].completed = true;
  // The message is up before the track starts, so this half covers a step that is kept from
  // appearing; the second half covers one that already shows.
  screens.PopMessage("couldnotconnect");
  screens.SetTutorialTrackAutoPlay("test", true);
  Wait(1);
  EXPECT_FALSE(Dialog().IsShowing()) << "It would take the touches that close the dialog";
  screens.GetSingleModalDialog().Confirm();
  Wait(1);
  EXPECT_TRUE(Shows("t2"));

  // A dialog that comes over the step: the step gives way, and comes back when it closes.
  screens.PopMessage("couldnotconnect");
  Wait(1);
  EXPECT_FALSE(Gate().isTutorialInProgress || Gate().tutorialDisplaying);
  screens.GetSingleModalDialog().Confirm();
  Wait(1);
  EXPECT_TRUE(Shows("t2"));
  EXPECT_TRUE(Gate().isTutorialInProgress);
}

TEST_F(Tutorials, AToastGoesToTheOtherHalfOfTheScreenFromTheCard) {
  Content().tutorialTracks.emplace_back(
      "low", TutorialTrack(false, "low",
                           {{blockOnControl, false, true, Home, "Featured", "Featured", "t4"}}));
  // Heights grow upwards, so a centre below half the screen height means the lower half.
  const auto low = [](const ui::RectTransform& rectangle) {
    return rectangle.ScreenRect().Center().y < static_cast<float>(engine::Screen::Height()) / 2;
  };
  // True when the toast's text and the card lie in different halves: the two bools differ exactly
  // if one is low and the other is not.
  const auto apart = [&] {
    screens.GetQuickMessage().SetMessage("Applied", 0, true);
    StepFrames(2);
    return low(ui::RectTransform::Of(screens.GetQuickMessage().dialogText->Owner())) !=
           low(*Dialog().dialogTrans);
  };
  // The two shows try both directions. A toast with a fixed place would pass one of them and fail
  // the other.
  Show(2);  // On the top bar.
  ASSERT_TRUE(Shows("t2"));
  EXPECT_TRUE(apart()) << "a high card";
  screens.DoManualTutorial("low", 0);  // On the bottom bar.
  StepFrames();
  ASSERT_TRUE(Shows("t4"));
  EXPECT_TRUE(apart()) << "a low card";
}

TEST_F(Tutorials, ThePointerFollowsAControlThatMovesMoreThanAHair) {
  Show(2);
  engine::Object& control = *engine::Object::Find("SettingsButton");
  const Vec3 start = Dialog().fingerIndicator->LocalPosition();
  // Position is in screen units and LocalPosition in those of the canvas. Multiplying by the scale
  // makes 0.4 and 30 canvas units on a screen of any size.
  const float scale = ScreenFrame::GetMainCanvasScale();
  control.SetPosition(control.Position() + Vec3(0.4f * scale, 0, 0));
  StepFrames();
  // A move of 0.4 must leave the pointer exactly where it was, hence the comparison without a
  // tolerance.
  EXPECT_EQ(Dialog().fingerIndicator->LocalPosition(), start);
  control.SetPosition(control.Position() + Vec3(0, -30 * scale, 0));
  StepFrames();
  // The 30 units down must arrive in full: start.y - 30, within a hundredth.
  EXPECT_NEAR(Dialog().fingerIndicator->LocalPosition().y, start.y - 30, 0.01f);
}

/// The box on the screen round the middle `share` of a turned rectangle: its glyph.
Rect Middle(engine::Object& art, float share) {
  const std::array<Vec3, 4> corners = ui::RectTransform::Of(art).WorldCorners();
  // The midpoint of two opposite corners is the centre of the rectangle, however it is turned.
  const Vec3 middle = (corners[0] + corners[2]) / 2.0f;
  // Starts inside out, with min huge and max hugely negative, so the first corner replaces both.
  Vec2 min(1e9f), max(-1e9f);
  for (const Vec3& corner : corners) {
    // Pulls each corner towards the centre before the box is taken. With a share of 0.85 a corner
    // 100 away counts as 85 away, which leaves out the margin round the glyph.
    min = glm::min(min, Vec2(middle + (corner - middle) * share));
    max = glm::max(max, Vec2(middle + (corner - middle) * share));
  }
  return Rect::FromCorners(min, max);
}

TEST_F(Tutorials, EveryTipsPointerKeepsOffTheTextsRoundItsControlAndOffItsOwn) {
  using namespace kit;
  // As on the mashup bar: a sample below the heading over the samples; and as on a scene's page:
  // the back button in the corner, with the title beside it and the scene's name below.
  engine::Object& bars = screens.Layer(ScreenLayer::Bars);
  // The frames stepped after both boxes are built let the layout settle; the places of the texts
  // are read from it.
  Box("Strip", {Label("Heading", "Click a sample to bring the face to life", Theme::Small)
                    .Align(ui::Align::Center)
                    .Dock(ui::Align::Top),
                Shape("Tile", Theme::Surface).Size(150, 190).Pin(ui::Align::BottomLeft, {170, 10})})
      .Height(260)
      .Dock(ui::Align::Bottom, 120)
      .In(bars);
  Box("Corner", {Shape("Back", Theme::Surface).Size(88).Pin(ui::Align::TopLeft, {8, -8}),
                 Label("Title", "Quorvel", Theme::Title).Pin(ui::Align::Top, {0, -20}),
                 Label("Name", "Sample Sketches", Theme::Body).Pin(ui::Align::TopLeft, {24, -110})})
      .Height(160)
      .Dock(ui::Align::Top)
      .In(bars);
  StepFrames(2);

  // Every tip with a pointer, as it is worded, over both controls.
  std::vector<TutorialEntry> steps;
  // The copies are collected first and added as a track after the loop, since the loop runs over
  // the very container that the new track goes into.
  for (const auto& [name, track] : Content().tutorialTracks) {
    for (const TutorialEntry& step : track.tutorials) {
      if (!step.showArrow) continue;
      for (const char* control : {"Tile", "Back"}) {
        // Keeps the tag and the type, which decide the wording and the pointer. The state is set
        // to Home because a step shows only in its own state, and the function and the video are
        // cleared so that nothing but the placement is tried.
        TutorialEntry shown = step;
        shown.uistate = Home;
        shown.control = shown.progressionControl = control;
        shown.function = TutorialFunctions::none;
        shown.videoTutorialIndex = -1;
        steps.push_back(shown);
      }
    }
  }
  // Each tip is entered for two controls, so this asks for at least 51 tips with a pointer. A
  // filter that let nothing through would otherwise make the test pass without looking at
  // anything.
  ASSERT_GT(steps.size(), 100);
  Content().tutorialTracks.emplace_back("pointed", TutorialTrack(false, "pointed", steps));

  // The first three belong to the bars built above; DialogText is the text of the card itself.
  const std::vector<std::string> texts{"Heading", "Title", "Name", "DialogText"};
  // The wording changes with the language, and with it the size of the text that the pointer has
  // to keep clear of.
  for (const SystemLanguage language : {SystemLanguage::English, SystemLanguage::German}) {
    Localizer::SetLanguage(language);
    for (int i = 0; i < std::ssize(steps); ++i) {
      screens.DoManualTutorial("pointed", i);
      StepFrames(2);
      ASSERT_TRUE(Shows(steps[i].tag)) << steps[i].tag;
      // Whichever indicator is active is the one to measure. The two have different art and so
      // take different shares below.
      const bool hand = Dialog().fingerIndicator->IsActiveSelf();
      engine::Object& art = hand ? *Dialog().fingerIndicator->FindDescendant("Hand")
                                 : *Dialog().arrowTrans->FindDescendant("Arrow");
      // Through a bob of the arrow and a pulse of the hand.
      for (int look = 0; look < 4; ++look) {
        // Both pointers move while they show. Four looks ten frames apart catch them at different
        // points of that movement, not just at rest.
        StepFrames(10);
        const Rect pointer = Middle(art, hand ? 0.85f : 2.0f / 3);
        for (const std::string& name : texts) {
          const std::optional<Rect> ink = engine::Object::Find(name)->Get<ui::Text>()->InkBox();
          // A text without ink would have no box to overlap, and the check would mean nothing.
          ASSERT_TRUE(ink) << name;
          EXPECT_FALSE(pointer.Overlaps(*ink))
              << (hand ? "The hand" : "The arrow") << " of \"" << steps[i].tag << "\" on "
              << steps[i].control << " lies over \"" << name << "\"";
        }
      }
      Dialog().HideCurrentTutorial();
    }
  }
  // The language is set on Localizer itself and not on the fixture, so it goes back for the tests
  // that follow.
  Localizer::SetLanguage(SystemLanguage::English);
}

TEST_F(Tutorials, TheHandLeavesALabelledButtonsLabelACountAndACaptionReadable) {
  using namespace kit;
  // A tool bar of labelled buttons at the foot, as on the pose screen; a crowded top bar with a
  // count beside a button; and a caption, which is a mesh and no text, beside a dot.
  engine::Object& bars = screens.Layer(ScreenLayer::Bars);
  Row("Tools", {ToolButton("ToolFace", "face", "Face").Grow(),
                ToolButton("ToolMirror", "flip", "Mirror").Grow(),
                ToolButton("ToolRecord", "circle", "Record").Grow(),
                ToolButton("ToolPlay", "play_arrow", "Play").Grow(),
                ToolButton("ToolReset", "restart_alt", "Reset").Grow()})
      .Height(110)
      .Dock(ui::Align::Bottom)
      .In(bars);
  Row("Top", {IconButton("TopBack", "arrow_back"),
              Label("Title", "Quorvel", Theme::Title).Align(ui::Align::Center).Grow(),
              IconButton("TopBell", "notifications"), Label("BellCount", "128", Theme::Small),
              IconButton("TopMenu", "more_vert")})
      .Height(110)
      .Dock(ui::Align::Top)
      .In(bars);
  Shape("Dot", Theme::Accent, Theme::Round).Size(40).Pin(ui::Align::Center).In(bars);
  StepFrames(2);
  // Beside the dot, where the hand would go, since the card goes below it.
  const Vec2 dot(engine::Object::Find("Dot")->Position());
  // From 25 to 220 right of the dot's middle and 100 up and down: a box of 195 by 200 on one side,
  // which leaves the other side free for the hand.
  const Rect caption = Rect::FromCorners(dot + Vec2(25, -100), dot + Vec2(220, 100));
  // No text search finds a mesh, so the dialog is told of the box through this callback. It
  // captures a copy, because the dialog lives longer than this local.
  Dialog().alsoAvoid = [caption] { return std::vector<Rect>{caption}; };

  std::vector<TutorialEntry> steps;
  for (const char* control : {"ToolReset", "ToolFace", "ToolPlay", "TopBell", "TopBack", "Dot"}) {
    steps.push_back({blockOnControl, false, true, Home, control, control, "TutorialPoseHelpReset"});
  }
  Content().tutorialTracks.emplace_back("labelled", TutorialTrack(false, "labelled", steps));
  // Starts with the caption, which the search through the two rows below can't find.
  std::vector<Rect> kept{caption};
  for (const char* row : {"Tools", "Top"}) {
    for (const ui::Text* text : engine::Object::Find(row)->GetAllInChildren<ui::Text>()) {
      // Texts owned by an object named "Icon" are left out, so the hand may lie over these; labels
      // and counts stay in.
      if (text->text.empty() || text->Owner().Name() == "Icon") continue;
      if (const std::optional<Rect> ink = text->InkBox()) kept.push_back(*ink);
    }
  }
  // Eight is the caption, the five labels of the tool bar, the title and the count. Fewer would
  // mean that a text was missed and went unchecked.
  ASSERT_GE(kept.size(), 8);
  for (int i = 0; i < std::ssize(steps); ++i) {
    screens.DoManualTutorial("labelled", i);
    StepFrames(2);
    ASSERT_TRUE(Dialog().fingerIndicator->IsActiveInTree()) << steps[i].control;
    engine::Object& hand = *Dialog().fingerIndicator->FindDescendant("Hand");
    const Rect control =
        ui::RectTransform::Of(*engine::Object::Find(steps[i].control)).ScreenRect();
    // Position counts from the middle of the screen and ScreenRect from its corner, so half the
    // screen is added: at a width of 1000, x = 0 becomes 500.
    const Vec2 tip = Vec2(Dialog().fingerIndicator->Position()) +
                     Vec2(engine::Screen::Width(), engine::Screen::Height()) / 2.0f;
    // Keeping clear of the labels must not cost the aim. A hand moved far off would overlap
    // nothing and still be wrong.
    EXPECT_TRUE(control.Contains(tip)) << "The finger of the hand at " << steps[i].control;
    for (int look = 0; look < 4; ++look) {
      StepFrames(10);
      const Rect pointer = Middle(hand, 0.85f);
      for (const Rect& text : kept) {
        EXPECT_FALSE(pointer.Overlaps(text))
            << "The hand at " << steps[i].control << " lies over a label, a count or a caption";
      }
    }
    Dialog().HideCurrentTutorial();
  }
}

TEST_F(Tutorials, TheHandShowsAtItsPulsingSizeFromItsFirstFrame) {
  // Asked for directly and not through Show, whose frames would already have let the pulse set the
  // size.
  screens.DoManualTutorial("test", 2);
  ASSERT_TRUE(Dialog().fingerIndicator->IsActiveInTree());
  EXPECT_LE(Dialog().fingerIndicator->LocalScale().x, Dialog().finger->maxScale)
      << "Not at the size of its art, three times as large";
}

TEST_F(Tutorials, AStepReplacedByAnotherTakesItsBlockAlong) {
  Show(0);
  ASSERT_TRUE(Dialog().backgroundBlock->IsEnabled());
  // t0 isn't hidden first. A replacement has to undo what the old step had switched on, since t2
  // doesn't use the block.
  Show(2);
  EXPECT_TRUE(Shows("t2"));
  EXPECT_FALSE(Dialog().backgroundBlock->IsEnabled());
  EXPECT_EQ(Gate().progressionControl, "SettingsButton");
}

TEST_F(Tutorials, AtMostOneTrackPlaysByItself) {
  const auto active = [&] {
    std::vector<std::string> names;
    for (const auto& [name, track] : Content().tutorialTracks) {
      if (track.active) names.push_back(name);
    }
    return names;
  };
  // Set by hand, past the call that keeps tracks apart, so that the next line has another active
  // track to turn off.
  Content().Find("intro2")->active = true;
  screens.SetTutorialTrackAutoPlay("text", true);
  EXPECT_THAT(active(), ElementsAre("text"));
  screens.SetTutorialTrackAutoPlay("text", false);
  EXPECT_THAT(active(), IsEmpty());
  // mirror has a single step, so this completes the track.
  Content().Find("mirror")->tutorials.back().completed = true;
  screens.SetTutorialTrackAutoPlay("mirror", true);
  EXPECT_THAT(active(), IsEmpty()) << "A track that is done stays off";

  screens.SetTutorialTrackAutoPlay("text", true);
  // An unknown name still ends the track that was playing, besides being reported.
  screens.SetTutorialTrackAutoPlay("nope", true);
  EXPECT_THAT(active(), IsEmpty());
  EXPECT_THAT(log.Failures(), Contains("Bad tutorial track: nope"));
}

TEST_F(Tutorials, BadNamesAndNumbersAreReportedAndChangeNothing) {
  TutorialTrack& intro = *Content().Find("intro2");
  intro.tutorials.back().completed = true;
  // A negative number counts from the end. Of the six steps -1 is the last and -2 is index 4,
  // while -7 falls before the first and 6 past the last.
  EXPECT_TRUE(screens.CheckForTutorialCompletion("intro2", -1));
  EXPECT_FALSE(screens.CheckForTutorialCompletion("intro2", -7));
  EXPECT_FALSE(screens.CheckForTutorialCompletion("intro2", 6));
  EXPECT_FALSE(screens.CheckForTutorialCompletion("nope", 0));
  screens.SetTutorialState("intro2", 9, true);
  screens.SetTutorialState("nope", 0, true);  // Quietly
  screens.SetTutorialProgressionState("intro2", -1, hold);
  // SetTutorialProgressionState doesn't count from the end: -1 leaves the last step as it was, not
  // hold.
  EXPECT_EQ(intro.tutorials.back().progressionType, blockOnControl);
  screens.SetTutorialState("intro2", -2, true);
  EXPECT_TRUE(intro.tutorials[4].completed);
  screens.RunTutorialOnce("");
  screens.DoManualTutorial("nope", 0);
  screens.DoManualTutorial("test", 9);

  std::vector<std::string> failures;
  for (const std::string& text : log.Failures()) {
    // Drops the stack traces that are logged among the messages, so the messages can be compared
    // one by one.
    if (!text.starts_with("Stack Trace")) failures.push_back(text);
  }
  // The order counts as well. A call added or moved above changes this list.
  EXPECT_THAT(
      failures,
      ElementsAre("Bad tutorial number", "Bad tutorial number", "Bad tutorial track: nope",
                  "Bad tutorial number", "name null", "Bad tutorial track: ",
                  "Next manual tutorial invoked, but is missing key", "Bad tutorial track: nope"));
}

TEST_F(Tutorials, AManualStepShowsOnlyInItsStateWithItsControl) {
  // t0 belongs to Home and is asked for in Pose. Then t2 is asked for in its right state, but with
  // its control switched off.
  screens.SetUIState(Pose);
  Show(0);
  engine::Object::Find("SettingsButton")->SetActive(false);
  screens.SetUIState(Home);
  Show(2);
  // The tag is read only if the check fails, since a streamed message isn't evaluated otherwise.
  EXPECT_FALSE(Dialog().IsShowing()) << Dialog().GetCurrentTutorial()->tag;
  EXPECT_TRUE(screens.GetCurrentTutorialTag().empty());

  // The second step of that track is open, yet it isn't shown in place of the first.
  screens.RunTutorialOnce("createdFacebookAvatar");
  EXPECT_FALSE(Dialog().IsShowing()) << "Its first step is built passed";
}

TEST_F(Tutorials, ProgressOutlastsARestartAndAResetStartsAgain) {
  Content().Find("intro2")->active = true;
  StepFrames();
  ASSERT_TRUE(Shows("TutIntroWelcome1"));
  PastTheWait();
  Tap("TutorialContinue");

  // Builds the content anew and merges the file into it, so the passed flag below can have come
  // only from there.
  Dialog().Initialize();  // As the next start does
  EXPECT_TRUE(Content().Find("intro2")->tutorials[0].completed);
  EXPECT_FALSE(Content().Find("intro2")->tutorials[1].completed);

  for (int touch = 0; touch < 3; ++touch) screens.CountPoseTouch();
  screens.ResetTutorials();
  EXPECT_EQ(screens.GetPoseTouches(), 0);
  // Starts again once more to show that the reset reached the file and not just the content in
  // memory.
  Dialog().Initialize();
  EXPECT_FALSE(Content().Find("intro2")->tutorials[0].completed);
  StepFrames();
  // Nobody activated intro2 this time. The new content has it active, and the merge doesn't bring
  // back the active flag.
  EXPECT_TRUE(Shows("TutIntroWelcome1"));

  // The opposite of the reset: every step counts as passed, and this outlasts a restart too.
  screens.ClearTutorials();
  Dialog().Initialize();
  for (const auto& [name, track] : Content().tutorialTracks) {
    for (const TutorialEntry& step : track.tutorials) EXPECT_TRUE(step.completed) << name;
  }
  StepFrames();
  EXPECT_FALSE(Content().Find("intro2")->active) << "The scan ends a track that is done";
}

TEST_F(Tutorials, AFileThatCannotBeReadOrWrittenLeavesTheContentAsItIs) {
  const Path path = Script_TutorialDialog::GetDataPath();
  Bytes json;
  // Text that breaks off inside an object. One of the cases stores it with a proper header and
  // compression, so it unpacks well and fails as JSON.
  for (const char c : std::string_view(R"({"tutorialTracks":{"intro2":)")) json.push_back(c);
  const std::vector<std::function<void()>> corruptions = {
      [&] {
        // Three raw bytes, written without the storage layer and so with no header of its making.
        ReplaceFile(path, Bytes{1, 2, 3});
      },
      [&] { QV::Storage::SaveFileBytes(json, path, QV::Storage::Flags::CompressedFast); },
      [&] {
        // A real stored file cut in half, as after a write that didn't finish.
        Bytes whole = QV::Storage::SaveToBytes(TutorialProgressionStore(),
                                               QV::Storage::Flags::CompressedFast);
        whole.resize(whole.size() / 2);
        ReplaceFile(path, whole);
      },
  };
  for (const auto& corrupt : corruptions) {
    corrupt();
    Dialog().Initialize();
    // The built values must stand after a failed load: intro2 active, and the one step that starts
    // out passed still passed.
    EXPECT_TRUE(Content().Find("intro2")->active);
    EXPECT_TRUE(Content().Find("createdFacebookAvatar")->tutorials[0].completed);
  }

  std::filesystem::remove(path);
  // A directory that isn't empty now has the name of the file, so a save can neither open it for
  // writing nor put a file in its place. The old file had to go first, as no directory can be made
  // under its name.
  std::filesystem::create_directories(path / "in the way");
  Content().Find("intro2")->tutorials[0].completed = true;
  Dialog().SaveTutorials();
  EXPECT_TRUE(Content().Find("intro2")->tutorials[0].completed) << "It stays in memory";
  // Covers the three bad loads and the impossible save alike: none of them may log a failure.
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST(BlendToZero, GrowsEachFrameAndEndsAtOne) {
  test::TempProfile profile;
  engine::World world;
  std::vector<float> factors;
  // The callback gets the factor once a frame, and its return value says whether to go on. The
  // last argument is the length in seconds.
  engine::StartRoutine(TutorialControl::BlendToZero(
      [&](float factor) {
        factors.push_back(factor);
        return true;
      },
      1));
  // 40 frames are about 1.33 seconds, past the end of the blend. One second is 30 calls, and the
  // bounds of 29 and 31 allow for rounding in the added times.
  for (int frame = 0; frame < 40; ++frame) world.Step(1.0f / 30);
  ASSERT_GE(factors.size(), 29);
  ASSERT_LE(factors.size(), 31);
  EXPECT_TRUE(std::ranges::is_sorted(factors));
  // The first value is about one frame's share, 1/30 or 0.033, so the blend doesn't start with a
  // jump.
  EXPECT_LT(factors.front(), 0.1f);
  // Exactly 1 and not nearly: a last value just short of it would leave the blend unfinished.
  EXPECT_EQ(factors.back(), 1);

  // The first routine has ended by now, so nothing but the second adds to the list.
  factors.clear();
  engine::StartRoutine(TutorialControl::BlendToZero(
      [&](float factor) {
        factors.push_back(factor);
        return false;  // Its character has gone.
      },
      1));
  for (int frame = 0; frame < 5; ++frame) world.Step(1.0f / 30);
  // Five frames but one call: returning false ends the routine at once, and the callback isn't run
  // again for something that no longer exists.
  EXPECT_EQ(factors.size(), 1);
}

}  // namespace
