/*
 * Checks where a popup goes and how large it gets, first as a plain calculation over screen sizes
 * and then by running a real popup out of its source. The second test takes its expected side from
 * that same calculation, so a wrong rule shows in the first test and a wrong animation in the
 * second.
 */
#include "app/kit/dialog_popup.h"

#include "platform/engine/screen.h"
#include "tests/app/kit/kit_fixture.h"

namespace {

using namespace kit;

TEST(PopIn, StandsInTheLowerHalfOfAPortraitScreenAndRightOfALandscapeOne) {
  const struct {
    Vec2 screen;
    float canvasScale;
    Vec2 anchor;
    float side;
  } cases[] = {
      {{1080, 1920}, 1, {0.5f, 0.25f}, 912},  // 0.475 of the height
      {{1920, 1080}, 2, {0.75f, 0.5f}, 384},  // 0.4 of the width
      {{1000, 1000}, 1, {0.5f, 0.25f}, 475}, {{540, 600}, 1, {0.5f, 0.25f}, 285},
      {{400, 1000}, 1, {0.5f, 0.25f}, 380},  // 0.95 of a narrow width
  };
  // The side is in canvas units, so pixels are divided by the scale: 1920 * 0.4 / 2 = 384. A
  // square screen counts as portrait, giving 1000 * 0.475 = 475. The 400 x 1000 screen would get
  // 475 as well, but is held to 400 * 0.95 = 380.
  for (const auto& [screen, scale, anchor, side] : cases) {
    const PopInTarget target = PopInTargetFor(screen, scale);
    EXPECT_EQ(target.anchor, anchor) << screen.x << " x " << screen.y;
    EXPECT_FLOAT_EQ(target.side, side) << screen.x << " x " << screen.y;
  }
}

class Popup : public test::KitFixture {};

TEST_F(Popup, GrowsOutOfItsSourceAndSettlesAtItsPlace) {
  auto& popup = Add<Script_DialogPopup>([] {
    const Node panel = Box("Panel", {Box("Content")}).Size(600).With<Script_DialogPopup>();
    return Box("Wrapper", {panel}).Stretch();
  });
  auto& source = Add<ui::RectTransform>([] {
    return Box("Source").Size(100).Pin(ui::Align::TopLeft, {60, -60});
  });
  popup.content = popup.Owner().FindDescendant("Content");
  popup.canvasScale = [this] { return canvas.ScaleFactor(); };
  StepFrames();
  ASSERT_FALSE(popup.Owner().IsActiveInTree()) << "It starts hidden";

  // Before any frame has run, the popup is already active, has no size and has taken over its
  // source's anchor.
  popup.PopIn(source);
  EXPECT_TRUE(popup.Owner().IsActiveInTree());
  EXPECT_EQ(popup.Transform().Size(), Vec2(0, 0));
  EXPECT_EQ(popup.Transform().AnchorMin(), ui::Align::TopLeft);
  StepFrames();
  EXPECT_TRUE(popup.isAnimating);
  EXPECT_GT(popup.Transform().Size().x, 0);

  Wait(1);
  const float side = PopInTargetFor(Vec2(engine::Screen::Size()), canvas.ScaleFactor()).side;
  EXPECT_FALSE(popup.isAnimating);
  EXPECT_NEAR(popup.Transform().Size().x, side, 0.05f);
  EXPECT_NEAR(popup.Transform().AnchorMin().y, 0.25f, 1e-3f);
  EXPECT_NEAR(popup.content->LocalScale().x, 1, 1e-3f) << "What it shows keeps its layout";
}

}  // namespace
