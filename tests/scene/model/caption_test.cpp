/*
 * Puts captions on a plain photo in a caption studio and works them as a user would, by touch,
 * typing and selection. Drag() and Tap() send touches and step frames, after which the tests read
 * the box's position, size, rotation or text. OnScreen() and Exported() give pictures of equal
 * size, so that the two ways of drawing can be compared.
 */
#include "platform/engine/input.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/pictures.h"
#include "tools/head-sheet/caption_studio.h"

namespace {

using test::IsNear;

// The middle of a screen of 540 by 960. The photo, 300 by 400, fills the width and is 720 high,
// which leaves 120 above and below.
constexpr Vec2 Middle{270, 480};

class Caption : public test::CoreFixture {
 protected:
  Caption() {
    scene.SetupFromTexture(
        std::make_shared<render::Texture>(Picture(300, 400, {90, 140, 190, 255})));
  }
  // A failure in the log fails the test even if its own checks hold.
  void TearDown() override { EXPECT_THAT(log.Failures(), testing::IsEmpty()); }

  void Drag(Vec2 from, Vec2 by) {
    input.TouchDown(0, from);
    StepFrames();
    // Without a move the touch counts as a tap. The frames stepped in between let each touch event
    // be handled by itself.
    if (by != Vec2()) input.TouchMove(0, from + by);
    StepFrames();
    input.TouchUp(0, from + by);
    StepFrames();
  }
  void Tap(Vec2 at) { Drag(at, {}); }

  /// The part of the screen that the photo covers.
  Picture OnScreen() {
    StepFrames();
    render::RenderCameras();
    return test::Crop(render::ScreenTexture()->ReadPixels(), {0, 120}, {540, 720});
  }

  Picture Exported() {
    return scene.CreateSceneTexture(HeadScene::WholeScene, 540, 720, true, true)->Pixels();
  }

  test::LogCapture log;
  CaptionStudio studio;
  // Refers into the studio, which therefore has to be declared before it.
  HeadScene& scene = studio.Scene();
  engine::Input& input = engine::Input::Current();
};

TEST_F(Caption, LooksTheSameOnScreenAndInAnExport) {
  const Picture bare = OnScreen();
  studio.AddCaption("WHEN IT WORKS first time", {0, 0.6f}, {580, 220});
  studio.AddCaption("Ещё 猫 😀", {0.1f, -0.4f}, {420, 160}).SetRotation(20);
  const Picture shown = OnScreen();
  // The photo is one flat colour, neither white nor black, so these pixels can only come from the
  // captions.
  EXPECT_GT(std::ranges::count(shown.pixels, test::White), 15'000);
  EXPECT_GT(std::ranges::count(shown.pixels, test::Black), 8'000);

  // An export prepares the captions once its cameras are already framed.
  scene.SetupCameras(540, 720, true);
  studio.ShowTextForRendering(false);
  const Picture exported = Exported();
  EXPECT_GT(test::Correlation(exported, shown), 0.97);

  studio.SetAnimCurrentTime(0, 0, false, true, true);
  EXPECT_GT(test::Psnr(Exported(), bare), 45) << "Their time has not come";

  studio.SetAnimCurrentTime(2, 0, false, true, true);
  // Once the captions are shown for the editor again, the export matches the bare photo at this
  // time too.
  studio.ShowTextForUI();
  EXPECT_GT(test::Psnr(Exported(), bare), 45);
}

TEST_F(Caption, IsMovedByADragAndTypedIntoAfterATap) {
  Script_TextBoxMover& box = studio.AddCaption("", {0, 0}, {300, 100});
  box.Select();
  Drag(Middle, {36, 72});
  // 360 pixels, half the photo's height, make one unit: 36 / 360 = 0.1 and 72 / 360 = 0.2. The x
  // axis runs against the screen's, hence the minus.
  EXPECT_THAT(box.GetPosition(), IsNear(Vec2(-0.1f, 0.2f), 1e-4f));
  EXPECT_FALSE(box.inputField->IsEditing());
  EXPECT_GT(studio.edits, 0);

  // An empty box refuses to be deselected, and a tap then opens it for typing.
  box.Deselect();
  EXPECT_TRUE(box.IsSelected()) << "It has no caption yet";
  Tap(Middle + Vec2(36, 72));
  input.Send(engine::TextTyped{"Hi"});
  StepFrames();
  EXPECT_EQ(box.GetText(), "Hi");

  studio.selections = 0;
  box.Deselect();
  EXPECT_FALSE(box.IsSelected() || box.inputField->IsEditing());
  EXPECT_EQ(studio.selections, 0);
  studio.editingText = false;
  // The drag starts on the box, but a box that is not selected stays where it is.
  Drag(Middle + Vec2(36, 72), {50, 0});
  EXPECT_THAT(box.GetPosition(), IsNear(Vec2(-0.1f, 0.2f), 1e-4f));
}

TEST_F(Caption, ShrinksRoundItsLettersWhenDeselected) {
  Script_TextBoxMover& box = studio.AddCaption("Hi", {0, 0}, {500, 100});
  const float fontSize = box.text->Layout().fontSize;
  box.Select();
  box.Deselect();
  // The box shrinks to the bounds of the letters, while the letters keep their size.
  EXPECT_EQ(box.text->Layout().fontSize, fontSize);
  EXPECT_THAT(box.GetSize(), IsNear(box.text->Layout().bounds.Size(), 1.5f));

  // A downloaded box may be absurdly wide, and too low at any width.
  box.SetSize({1e8f, 0});
  box.Select();
  box.Deselect();
  // Such a size is left alone instead of being fitted.
  EXPECT_EQ(box.GetSize(), Vec2(1e8f, 0));
}

TEST_F(Caption, FollowsItsHandleAndTwoFingers) {
  Script_TextBoxMover& box = studio.AddCaption("Hi", {0, 0}, {300, 100});
  box.Select();
  StepFrames();
  // Read anew on each call, because the handle moves with the box.
  const auto handle = [&] { return box.resizer->Transform().ScreenRect().Center(); };
  const Vec2 before = handle();
  Drag(before, {40, -30});
  EXPECT_THAT(handle(), IsNear(before + Vec2(40, -30), 0.1f));
  Drag(handle(), {-400, 400});
  // The drag would turn the box inside out; each side stops at 10.
  EXPECT_EQ(box.GetSize(), Vec2(10));

  box.SetSize({300, 100});
  // Starts the gesture from the size just set, 300 by 100.
  box.resizer->OnClickDown();
  box.ZoomDrag({-1000, -1000}, {}, -8);
  // The zoom stops at 0.12 for both sides, so the shape stays 3:1.
  EXPECT_THAT(box.GetSize(), IsNear(Vec2(36, 12), 0.01f));
  // Turns add up, and the first 8 degrees are too few to take effect. With 4 more the sum is -12,
  // which turns the box to 12; 140 the other way makes 128, so the box stands at -128, or 232.
  EXPECT_EQ(box.GetRotation(), 0);
  box.ZoomDrag({}, {}, -4);
  EXPECT_NEAR(box.GetRotation(), 12, 0.01);
  box.ZoomDrag({}, {}, 140);
  EXPECT_NEAR(box.GetRotation(), 232, 0.01);
}

TEST_F(Caption, HasABarOnTheTimelineThatGoesWithIt) {
  Script_TextBoxMover& box = studio.AddCaption("Hi", {0, 0}, {300, 100});
  // This reference turns false when the bar is destroyed, which is how its end is noticed below.
  const engine::Ref<ui::Image> bar = box.timelineHighlight;
  box.SetTextHint();
  EXPECT_FLOAT_EQ(bar->Owner().LocalPosition().x, 200);
  EXPECT_FLOAT_EQ(bar->Transform().Width(), 240);

  box.PrepForExport();
  // Destroying the box must take along the bar and the object named CaptionMesh.
  box.Box().Owner().Destroy();
  StepFrames(2);
  EXPECT_FALSE(bar);
  EXPECT_EQ(engine::Object::Find("CaptionMesh"), nullptr);
}

}  // namespace
