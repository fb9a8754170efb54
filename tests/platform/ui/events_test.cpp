/*
 * Plays fingers, wheel and focus changes into a canvas and checks what the objects are told and in
 * which order. Listeners append the name of the object and of the event to one list, which the
 * event tests compare as a whole, so a surplus event fails as surely as an absent one. The tests
 * of the controls at the end look at values and positions instead. Effects that take time, such as
 * a sliding knob or a fling, need steps of the world before they can be checked.
 */
#include "app/kit/widgets.h"
#include "platform/base/maths.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using testing::ElementsAre;
using ui::EventTrigger;

class EventsTest : public test::UiTest {
 protected:
  using Kind = std::pair<std::string, EventTrigger::Listeners EventTrigger::*>;
  using Kinds = std::vector<Kind>;

  const Kinds presses{{"down", &EventTrigger::onDown},   {"up", &EventTrigger::onUp},
                      {"click", &EventTrigger::onClick}, {"cancel", &EventTrigger::onCancel},
                      {"enter", &EventTrigger::onEnter}, {"exit", &EventTrigger::onExit}};
  const Kinds drags{{"begin", &EventTrigger::onBeginDrag},
                    {"drag", &EventTrigger::onDrag},
                    {"end", &EventTrigger::onEndDrag}};

  void Record(engine::Object& object, const Kinds& kinds) {
    for (const auto& [name, listeners] : kinds) {
      (EventTrigger::Of(object).*listeners).Add([this, line = object.Name() + " " + name](auto&) {
        events.push_back(line);
      });
    }
  }

  engine::Object& AddButton(std::string name, const Rect& area, engine::Object* parent = nullptr) {
    engine::Object& object = AddImage(std::move(name), area, parent).Owner();
    Record(object, presses);
    return object;
  }

  std::vector<std::string> events;
};

TEST_F(EventsTest, APressBubblesFromATransparentChild) {
  engine::Object& button = AddButton("A", {0, 0, 100, 100});
  AddImage("Glass", {90, 0, 100, 100}, &button).color = Color(0);
  // The point lies outside the button, which ends at 100, but inside its child, which reaches to
  // 190. A child without listeners passes the press up, and its zero alpha does not stop it from
  // being hit.
  Tap({150, 50});
  EXPECT_THAT(events, ElementsAre("A enter", "A down", "A up", "A click", "A exit"));
}

TEST_F(EventsTest, TheReleaseGoesToThePressedObjectAfterADragAndAnExit) {
  Record(AddButton("A", {0, 0, 100, 100}), drags);
  AddButton("B", {100, 0, 100, 100});
  Press({50, 50});
  // Five pixels are too few to start a drag, so nothing new is reported yet.
  MoveTo({55, 50});
  EXPECT_THAT(events, ElementsAre("A enter", "A down"));

  events.clear();
  MoveTo({150, 50});
  Step();
  Release({150, 50});
  // B is entered and left but gets no release, because the press belongs to A until the finger
  // lifts. There is no click, and the release comes before the end of the drag.
  EXPECT_THAT(events,
              ElementsAre("A exit", "B enter", "A begin", "A drag", "A up", "A end", "B exit"));
}

TEST_F(EventsTest, AnAncestorThatTakesTheDragCancelsTheClick) {
  engine::Object& list = AddBox("List", {0, 0, 300, 300});
  // The button has no listeners for drags, so the drag goes to the list around it. The button
  // hears of the cancel before the drag begins, and its later release brings no click.
  Record(list, drags);
  AddButton("A", {0, 0, 100, 100}, &list);
  Press({50, 20});
  MoveTo({50, 60});
  Release({50, 60});
  EXPECT_THAT(events, ElementsAre("A enter", "A down", "A cancel", "List begin", "List drag",
                                  "A up", "List end", "A exit"));
}

TEST_F(EventsTest, EachFingerHasItsOwnPress) {
  AddButton("A", {0, 0, 100, 100});
  AddButton("B", {100, 0, 100, 100});
  Press({50, 50}, 0);
  Press({150, 50}, 1);
  events.clear();
  Release({50, 50}, 0);
  Release({150, 50}, 1);
  EXPECT_THAT(events, ElementsAre("A up", "A click", "A exit", "B up", "B click", "B exit"));
}

TEST_F(EventsTest, APressedObjectMayBeDestroyedAtAnyPoint) {
  for (const auto& [kind, listeners] : presses) {
    engine::Object& button = AddButton("A", {0, 0, 100, 100});
    const engine::Ref alive(button);
    (EventTrigger::Of(button).*listeners).Add([alive](auto&) { alive->DestroyNow(); });
    Tap({50, 50});
    if (alive) alive->DestroyNow();
    // The recording listener was added first, so it writes its line before the object goes, and
    // nothing may follow it. A tap raises no cancel: in that round the events run through to the
    // exit and the button is destroyed by hand.
    EXPECT_EQ(events.back(), kind == "cancel" ? "A exit" : "A " + kind);
  }
}

TEST_F(EventsTest, APressThatIsCalledOffEndsWithoutAClick) {
  AddButton("A", {0, 0, 100, 100});
  const auto calledOff = ElementsAre("A enter", "A down", "A exit", "A cancel", "A up");
  Press({50, 50});
  world.SetFocus(false);
  // The loss of focus takes effect with the next step. The exchange then empties the list for the
  // second half.
  Step();
  EXPECT_THAT(std::exchange(events, {}), calledOff);

  Press({50, 50});
  ui::EventSystem::Current().enabled = false;
  Release({50, 50});
  // While the event system is disabled a new tap adds nothing, so the list still holds a single
  // press that was called off.
  Tap({50, 50});
  EXPECT_THAT(events, calledOff);
}

TEST_F(EventsTest, ARaycastHonoursOrderMasksGroupsAndTransforms) {
  const auto nameAt = [](Vec2 point) {
    const engine::Object* hit = ui::Raycast(point);
    return hit ? hit->Name() : "";
  };
  AddImage("Back", {0, 0, 400, 400});
  engine::Object& window = AddBox("Window", {0, 0, 100, 100});
  window.Add<ui::Mask>();
  AddImage("Masked", {50, 50, 100, 100}, &window);
  EXPECT_EQ(nameAt({75, 75}), "Masked");
  // The image reaches to 150, but its window masks it at 100, and what is cut away cannot be hit.
  EXPECT_EQ(nameAt({125, 75}), "Back");
  window.Add<ui::Group>().catchesTouches = false;
  EXPECT_EQ(nameAt({75, 75}), "Back");

  engine::Object& bar = AddImage("Bar", {200, 290, 200, 20}).Owner();
  bar.SetLocalRotation(Euler({0, 0, 45}));
  bar.SetLocalScale({-1, 1, 1});
  // The bar turns about its middle at (300, 300). The point is about 71 along its axis, within the
  // half length of 100, while (350, 250) lies as far off to the side, well beyond the half
  // thickness of 10.
  EXPECT_EQ(nameAt({350, 350}), "Bar");
  EXPECT_EQ(nameAt({350, 250}), "Back");
  // A scale of zero cannot be inverted to bring the point into the bar, so even its very middle
  // must count as a miss.
  bar.SetLocalScale(Vec3(0));
  EXPECT_EQ(nameAt({300, 300}), "Back");

  ui::Canvas& other = ui::Canvas::Create("Other", &camera);
  AddImage("Cover", {0, 0, 100, 100}, &other.Owner());
  // Between canvases of equal order the later one wins, and a lower order puts it behind.
  EXPECT_EQ(nameAt({10, 10}), "Cover");
  other.sortingOrder = -1;
  EXPECT_EQ(nameAt({10, 10}), "Back");
}

using ControlsTest = test::UiTest;

TEST_F(ControlsTest, ASwitchFlipsOnAClickAndItsKnobFollows) {
  const kit::Node node = kit::Switch("Switch").In(canvas.Owner());
  auto& toggle = node.Find<ui::Toggle>();
  std::vector<bool> told;
  toggle.onValueChanged.Add([&](bool on) { told.push_back(on); });
  const engine::Object& knob = *node.Object().FindDescendant("Knob");

  Tap({270, 480});
  // The knob slides to its new side, so it gets time to pass the middle of the screen, which is at
  // x = 0.
  Step(30);
  EXPECT_GT(knob.Position().x, 0);
  // The switch is turned back without telling the listeners, and the tap after it is ignored. The
  // list therefore holds the one change made by the first tap.
  toggle.SetOn(false, ui::Notify::No);
  toggle.interactable = false;
  Tap({270, 480});
  Step(30);
  EXPECT_LT(knob.Position().x, 0);
  EXPECT_THAT(told, ElementsAre(true));
}

TEST_F(ControlsTest, ASliderFollowsTheFingerAndStopsAtItsEnds) {
  const kit::Node node = kit::Slider("Slider", 0, -10, 10).Width(440).In(canvas.Owner());
  auto& slider = node.Find<ui::Slider>();
  Press({370, 480});
  // The finger is 100 to the right of the middle, and 5 is a quarter of the range of 20. The
  // knob's middle thus travels 400 of the 440, which keeps the knob inside the slider at both
  // ends.
  EXPECT_EQ(slider.Value(), 5);
  EXPECT_EQ(slider.knob->ScreenRect().Center(), Vec2(370, 480));
  // A finger that pressed the slider keeps hold of it even far outside, and the value stops at the
  // end of the range.
  MoveTo({0, 0});
  EXPECT_EQ(slider.Value(), -10);

  // The finger is still down, so a drag under way has to stop counting as well.
  slider.interactable = false;
  MoveTo({370, 480});
  EXPECT_EQ(slider.Value(), -10);
}

TEST_F(ControlsTest, AListScrollsByDragFlingAndWheelWithinItsContent) {
  int clicks = 0;
  const kit::Node item = kit::Box("Item").Height(2000).OnClick([&] { ++clicks; });
  const kit::Node list = kit::Scroller("List", kit::Column("Items", {item})).Size(400);
  auto& view = list.In(canvas.Owner()).Find<ui::ScrollView>();
  Step();

  Press({270, 400});
  MoveTo({270, 450});
  // Resting before the release lets the speed of the drag die away, so the offset stays at the 50
  // that the finger moved.
  Step(60);
  Release({270, 450});
  Step(60);
  EXPECT_EQ(view.Offset(), 50) << "a finger that rested does not fling";
  // The list is 400 high around the middle at 480, so its top is at 680, and the content has moved
  // up by the offset.
  EXPECT_EQ(item.Transform().ScreenRect().Max().y, 680 + 50);

  Press({270, 400});
  for (int y = 420; y <= 500; y += 20) MoveTo({270, y});
  Release({270, 500});
  Step(10);
  // The drag accounts for 50 + 100 = 150, and the rest has to come from the fling. The item was
  // pressed each time but never clicked, because the list took over the drag.
  EXPECT_GT(view.Offset(), 200);
  EXPECT_EQ(clicks, 0);

  input.TurnWheel({0, -100});
  Step(60);
  // The offset ends at 2000 - 400 = 1600, however far the wheel asks to go. Content of 300 is
  // shorter than the list and leaves nothing to scroll, so the offset returns to 0.
  EXPECT_EQ(view.Offset(), 1600);
  item.Height(300);
  Step(2);
  EXPECT_EQ(view.Offset(), 0);
}

}  // namespace
