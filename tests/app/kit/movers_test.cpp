/*
 * Checks the shelves and panels that slide on and off the screen or scroll under a finger. Heights
 * are local positions in canvas units, with y growing upwards and 1280 for the full height. A
 * slide eases towards its target without landing exactly on it, so its end is compared with a
 * tolerance, while a move without a speed is exact at once. Several tests interrupt a departure,
 * because the deactivation due at its end must not hit a mover that has been called back.
 */
#include "app/kit/panel_mover.h"
#include "app/kit/shelf.h"
#include "app/kit/widgets.h"
#include "platform/engine/screen.h"
#include "platform/ui/events.h"
#include "tests/app/kit/kit_fixture.h"

namespace {

using namespace kit;

class Movers : public test::KitFixture {
 protected:
  Script_Shelf& AddBar() {
    return Add<Script_Shelf>([] {
      return Box("Bar").Size(300, 120).Pin(ui::Align::Center, {10, 20}).With<Script_Shelf>();
    });
  }

  /// 3000 high, with its top at the top of the screen, where its y is 1280.
  Script_Shelf& AddGallery() {
    const Node room = Box("Room").Pin(ui::Align::Bottom).In(canvas.Owner());
    const Node gallery = Box("Gallery").Size(720, 3000).Background(Theme::Clear).In(room.Object());
    auto& shelf = gallery.Pin(ui::Align::Top, {0, 1280}).Object().Add<Script_Shelf>();
    shelf.canScrollX = 0;
    shelf.canScrollY = 1;
    shelf._constrainY = true;
    StepFrames();
    return shelf;
  }

  static float Y(const engine::Component& mover) { return mover.Owner().LocalPosition().y; }
};

TEST_F(Movers, AShelfComesBackToWhereItWasBuiltAndStaysWhenCalledBackAsItLeaves) {
  Script_Shelf& bar = AddBar();
  bar.OffScreen(true);
  EXPECT_FALSE(bar.Owner().IsActiveSelf());
  // It leaves upwards by its own height, 20 + 120 = 140, and keeps its x.
  EXPECT_EQ(bar.Owner().LocalPosition(), Vec3(10, 140, 0));

  bar.OnScreen(17);
  Wait(1);
  EXPECT_FALSE(bar.IsMoving());
  EXPECT_GT(Y(bar), 20) << "It is never snapped";
  EXPECT_LE(Y(bar), 20.1f);

  bar.OffScreen(17, true);
  Wait(0.1f);
  EXPECT_TRUE(bar.Owner().IsActiveSelf());
  bar.ResetToStartPos(17);
  Wait(1);
  EXPECT_TRUE(bar.Owner().IsActiveSelf()) << "Called back, it stays";
  EXPECT_NEAR(Y(bar), 20, 0.1f);

  bar.OffScreen(17, true);
  Wait(1);
  EXPECT_FALSE(bar.Owner().IsActiveSelf());

  // The flag decides whether the shelf is active afterwards, so false brings back even one that an
  // earlier departure had switched off.
  bar.OffScreen(false);
  EXPECT_TRUE(bar.Owner().IsActiveSelf());
}

TEST_F(Movers, AShelfThatStretchesOrFitsItsContentLeavesByItsTrueSize) {
  auto& docked =
      Add<Script_Shelf>([] { return Box("Docked").Stretch().With<Script_Shelf>(Vec2(1, 0)); });
  auto& fitted = Add<Script_Shelf>(
      [] { return Row("Fitted", {Box("A").Size(50)}).Padding(5).With<Script_Shelf>(); });
  // The docked shelf leaves to the right by the canvas's width of 720. The fitted one leaves
  // upwards by 50 for its content and 5 of padding on either side, 60 in all. Neither was given a
  // size of its own.
  EXPECT_EQ(docked.GetOffscreenPos(), Vec3(720, 0, 0));
  EXPECT_EQ(fitted.GetOffscreenPos(), Vec3(0, 60, 0));
}

TEST_F(Movers, AGalleryCoastsAndStopsDeadAtItsEnds) {
  Script_Shelf& gallery = AddGallery();
  gallery.SetScrollSpeed({5, 30, 0});
  Wait(0.2f);
  const float early = Y(gallery);
  EXPECT_GT(early, 1280);

  // This fling is mostly sideways, 400 against 20, but the gallery is still coasting vertically,
  // so just the 20 is used.
  gallery.SetScrollSpeed({400, 20, 0});
  EXPECT_EQ(gallery.GetCurrentVelocity(), Vec3(0, 20, 0)) << "While fast it keeps its axis";

  gallery.SetScrollSpeed({0, 900, 0});
  Wait(1);
  // The lower end of the scroll: the gallery's top is at 3150 and it is 3000 high, so its bottom
  // edge stops 150 above the bottom of the screen.
  EXPECT_EQ(Y(gallery), 3150);
  EXPECT_EQ(gallery.GetCurrentVelocity(), Vec3(0));

  // A drag far past the other end is held at 1280, and its sideways part is dropped.
  gallery.DoMove({50, -9000});
  EXPECT_EQ(gallery.Owner().LocalPosition(), Vec3(0, 1280, 0));

  // The pointer is put over the gallery first, as the wheel acts on what lies under it.
  engine::Input::Current().MovePointer({270, 480});
  engine::Input::Current().TurnWheel({0, -1});
  StepFrames();
  EXPECT_GT(Y(gallery), 1280) << "The wheel scrolls it";
}

TEST_F(Movers, ARowHandsDragsAndVerticalFlingsToTheGalleryAroundIt) {
  Script_Shelf& gallery = AddGallery();
  auto& row = Box("Row").Size(720, 200).In(gallery.Owner()).Object().Add<Script_Shelf>();
  const Vec3 rowStart = row.GetStartPos();

  // Mostly vertical, so the gallery takes it and goes from 1280 to 1320 while the row stays in
  // place.
  row.DoMove({30, 40});
  EXPECT_EQ(Y(gallery), 1320);
  EXPECT_EQ(row.Owner().LocalPosition(), rowStart);

  row.SetScrollSpeed({10, 40, 0});
  EXPECT_EQ(row.GetCurrentVelocity(), Vec3(0));
  EXPECT_EQ(gallery.GetCurrentVelocity(), Vec3(0, 40, 0));

  // Stopping the row stops the gallery too, since the row had handed its fling on.
  row.SetSpeed({});
  EXPECT_EQ(gallery.GetCurrentVelocity(), Vec3(0));
}

TEST_F(Movers, APanelReopenedWhileItClosesStaysOpen) {
  auto& panel =
      Add<Script_UIPanelMover>([] { return Box("Panel").Stretch().With<Script_UIPanelMover>(); });
  panel.OffScreenNeg(15, true);
  Wait(0.1f);
  panel.OnScreen(15);
  Wait(1);
  EXPECT_TRUE(panel.Owner().IsActiveSelf());
  EXPECT_NEAR(Y(panel), 0, 0.1f);

  panel.OffScreenNeg(15, true);
  Wait(1);
  EXPECT_FALSE(panel.Owner().IsActiveSelf());
  EXPECT_NEAR(Y(panel), -1280, 0.1f);
}

TEST_F(Movers, APanelOnItsWayOffTakesNoMoreTouches) {
  auto& panel = Add<Script_UIPanelMover>([] {
    return Box("Panel").Stretch().Background(Theme::Surface).With<Script_UIPanelMover>(Vec2(0, -1));
  });
  const Vec2 middle = Vec2(engine::Screen::Size()) / 2.0f;
  // The hit may be a part of the panel, so anything within it counts.
  const auto takes = [&] {
    const engine::Object* hit = ui::Raycast(middle);
    return hit && hit->IsWithin(panel.Owner());
  };
  EXPECT_TRUE(takes());
  panel.OffScreen(15, true);
  StepFrames();
  // The panel is still active and has barely moved, so it would cover the middle if it had not
  // stopped taking touches.
  EXPECT_TRUE(panel.Owner().IsActiveSelf());
  EXPECT_FALSE(takes()) << "while it slides away";
  panel.OnScreen(15);
  EXPECT_TRUE(takes()) << "once it is called back";

  panel.OffScreen(15, true);
  Wait(1);
  // Here the departure has run to its end, and the panel is shown without a slide. Taking touches
  // again must not depend on one.
  panel.Owner().SetActive(true);
  panel.OnScreen();
  EXPECT_TRUE(takes()) << "once it is shown again";
}

TEST_F(Movers, AModalSheetKeepsEveryTouchFromWhatIsBeneathWhileItSlidesIn) {
  // Fills the screen, so any gap in the sheet would hit this instead of nothing.
  Add<engine::Object>([] { return Box("Beneath").Stretch().Background(Theme::Surface); });
  auto& sheet = Add<Script_UIPanelMover>(
      [] { return ModalSheet("Sheet", FloatingCard("Card", {Label("Text", "Hello")})); });
  const Vec2 size(engine::Screen::Size());
  const auto takenAt = [&](float height) {
    const engine::Object* hit = ui::Raycast({size.x / 2, height * size.y});
    return hit && hit->IsWithin(sheet.Owner());
  };
  sheet.Owner().SetActive(true);
  sheet.OffScreen();
  sheet.OnScreen(15);
  // The step is in the loop's increment, so frame 0 is checked before anything has moved, when the
  // sheet itself is still off the screen.
  for (int frame = 0; frame < 3; ++frame, StepFrames()) {
    for (const float height : {0.05f, 0.5f, 0.95f}) {
      EXPECT_TRUE(takenAt(height)) << "frame " << frame << ", " << height << " of the height";
    }
  }
  Wait(1);
  EXPECT_NEAR(Y(sheet), 0, 1);
  EXPECT_TRUE(takenAt(0.95f)) << "once it is there";

  sheet.OffScreen(15, true);
  StepFrames();
  EXPECT_FALSE(takenAt(0.95f)) << "while it slides away";
}

TEST_F(Movers, APanelThatWakesAsItIsFirstOpenedSlidesIn) {
  auto& panel = Add<Script_UIPanelMover>(
      [] { return Box("Panel").Stretch().Hidden().With<Script_UIPanelMover>(Vec2(0, 1), false); });
  // The panel is hidden and has not woken yet. Waking it on the next line must not put it back at
  // its built place, or it would appear there without sliding.
  panel.OffScreen();
  panel.Owner().SetActive(true);
  EXPECT_EQ(Y(panel), 1280);
  panel.OnScreen(15);
  Wait(1);
  EXPECT_NEAR(Y(panel), 0, 0.1f);
}

}  // namespace
