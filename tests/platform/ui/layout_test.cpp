/*
 * Checks where rectangles end up on the screen, how rows, columns and buttons share out space, and
 * how animation clips run. The expected numbers are worked out by hand from a screen of 540 x 960
 * with its origin at the bottom left. Changes to a layout take effect through Step or a direct
 * call of LayOut, so the tests make one of these calls before they read sizes that depend on it.
 */
#include "app/kit/widgets.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/ui/animation.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using test::IsNear;
using testing::ElementsAre;
using ui::RectTransform;
namespace Align = ui::Align;

using RectangleTest = test::UiTest;

TEST_F(RectangleTest, AnchorsPivotAndSizeDeltaGiveTheCorners) {
  canvas.SetScaleFactor(2);
  engine::Object& parent = AddBox("Parent", {10, 20, 200, 100});
  auto& child = RectTransform::Of(parent.CreateChild("Child"));
  child.SetAnchors({0.25f, 1}, {0.75f, 1});
  child.SetPivot({0, 1});
  child.SetSizeDelta({-10, 30});
  child.SetAnchoredPosition({5, -8});

  // The anchors span half of the parent's 200 units, and the size delta is added to that: 100 - 10
  // = 90. Vertically they coincide, so the height is the delta alone.
  EXPECT_EQ(child.Size(), Vec2(90, 30));
  // Local positions count from the parent's pivot at its center, to the child's pivot at its top
  // left: 50 + 5 - 100 = -45 and 100 - 8 - 50 = 42.
  EXPECT_EQ(child.Owner().LocalPosition(), Vec3(-45, 42, 0));
  // In pixels at scale 2: (10 + 55) * 2 = 130 across, and (20 + 92 - 30) * 2 = 164 up to the lower
  // edge.
  EXPECT_EQ(child.ScreenRect(), (Rect{130, 164, 180, 60}));
  // The corners run from the bottom left by way of the top left. The world's origin is the middle
  // of the screen, so 130 - 270 = -140 and 164 - 480 = -316.
  EXPECT_THAT(child.WorldCorners(), ElementsAre(Vec3(-140, -316, 0), Vec3(-140, -256, 0),
                                                Vec3(40, -256, 0), Vec3(40, -316, 0)));

  child.Owner().SetLocalRotation(Euler({0, 0, 90}));
  child.Owner().SetLocalScale({-1, 1, 1});
  // The bottom right corner lies (90, -30) from the pivot. Mirroring gives (-90, -30), the quarter
  // turn (30, -90) and the canvas scale (60, -180), counted from the pivot at (-140, -256).
  EXPECT_THAT(child.WorldCorners()[3], IsNear(Vec3(-80, -436, 0), 1e-3f));
}

TEST_F(RectangleTest, AMoveOfTheObjectIsAMoveOfTheAnchoredPosition) {
  auto& parent = RectTransform::Of(AddBox("Parent", {0, 0, 200, 100}));
  auto& child = RectTransform::Of(parent.Owner().CreateChild("Child"));
  child.Pin(Align::TopRight);
  child.Owner().SetLocalPosition({90, 30, -7});
  // The anchor is the parent's top right corner, (100, 50) from its center, so (90, 30) lies 10 to
  // the left and 20 below.
  EXPECT_EQ(child.AnchoredPosition(), Vec2(-10, -20));

  parent.SetSize({400, 300});
  EXPECT_EQ(child.Owner().LocalPosition(), Vec3(190, 130, -7));
}

TEST_F(RectangleTest, ANewParentKeepsTheWorldPlaceOrTheAnchoredPosition) {
  engine::Object& left = AddBox("Left", {0, 0, 100, 100});
  engine::Object& right = AddBox("Right", {200, 50, 300, 300});
  auto& child = RectTransform::Of(AddBox("Child", {10, 10, 20, 20}, &left));

  child.Owner().SetParent(&right);
  EXPECT_EQ(child.ScreenRect(), (Rect{10, 10, 20, 20}));
  // The center stays at (20, 20) on the screen, now counted from the new parent's corner at (200,
  // 50).
  EXPECT_EQ(child.AnchoredPosition(), Vec2(-180, -30));

  child.Owner().SetParent(&left, engine::Keep::LocalPlacement);
  EXPECT_EQ(child.ScreenRect().Center(), Vec2(-180, -30));
}

TEST_F(RectangleTest, ACanvasKeepsItsUnitsAtAnyResolution) {
  ui::Canvas& other = ui::Canvas::Create("Other", &camera);
  auto& bar = kit::Box("Bar").Height(100).Dock(Align::Top, 20).In(other.Owner()).Transform();
  // This canvas is 720 units wide, so 540 pixels give a scale of 0.75: the margin of 20 becomes
  // 15, the height becomes 75, and the lower edge is at 960 - 15 - 75 = 870.
  EXPECT_EQ(bar.ScreenRect(), (Rect{15, 870, 510, 75}));

  engine::Screen::SetResolution({1080, 1920});
  Step();
  EXPECT_EQ(other.Transform().Size(), Vec2(720, 1280));
  EXPECT_EQ(bar.ScreenRect(), (Rect{30, 1740, 1020, 150}));
  // The fixture's canvas was set to one unit a pixel at a width of 540. It keeps those 540 units,
  // so twice the pixels double its scale.
  EXPECT_EQ(canvas.ScaleFactor(), 2);
  EXPECT_EQ(camera.orthographicSize, 960);
}

using LayoutTest = test::UiTest;

TEST_F(LayoutTest, ARowSharesItsSpareLengthAmongActiveChildren) {
  const kit::Nodes children{kit::Box("Fixed").Size(50, 20), kit::Box("Hidden").Size(99).Hidden(),
                            kit::Box("One").Height(40).Grow(), kit::Box("Two").Height(10).Grow(2),
                            kit::Box("Badge").Size(8).Pin(Align::TopRight)};
  kit::Row("Row", children)
      .Spacing(10)
      .Padding(5)
      .Width(380)
      .Pin(Align::BottomLeft)
      .In(canvas.Owner());
  Step();

  // Hidden and pinned children take neither length nor spacing. What is left is 380 - 10 - 50 - 20
  // = 300, shared 1 to 2. The tallest child makes the row 50 high, and the lower ones are centered
  // in it.
  EXPECT_EQ(children[0].Transform().ScreenRect(), (Rect{5, 15, 50, 20}));
  EXPECT_EQ(children[2].Transform().ScreenRect(), (Rect{65, 5, 100, 40}));
  EXPECT_EQ(children[3].Transform().ScreenRect(), (Rect{175, 20, 200, 10}));
  EXPECT_EQ(children[4].Transform().ScreenRect(), (Rect{372, 42, 8, 8}));
}

TEST_F(LayoutTest, AColumnGrowsAndShrinksWithItsText) {
  const kit::Node message = kit::Label("Message", "Short");
  const kit::Node footer = kit::Box("Footer").Height(50);
  const kit::Node dialog = kit::Column("Dialog", {message, footer}).Width(300).In(canvas.Owner());
  ui::LayOut(dialog.Object());
  const float oneLine = dialog.Transform().Height();

  auto& text = message.Find<ui::Text>();
  text.text = "A message that is long enough to need several lines";
  // Laying out the message alone has to reach the dialog around it, whose height is read next.
  ui::LayOut(message.Object());
  EXPECT_GT(dialog.Transform().Height(), oneLine + 30);
  EXPECT_LE(text.Layout().bounds.height, message.Transform().Height());
  EXPECT_EQ(footer.Transform().ScreenRect().Max().y + Theme::Gap,
            message.Transform().ScreenRect().y);

  text.text = "Short";
  Step();
  EXPECT_EQ(dialog.Transform().Size(), Vec2(300, oneLine));
}

TEST_F(LayoutTest, ALongLabelStaysInsideItsButton) {
  const kit::Node button = kit::Button("Button", "Veröffentlichung endgültig abbrechen",
                                       kit::ButtonStyle::Primary, "close");
  button.Width(300).In(canvas.Owner());
  Step();

  const auto& label = button.Find<ui::Text>();
  EXPECT_LE(label.Layout().bounds.width, label.Transform().Width() + 0.1f);
  EXPECT_LT(label.Transform().ScreenRect().Max().x, button.Transform().ScreenRect().Max().x);
  EXPECT_LT(label.Layout().fontSize, Theme::Action.size);
}

using AnimationTest = test::UiTest;

TEST_F(AnimationTest, AClipEndsOnItsLastKeysAndCallsEachEventOnce) {
  engine::Object& object = AddBox("Box", {0, 0, 10, 10});
  auto& animation = object.Add<ui::Animation>();
  int calls = 0;
  const auto count = [&] { ++calls; };
  animation.Add("Grow", {.tracks = {{ui::Animate::Scale(object), {{0, 2}, {0.5f, 4}}}},
                         .events = {{0, count}, {0.5f, count}}});
  animation.Add("Tick", {.events = {{0.1f, count}}, .loops = true});

  animation.Play();
  EXPECT_EQ(object.LocalScale().x, 2);
  Step(15);
  EXPECT_NEAR(object.LocalScale().x, 3, 1e-3);
  Step(30);
  EXPECT_EQ(object.LocalScale().x, 4);
  EXPECT_FALSE(animation.IsPlaying());
  EXPECT_EQ(calls, 2);

  animation.Play("Tick");
  // The clip lasts until its last event at 0.1 s, which is 6 frames. 33 frames make five full
  // rounds and stop halfway through the sixth, clear of rounding at the edge.
  Step(33);
  EXPECT_EQ(calls, 2 + 5);
}

}  // namespace
