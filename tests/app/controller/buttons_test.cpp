/*
 * Puts single buttons on the real screens and plays presses, drags and waits on them, to pin down
 * when a touch counts as a click and when it is a scroll, a long press or nothing. Add registers
 * an action that writes the button's name into `clicks`, and most tests compare that list, so it
 * shows the order of events as well as their number.
 */
#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "tests/app/controller/screen_fixture.h"

namespace {

using namespace kit;
using testing::ElementsAre;
using testing::IsEmpty;

class Buttons : public test::ScreenFixture {
 protected:
  ~Buttons() override { EXPECT_THAT(log.Failures(), IsEmpty()); }

  /// In the middle of the screen. Its clicks are written down.
  ButtonHandler& Add(Node button) {
    // An action may be registered once for a name, and a second time throws, so a test can Add a
    // name just once, and not one that the screens already handle.
    screens.OnClick(button.Object().Name(),
                    [this](ButtonHandler& b) { clicks.push_back(b.Name()); });
    // A button that already has a parent, such as a row in a list, stays where it is.
    if (!button.Object().Parent()) button.In(screens.Layer(ScreenLayer::Panels));
    // Lets the layout settle, so that CenterOf finds the button where it will be pressed.
    StepFrames();
    return button.Find<ButtonHandler>();
  }
  ButtonHandler& Add(std::string name, Vec2 offset = {}) {
    const Node button = Dispatched(Button(std::move(name), "Label"));
    button.Width(600).Transform().SetAnchoredPosition(offset);
    return Add(button);
  }

  std::vector<std::string> clicks;
};

TEST_F(Buttons, APressClicksUnlessItLeftTheButton) {
  const ButtonHandler& button = Add("Go");
  // `start` is an offset from the centre, and each move is relative to the one before.
  const auto clicksAfter = [&](Vec2 start, std::vector<Vec2> moves) {
    clicks.clear();
    Press(CenterOf("Go") + start);
    for (const Vec2& move : moves) MoveBy(move);
    Release();
    // A press shrinks the button; whatever the outcome, the release must bring it back to full
    // size.
    EXPECT_EQ(button.Owner().LocalScale(), Vec3(1));
    return clicks.size();
  };

  EXPECT_EQ(clicksAfter({}, {}), 1);
  EXPECT_EQ(clicksAfter({}, {{80, 0}, {80, 0}}), 1) << "A drag within it";
  EXPECT_EQ(clicksAfter({}, {{0, 200}, {0, -200}}), 0) << "Off it and back";
  // 222 pixels are 296 canvas units at 4 units to 3 pixels, just inside the half width of 300. The
  // move by nothing has the pointer looked at again once the button has shrunk.
  EXPECT_EQ(clicksAfter({222, 0}, {{}}), 1) << "At the edge, from which it shrinks away";
}

TEST_F(Buttons, AnActionGoesByTheExactNameAndThenTheState) {
  Add("Capture");
  screens.OnClick("capture", [&] { clicks.push_back("lower case"); });
  // An action for a state takes the place of the general one while that state is on; it does not
  // run in addition.
  screens.OnClickIn(UIStates::Pose, "Capture", [&] { clicks.push_back("in Pose"); });
  EXPECT_THROW(screens.OnClick("Capture", [] {}), std::logic_error);

  Tap("Capture");
  screens.SetUIState(UIStates::Pose);
  Tap("Capture");
  EXPECT_THAT(clicks, ElementsAre("Capture", "in Pose"));
}

TEST_F(Buttons, AToggleShowsItsStateAndADisabledButtonDoesNothing) {
  const Node node = Highlighting(IconButton("Shuffle", "shuffle"));
  ButtonHandler& toggle = Add(node);
  toggle.isToggleButton = true;
  EXPECT_EQ(toggle.image->color, ButtonHandler::buttonInactiveColor);
  Tap("Shuffle");
  EXPECT_TRUE(toggle.state);
  EXPECT_EQ(toggle.image->color, ButtonHandler::buttonActiveColor);
  // A toggle keeps its own state and is not left behind as the current button.
  EXPECT_FALSE(screens.GetCurrentButton());

  toggle.SetEnable(false);
  Tap("Shuffle");
  // Still the one click from before it was disabled.
  EXPECT_THAT(clicks, ElementsAre("Shuffle"));
}

TEST_F(Buttons, ATutorialLetsOnlyItsOwnButtonThrough) {
  // Set apart from the awaited button, so that each tap reaches its own.
  Add("Other", {0, 200});
  Add("Awaited");
  screens.ChangeTutorial([&](TutorialGate& gate) {
    // The gate swallows the tap on Other. The tap on Awaited first runs `confirm`, which itself
    // ends the tutorial, and then the button's own action.
    gate = {.tutorialDisplaying = true,
            .isTutorialInProgress = true,
            .progressionControl = "Awaited",
            .confirm = [&] {
              clicks.push_back("confirmed");
              screens.ChangeTutorial([](TutorialGate& done) { done.isTutorialInProgress = false; });
            }};
  });
  Tap("Other");
  Tap("Awaited");
  EXPECT_THAT(clicks, ElementsAre("confirmed", "Awaited"));
}

TEST_F(Buttons, ALongPressFiresOnceAndADragCallsItOff) {
  Add("Tile");
  screens.onLongPress.Add([&](ButtonHandler& button) {
    clicks.push_back("held");
    // Marks the press as used up, so the release that follows does not click as well.
    button.tooltipBecameActive = true;
  });

  Press(CenterOf("Tile"));
  // The hold must take longer than 0.7 seconds and no longer than 1.7.
  Wait(0.7f);
  EXPECT_THAT(clicks, IsEmpty());
  Wait(1);
  Release();
  EXPECT_THAT(clicks, ElementsAre("held"));

  Press(CenterOf("Tile"));
  // 60 pixels are enough to call the long press off but stay within the button, so the release is
  // an ordinary click.
  MoveBy({60, 0});
  Wait(1);
  Release();
  EXPECT_THAT(clicks, ElementsAre("held", "Tile"));
}

TEST_F(Buttons, InAListADragScrollsAndDoesNotClick) {
  // Much taller than the screen, so the list has something to scroll.
  const Node row = Dispatched(Button("Row", "Label")).Height(2000);
  Scroller("List", Column("Rows", {row})).Stretch().In(screens.Layer(ScreenLayer::Panels));
  // Added after it went into the list, so Add leaves it there.
  Add(row);
  const float before = CenterOf("Row").y;

  Press({270, 300});
  MoveBy({0, 60});
  MoveBy({0, 60});
  Release();
  EXPECT_GT(CenterOf("Row").y, before);
  EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(Buttons, ADragMovesTheShelfUnderItAndFlingsOnlyIfItEndsInMotion) {
  const Node gallery = Box("Gallery").Stretch().In(screens.Layer(ScreenLayer::Panels));
  auto& shelf = gallery.Object().Add<Script_Shelf>();
  shelf.canScrollY = 1;
  ButtonHandler& tile = Add(Dispatched(Button("Tile", "Label")).Size(600).In(gallery.Object()));

  const auto flingAfter = [&](int restingFrames, float lastPixels) {
    Press(CenterOf("Tile"));
    MoveBy({0, 45});
    MoveBy({0, 30});
    StepFrames(restingFrames);
    // Ends the touch by hand, `lastPixels` beyond the pointer: that last bit of motion decides
    // whether the shelf flings.
    screens.ClickUp(tile,
                    {.position = engine::Input::Current().PointerPosition() + Vec2(0, lastPixels)});
    const float speed = shelf.GetCurrentVelocity().y;
    // Read first, then stopped, so that one fling does not carry into the next measurement.
    // Release then ends the real press.
    shelf.SetSpeed({});
    Release();
    return speed;
  };

  // The steps were 45 and 30 pixels; at 4 units to 3 pixels the faster gives 60.
  EXPECT_EQ(flingAfter(0, 5), 60) << "The faster of the last two steps, in canvas units";
  // 45 + 30 pixels make 100 units, so the 5 pixels of the lift move nothing.
  EXPECT_FLOAT_EQ(shelf.Owner().LocalPosition().y, 100);
  // A last motion of 1 pixel is too little, and three frames of rest end the motion even with 5.
  EXPECT_EQ(flingAfter(0, 1), 0);
  EXPECT_EQ(flingAfter(3, 5), 0);
}

TEST_F(Buttons, AFaceIsChosenByATapAndPassesDragsToThePhoto) {
  const Node marker =
      Dispatched<FaceButtonHandler>(Shape("Face", Theme::Ink).Size(400).CatchesTouches());
  auto& face = marker.In(screens.Layer(ScreenLayer::Panels)).Find<FaceButtonHandler>();
  face.onPressed.Add([&](FaceButtonHandler&) { clicks.push_back("chosen"); });
  face.onDragImage.Add([&](const ui::PointerEvent&) { clicks.push_back("panned"); });

  Tap("Face");
  // The same face, dragged: the photo is panned and the face is not chosen again.
  Press(CenterOf("Face"));
  MoveBy({60, 0});
  Release();
  EXPECT_THAT(clicks, ElementsAre("chosen", "panned"));
}

TEST_F(Buttons, TheLegalPagesLieOnTheSiteOfTheSettings) {
  host::ScriptedDesktop desktop(host::ScriptedDesktop::Display::Pretended);
  host::CurrentSettings().Set("links.website", "https://quorvel.example/");
  // Built without Add, which would register a second action for "Legal" and throw.
  Dispatched(Button("Legal", "Label")).In(screens.Layer(ScreenLayer::Panels));
  Tap("Legal");
  EXPECT_THAT(desktop.Launched(), ElementsAre("https://quorvel.example/legal"));
}

TEST_F(Buttons, APageThatNoProgramOpensLeavesItsAddressToCopy) {
  host::CurrentSettings().Set("links.website", "https://quorvel.example/");
  Dispatched(Button("Legal", "Label")).In(screens.Layer(ScreenLayer::Panels));
  Script_SingleModalDialog& dialog = screens.GetSingleModalDialog();
  {
    // The inner scope ends this desktop before the next one, without a display, takes over.
    host::ScriptedDesktop pretended(host::ScriptedDesktop::Display::Pretended);
    Tap("Legal");
    EXPECT_FALSE(dialog.IsShowing()) << "A browser opened it";
  }
  // With no display, nothing can be opened, nor copied.
  host::ScriptedDesktop none;
  Tap("Legal");
  ASSERT_TRUE(dialog.IsShowing());
  EXPECT_THAT(dialog.dialogText->text, testing::EndsWith("\nhttps://quorvel.example/legal"));
  EXPECT_THAT(dialog.dialogText->text, testing::HasSubstr("Open this address in a browser"));
  // The dialog offers no copying here, so its button must not keep a text about it.
  EXPECT_EQ(dialog.acceptText->text, Localizer::LocalizeString("ok")) << "The button's own text";
}

}  // namespace
