/*
 * Checks the arithmetic that frames a photo, and then the ways through the studio's screens. The
 * first tests call the framing functions with plain numbers and need no screen. The others open a
 * photo, go to the preview, enter editing and from there a tool screen, and look at what applying,
 * cancelling, discarding or saving leaves of the scene. The preview and the editing screen share
 * one UI state, so tests read the edit mode beside it. Shelves and camera move over time, so most
 * steps are followed by a wait before anything is checked.
 */
#include <cmath>

#include "core/localizer.h"
#include "platform/base/files.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "platform/render/camera.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

using studio::Framing;

// The framing's arithmetic

TEST(Framing, EasesAShareOfTheRemainingWayThatGrowsWithTheFrame) {
  // The shares are 20 times the frame's seconds, up to the whole way: 20 / 60 is a third, 20 / 30
  // two thirds, and a full second is capped at 1, so a slow frame can't overshoot.
  const struct {
    float frameSeconds, share;
  } cases[] = {{1.0f / 60, 1.0f / 3}, {1.0f / 30, 2.0f / 3}, {1.0f, 1.0f}};
  for (const auto& [frameSeconds, share] : cases) {
    SCOPED_TRACE(frameSeconds);
    // A framing is a position and a size. With a share of a third, the way from (0, 0) to (3, -3)
    // reaches (1, -1), and the size goes from 1 to 2.
    const Framing step = studio::StepFraming({{0, 0, 5}, 1}, {{3, -3, 5}, 4}, frameSeconds);
    EXPECT_NEAR(step.position.x, 3 * share, 1e-5f);
    EXPECT_NEAR(step.position.y, -3 * share, 1e-5f);
    EXPECT_NEAR(step.size, 1 + 3 * share, 1e-5f);
  }
  // Close is enough: 0.04 away still counts as moving, while 0.03 away with a size off by 0.0005
  // has arrived.
  EXPECT_FALSE(studio::HasSettled({{0.04f, 0, 0}, 1}, {{0, 0, 0}, 1}));
  EXPECT_TRUE(studio::HasSettled({{0.03f, 0, 0}, 1.0005f}, {{0, 0, 0}, 1}));
}

TEST(Framing, PinchesAndTheWheelZoomWithinTheLimits) {
  // At size 1 each pixel takes off 0.002, so 50 pixels give 0.9. The last three cases are the
  // edges: results beyond 0.05 and 4 stop there, and a distance that is not a number leaves the
  // size at 2.
  const struct {
    float size, pixels, expected;
  } cases[] = {
      {1, 50, 0.9f},    // fingers 50 pixels further apart
      {1, 10, 0.98f},   // a wheel notch away from the user
      {1, -10, 1.02f},  // and one towards
      {0.06f, 900, 0.05f}, {3.9f, -900, 4}, {2, NAN, 2},
  };
  for (const auto& [size, pixels, expected] : cases) {
    SCOPED_TRACE(pixels);
    EXPECT_NEAR(studio::PinchedSize(size, pixels, 0.05f, 4), expected, 1e-5f);
  }
}

// The aspect is height over width and the photo's half height is 1, so 0.5 gives a half width of
// 2. A camera at (5, -3) is therefore brought back to (2, -1), and its z passes through unchanged.
TEST(Framing, APanKeepsTheCameraOnThePhotoAndTheMirroredXOnScreen) {
  // A landscape photo twice as wide as high: 4 wide and 2 high in head space.
  EXPECT_EQ(studio::ClampToPhoto({5, -3, 7}, 0.5f), Vec3(2, -1, 7));
  EXPECT_EQ(studio::ClampToPhoto({-1.5f, 0.5f, 7}, 0.5f), Vec3(-1.5f, 0.5f, 7));

  // The camera half a unit to the photo's left (head-space +x) shows the photo further right.
  const studio::PhotoOnScreen photo = studio::PhotoRect({{0.5f, 0, 5}, 1}, 0.5f, 480);
  // At size 1 a unit is 480 pixels, so the photo reaches 960 to either side. The camera's half
  // unit shifts it by 240: -960 + 240 = -720 and 960 + 240 = 1200.
  EXPECT_FLOAT_EQ(photo.min.x, -720);
  EXPECT_FLOAT_EQ(photo.max.x, 1200);
  EXPECT_FLOAT_EQ(photo.min.y, -480);
  EXPECT_FLOAT_EQ(photo.max.y, 480);
}

TEST(Framing, APhotoIsFittedBetweenTwoBarsAsLittleMovedAsItCanBe) {
  // A portrait photo, half as wide as high, fills the height of a screen 960 high.
  const studio::Framing camera{{0.5f, 0, 5}, 1};
  struct Case {
    float bottom, top;
    float low, high;  // where the photo then lies
  };
  // At size 1 the photo runs from -480 to 480. Bars at -400 and 600 leave 1000 pixels, so it moves
  // up by 80 and keeps its size. Bars at -264 and 396 leave 660 for its 960, so it has to shrink
  // to fill them exactly.
  const Case cases[] = {
      {-500, 500, -480, 480},  // it fits as it is
      {-400, 600, -400, 560},  // it moves up
      {-600, 400, -560, 400},  // it moves down
      {-264, 396, -264, 396},  // it moves and shrinks
  };
  for (const auto& [bottom, top, low, high] : cases) {
    SCOPED_TRACE(bottom);
    const studio::Framing fitted = studio::FitPhotoBetween(camera, 2.0f, 480, bottom, top);
    const studio::PhotoOnScreen photo = studio::PhotoRect(fitted, 2.0f, 480);
    EXPECT_NEAR(photo.min.y, low, 0.01f);
    EXPECT_NEAR(photo.max.y, high, 0.01f);
    // The bars concern the height alone, so a camera that stands off the middle stays there.
    EXPECT_FLOAT_EQ(fitted.position.x, camera.position.x);
  }
}

TEST(Framing, RaisesAPhotoAboveABarAndKeepsItsUpperEdge) {
  // A portrait photo, 3 high for 2 wide on a 480-pixel half height, shown 720 pixels high.
  const float aspect = 1.5f;
  const Framing shown{{0, 0.2f, 5}, 1};
  const studio::PhotoOnScreen before = studio::PhotoRect(shown, aspect, 480);
  // Each floor cuts into the photo. Its lower edge must come up to the floor while the upper one
  // stays, which can only be done by making the photo smaller.
  for (const float floor : {-300.0f, 0.0f}) {
    SCOPED_TRACE(floor);
    const studio::PhotoOnScreen after =
        studio::PhotoRect(studio::RaisedAbove(shown, floor, aspect, 480), aspect, 480);
    EXPECT_NEAR(after.min.y, floor, 0.01f);
    EXPECT_NEAR(after.max.y, before.max.y, 0.01f);
    // Width over height stays 2 / 3: the photo is scaled as a whole, not squashed.
    EXPECT_NEAR((after.max.x - after.min.x) / (after.max.y - after.min.y), 1 / aspect, 1e-4f);
  }
  // A photo that already ends above the bar, or one wholly below it, stays as it is.
  for (const float floor : {before.min.y - 1, before.max.y + 1}) {
    // Compared exactly below, as the framing must come back untouched and not merely close to what
    // it was.
    const Framing same = studio::RaisedAbove(shown, floor, aspect, 480);
    EXPECT_EQ(same.position, shown.position);
    EXPECT_EQ(same.size, shown.size);
  }
}

// The screens

class StudioFlowTest : public test::ScreenFixture {
 protected:
  // Leaves the preview showing and its shelves at rest. A failed assertion here ends this helper
  // but not the test that called it.
  void Open(const Path& photo) {
    ASSERT_TRUE(screens.CreateNewSceneFromFile(photo, true));
    screens.PreviewScene(true);
    Wait(1);
    ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  }

  /// A landscape photo with no face, which opens quickly.
  void OpenLandscape() {
    // Twice as wide as high, which the test of the blinds relies on. The file lies in the test's
    // own folder.
    const Path path = folder / "landscape.png";
    ReplaceFile(path, media::EncodePng(test::Lopsided(800, 400)));
    Open(path);
  }

  HeadScene& Scene() { return *screens.GetCurrentHeadScene(); }
  render::Camera& SceneCamera() { return *Scene().GetSceneCamera(); }
  ButtonHandler& Named(std::string_view name) {
    return engine::Ref(engine::Object::Find(name))->Require<ButtonHandler>();
  }
  // Active and at rest, so a test must wait for a shelf's move to end before it asks.
  bool Shows(const Script_Shelf& shelf) {
    return shelf.Owner().IsActiveSelf() && !shelf.IsMoving();
  }

  // A member, so that the photos written for a test stay on disk while its body runs.
  test::TempFolder folder;
};

TEST_F(StudioFlowTest, EditingIsEnteredFromThePreviewAndLeftWithBack) {
  OpenLandscape();
  EXPECT_FALSE(screens.IsImageEditMode());
  EXPECT_TRUE(Shows(screens.PreviewToolBar()));
  // Entering the preview takes a snapshot of the scene, and that is what an edit is later
  // discarded to.
  EXPECT_TRUE(HeadScene::CheckUndoExists(StudioUndo::PreviewSlot));

  Tap("EditImage");
  Wait(1);
  // Unchanged from the preview; the edit mode and the shelves are what differ.
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_TRUE(screens.IsImageEditMode());
  EXPECT_TRUE(Shows(screens.EditingToolBar()));
  EXPECT_FALSE(screens.PreviewToolBar().Owner().IsActiveSelf());
  EXPECT_EQ(screens.GetStudioTitleText().text, Localizer::LocalizeString("Create"));

  Tap("BackButton");
  Wait(1);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_FALSE(screens.IsImageEditMode());
  EXPECT_TRUE(Shows(screens.PreviewToolBar()));
  EXPECT_FALSE(screens.GetDualModalDialog().IsShowing()) << "Nothing to discard";

  // The same button, pressed on the preview, goes home and lets go of the scene.
  Tap("BackButton");
  Wait(0.5f);
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_FALSE(screens.GetCurrentHeadScene());
}

TEST_F(StudioFlowTest, ThePreviewBringsBackTheWrinklesThatASmallDeviceLetGoForAPhoto) {
  // Passes the device off as one with little memory, so that the wrinkle maps are really let go.
  // The assertion below makes sure of that, or the test would prove nothing.
  host::CurrentSettings().Set("device.memory_mb", "1000");
  NewScene::FreeMemoryForPhoto();
  ASSERT_FALSE(headset.WrinkleMapsAreLoaded());
  OpenLandscape();
  EXPECT_TRUE(headset.WrinkleMapsAreLoaded());
}

TEST_F(StudioFlowTest, AWaitingRemixNeitherOverwritesThePreviewsSnapshotNorOffersApply) {
  OpenLandscape();
  const float saved = Scene().GetAnimationLoopLength();
  // The order matters: the snapshot was taken by the opening, and the length changes after the
  // remix is set waiting. Passing through another state and back to the preview would then be the
  // moment to overwrite the slot.
  screens.SetMashupPending(true);
  Scene().SetAnimationLoopLength(saved + 3);
  screens.SetUIState(UIStates::EditText);
  screens.PreviewScene(true);
  screens.SetSceneDirty();
  Wait(1);
  EXPECT_FALSE(screens.GetApplyButton().Owner().IsActiveSelf());
  // Loading the slot is how the test sees what is in it: the old length, not the one that is 3
  // longer.
  screens.LoadUndo(StudioUndo::PreviewSlot);
  EXPECT_FLOAT_EQ(Scene().GetAnimationLoopLength(), saved) << "Slot 0 kept the scene as it was";

  // Without a remix, an edit on the editing screen offers to keep it.
  screens.SetMashupPending(false);
  Tap("EditImage");
  Wait(1);
  // The same call as before, now with no remix waiting and on the editing screen, where saving is
  // offered in place of applying.
  screens.SetSceneDirty();
  Wait(1);
  EXPECT_TRUE(screens.SaveButton().Owner().IsActiveSelf()) << "Editing offers to save";
  EXPECT_FALSE(screens.GetApplyButton().Owner().IsActiveSelf());
}

TEST_F(StudioFlowTest, APressOnTheTimelineOfTheEditingScreenHoldsTheLoopStill) {
  OpenLandscape();
  Tap("EditImage");
  Wait(1);
  ASSERT_TRUE(screens.Clock().previewing);
  // A quarter of the way across the screen must mean a quarter of the way through the loop. The
  // release that follows does not start the clock again.
  screens.GetLoopDetente()->OnPointerDown({.position = {engine::Screen::Width() / 4.0f, 40}});
  screens.GetLoopDetente()->OnPointerUp({});
  EXPECT_FALSE(screens.Clock().previewing);
  EXPECT_NEAR(screens.Clock().time, screens.Clock().loopLength / 4, 0.05f)
      << "It scrubs to the press";
}

TEST_F(StudioFlowTest, LeavingForTheGalleriesFromEditingPassesThroughThePreview) {
  OpenLandscape();
  Tap("EditImage");
  Wait(1);
  screens.LeaveStudio(nullptr, true);
  // Editing is left at once, within the call; getting home takes the wait that follows.
  EXPECT_FALSE(screens.IsImageEditMode());
  Wait(0.5f);
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_FALSE(screens.GetCurrentHeadScene());
  EXPECT_FALSE(screens.GetBlinds()[0]->IsActiveSelf()) << "The top blind";
}

TEST_F(StudioFlowTest, APhotoPanelOpenedWhileEditingGoesWhenBackLeavesForThePreview) {
  OpenLandscape();
  Tap("EditImage");
  Wait(1);
  Tap("SwapImage");
  Wait(0.5f);
  // Without the panel open, the last check would pass for nothing.
  ASSERT_TRUE(screens.IsImportPanelShown());
  // The back button lies clear of the panel. Left open, the panel's choices would act on the
  // preview as if they had been asked for there.
  Tap("BackButton");
  Wait(1);
  ASSERT_FALSE(screens.IsImageEditMode());
  EXPECT_FALSE(screens.IsImportPanelShown());
}

TEST_F(StudioFlowTest, UnsavedChangesAreDroppedOnlyWhenTheUserSaysDiscard) {
  OpenLandscape();
  const float saved = Scene().GetAnimationLoopLength();
  Tap("EditImage");
  Wait(1);
  // Set straight on the scene, past the screens, so the test also marks the scene as modified and
  // unsaved to give the dialog its reason.
  Scene().SetAnimationLoopLength(saved + 2);
  Scene().SetModified();
  screens.MarkUnsaved();

  // Back, as Escape gives it, leaves the editing screen before it asks: "stay" goes back to it.
  for (const bool byBack : {false, true}) {
    SCOPED_TRACE(byBack ? "back" : "cancel");
    if (byBack) {
      Tap("BackButton");
    } else {
      screens.Cancel(&Named("BackButton"));
    }
    ASSERT_TRUE(screens.GetDualModalDialog().IsShowing());
    EXPECT_EQ(screens.GetDualModalDialog().dialogText->text,
              Localizer::LocalizeString("DialogStayOrDiscard"));
    // Declining means staying. The change of 2 must outlive both rounds, and the shelf, the title
    // and the save button must be those of editing again.
    screens.GetDualModalDialog().Decline();
    Wait(0.5f);
    EXPECT_TRUE(screens.IsImageEditMode()) << "Stay";
    EXPECT_TRUE(Shows(screens.EditingToolBar()));
    EXPECT_TRUE(screens.SaveButton().Owner().IsActiveSelf());
    EXPECT_FALSE(screens.PreviewToolBar().Owner().IsActiveSelf());
    EXPECT_EQ(screens.GetStudioTitleText().text, Localizer::LocalizeString("Create"));
    EXPECT_FLOAT_EQ(Scene().GetAnimationLoopLength(), saved + 2);
  }

  screens.Cancel(&Named("BackButton"));
  // Confirming discards: the length returns to the one that the scene had before editing.
  screens.GetDualModalDialog().Confirm();
  Wait(0.5f);
  EXPECT_FALSE(screens.IsImageEditMode()) << "Discard";
  EXPECT_FLOAT_EQ(Scene().GetAnimationLoopLength(), saved);
  EXPECT_FALSE(screens.NeedsSave());
}

TEST_F(StudioFlowTest, ApplyAndCancelGoByTheScreen) {
  OpenLandscape();
  Tap("EditImage");
  Wait(1);
  screens.Apply(nullptr);
  screens.Cancel(nullptr);
  EXPECT_TRUE(screens.IsImageEditMode()) << "Without a button nothing happens";
  EXPECT_FALSE(screens.NeedsSave());

  // Apply and Cancel take the button that was pressed. It is fetched from its object and handed
  // over, so it need not be on the screen.
  screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
  Wait(0.5f);
  EXPECT_FALSE(screens.IsImageEditMode()) << "Apply on the editing screen goes to the preview";
  // Applying counts as a change to keep, although nothing on the scene was altered here.
  EXPECT_TRUE(screens.NeedsSave());

  // Placing a head by hand pauses the clock and may turn the camera; Cancel undoes both.
  Tap("EditImage");
  Wait(1);
  ASSERT_TRUE(screens.Clock().previewing);
  // Stands in for what placing a head does: the clock is paused and the camera gets half a radian
  // of turn on top of its resting rotation.
  screens.SetTimelinePause();
  screens.SetUIState(UIStates::FindHead);
  SceneCamera().Owner().SetRotation(glm::angleAxis(0.5f, Vec3(0, 0, 1)) *
                                    screens.GetHeadSceneCameraRotation());
  screens.Cancel(&screens.GetCancelButton().Owner().Require<ButtonHandler>());
  Wait(0.5f);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_TRUE(screens.IsImageEditMode());
  EXPECT_TRUE(screens.Clock().previewing) << "The clock plays again";
  const Quat rotation = SceneCamera().Owner().Rotation();
  // A quaternion and its negative are the same rotation, so the sign of the product is dropped.
  // Left turned by half a radian, the camera would give cos(0.25), about 0.97, and fail.
  EXPECT_NEAR(std::abs(glm::dot(rotation, screens.GetHeadSceneCameraRotation())), 1, 1e-4f);
}

TEST_F(StudioFlowTest, ThePoseScreenKeepsItsWorkOnApplyAndDropsItOnCancel) {
  Open(test::Portraits()[0]);
  ASSERT_EQ(Scene().GetCharCount(), 1);
  const float before = Scene().GetAnimationLoopLength();
  // Cancel goes first, since it must put the old length back, and the round with Apply then starts
  // from the same value.
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "apply" : "cancel");
    Tap("EditImage");
    Wait(1);
    screens.GoPose(0);
    ASSERT_EQ(screens.GetUIState(), UIStates::Pose);
    // Changed after the pose screen has opened, so it belongs to the work that Cancel drops.
    Scene().SetAnimationLoopLength(before + 1);

    if (apply) {
      screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
    } else {
      screens.Cancel(&screens.GetCancelButton().Owner().Require<ButtonHandler>());
    }
    Wait(1);
    EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
    EXPECT_TRUE(screens.IsImageEditMode());
    EXPECT_FALSE(screens.IsTimedOut()) << "Input is free again";
    EXPECT_FLOAT_EQ(Scene().GetAnimationLoopLength(), apply ? before + 1 : before);
    // Back to the preview, because each round enters editing from there.
    screens.PreviewScene(true);
    Wait(1);
  }
}

TEST_F(StudioFlowTest, DiscardBringsBackTheSceneOfTheStartOfEditingAfterAnyToolScreen) {
  Open(test::Portraits()[0]);
  ASSERT_EQ(Scene().GetCharCount(), 1);
  const float before = Scene().GetAnimationLoopLength();
  Tap("EditImage");
  Wait(1);
  // A pose that is kept, then one that is given up, on the same editing screen.
  screens.GoPose(0);
  // With a length of L at the start, the first pose leaves L + 1. The second makes it L + 2 and is
  // cancelled, which must give L + 1 and not L. Discarding all of the editing then goes past the
  // applied pose, back to L.
  Scene().SetAnimationLoopLength(before + 1);
  screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
  Wait(1);
  screens.GoPose(0);
  Scene().SetAnimationLoopLength(before + 2);
  screens.Cancel(&screens.GetCancelButton().Owner().Require<ButtonHandler>());
  Wait(1);
  ASSERT_TRUE(screens.IsImageEditMode());
  ASSERT_FLOAT_EQ(Scene().GetAnimationLoopLength(), before + 1);

  Tap("BackButton");
  ASSERT_TRUE(screens.GetDualModalDialog().IsShowing());
  screens.GetDualModalDialog().Confirm();
  Wait(0.5f);
  EXPECT_FALSE(screens.IsImageEditMode());
  EXPECT_FLOAT_EQ(Scene().GetAnimationLoopLength(), before) << "Nothing of either pose stays";
}

TEST_F(StudioFlowTest, BackAfterASaveShowsTheSceneAsItWasSaved) {
  Open(test::Portraits()[0]);
  // Looks the head up on each call, so it reads whatever the scene holds at that moment and keeps
  // no reference across the save and the way back.
  const auto moved = [&] { return Scene().GetChar(0).GetControlTracks().front().animTrack[10]; };
  const Vec2 before = moved();
  Tap("EditImage");
  Wait(1);
  screens.GoTextMode();
  StepFrames();
  screens.GetCaptionBoxes().front()->SetText("new caption");
  screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
  Wait(1);
  screens.GoPose(0);
  // Written into the track directly, so the head has to be told that it was modified.
  Scene().GetChar(0).GetControlTracks().front().animTrack[10] = before + Vec2(0.5f);
  Scene().GetChar(0).SetModified();
  screens.Apply(&screens.GetApplyButton().Owner().Require<ButtonHandler>());
  Wait(1);
  // Both kinds of edit, a caption and a pose, were applied before this, so the save has to take
  // them in together.
  screens.OpenSaveDialog();
  screens.SetSavePrivate();
  screens.ConfirmSave();
  Wait(1);

  // The first closes what the save offers next, the second leaves editing.
  for (int press = 0; press < 2; ++press) {
    engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape});
    Wait(1);
  }
  ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_FALSE(screens.IsImageEditMode());
  EXPECT_FALSE(screens.GetDualModalDialog().IsShowing()) << "Nothing was left unsaved";
  // Coming back to the snapshot from before editing would give the old sample, and with it the old
  // caption.
  EXPECT_EQ(moved(), before + Vec2(0.5f));
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
  EXPECT_EQ(screens.GetCaptionBoxes().front()->GetText(), "new caption");
}

TEST_F(StudioFlowTest, TheWheelZoomsTwoFingersPinchAndTheBlindsFollowThePhoto) {
  OpenLandscape();
  // Both are read before any zoom, and everything below is measured against them.
  const float first = SceneCamera().orthographicSize;
  const Vec2 center = CenterOf("StudioImage");

  // A landscape photo fills the screen's width: only the top and bottom blinds show.
  const auto [top, bottom, left, right] = screens.GetBlinds();
  EXPECT_TRUE(top->IsActiveSelf());
  EXPECT_TRUE(bottom->IsActiveSelf());
  EXPECT_FALSE(left->IsActiveSelf());
  EXPECT_FALSE(right->IsActiveSelf());
  // The top blind begins where the photo ends, so its lower edge shows where the photo's upper
  // edge is.
  const Vec2 topOfPhoto = ui::RectTransform::Of(*top).ScreenRect().Min();
  EXPECT_NEAR(topOfPhoto.y - center.y, center.x * 0.5f, 2) << "Half the width, as it is 2:1";

  engine::Input::Current().MovePointer(center);
  // One notch counts as 10 pixels of pinching, which by the framing's arithmetic takes 2 percent
  // off the size.
  engine::Input::Current().TurnWheel({0, 1});
  StepFrames(2);
  EXPECT_NEAR(SceneCamera().orthographicSize, first * 0.98f, 1e-4f);

  engine::Input& input = engine::Input::Current();
  input.TouchDown(0, center - Vec2(50, 0));
  input.TouchDown(1, center + Vec2(50, 0));
  StepFrames();
  // Each finger moves out by 10 pixels a step, so their distance grows by 20, from 100 to 500 in
  // the end. At 4 percent a step the size could fall to 0.96 to the power of 20, about 0.44; the
  // check asks just for less than 0.75.
  for (int step = 1; step <= 20; ++step) {
    input.TouchMove(0, center - Vec2(50 + 10 * step, 0));
    input.TouchMove(1, center + Vec2(50 + 10 * step, 0));
    StepFrames();
  }
  // Lifted where the last step left them, 50 + 10 * 20 = 250 from the centre, so that lifting adds
  // no movement.
  input.TouchUp(0, center - Vec2(250, 0));
  input.TouchUp(1, center + Vec2(250, 0));
  StepFrames(2);
  EXPECT_LT(SceneCamera().orthographicSize, first * 0.98f * 0.75f) << "Spread fingers zoom in";
  EXPECT_GT(ui::RectTransform::Of(*top).ScreenRect().Min().y, topOfPhoto.y + 40)
      << "The photo has grown, and the blind has made way";

  // Four times as large as at first, the photo leaves no gap on any side for a blind to cover.
  screens.ZoomStudioImage(screens.GetCameraInitialPos(), first / 4);
  for (const engine::Object* blind : screens.GetBlinds()) {
    EXPECT_FALSE(blind->IsActiveSelf()) << "The photo fills the screen";
  }
}

TEST_F(StudioFlowTest, ATapOnThePreviewShowsThePhotoAloneAndTheNextBringsTheShelvesBack) {
  OpenLandscape();
  const Vec2 center = CenterOf("StudioImage");
  Press(center);
  // Far enough to make the press a drag, which must leave the shelves where they are.
  MoveBy({120, 0});
  Release();
  Wait(0.5f);
  EXPECT_TRUE(Shows(screens.PreviewToolBar())) << "A drag is no tap";

  Tap("StudioImage");
  Wait(0.5f);
  EXPECT_TRUE(screens.IsFullscreen());
  EXPECT_FALSE(screens.PreviewToolBar().Owner().IsActiveSelf());
  // Fatal, as the next line looks into the image.
  ASSERT_TRUE(screens.Clock().blackBarImage);
  EXPECT_FALSE(screens.Clock().blackBarImage->IsEnabled()) << "The timeline hides too";

  Tap("StudioImage");
  Wait(1);
  EXPECT_FALSE(screens.IsFullscreen());
  EXPECT_TRUE(Shows(screens.PreviewToolBar()));
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);

  // Neither the editing screen nor a waiting mashup is left for the photo alone.
  Tap("EditImage");
  Wait(1);
  Tap("StudioImage");
  Wait(0.5f);
  EXPECT_FALSE(screens.IsFullscreen());
  EXPECT_TRUE(Shows(screens.EditingToolBar()));
  // Back on the preview, so that the waiting mashup is now the one reason for the tap to do
  // nothing.
  screens.LeaveEditMode();
  screens.SetMashupPending(true);
  Tap("StudioImage");
  EXPECT_FALSE(screens.IsFullscreen());
}

TEST_F(StudioFlowTest, ReCentringGoesWhereTheScreenWantsIt) {
  const Path path = folder / "tall.png";
  ReplaceFile(path, media::EncodePng(test::Lopsided(400, 800)));
  Open(path);
  const Vec3 first = screens.GetCameraInitialPos();
  const float size = screens.GetCameraInitialOrthoSize();
  // With the keyboard up, the camera goes 0.4 down and sees 1.2 times as much, so the photo
  // appears higher and smaller, away from the keyboard.
  const struct {
    const char* name;
    UIStates state;
    bool keyboard;
    Vec3 position;
    float size;
  } cases[] = {
      {"plain", UIStates::PresentHeads, false, first, size},
      {"keyboard", UIStates::EditText, true, first + Vec3(0, -0.4f, 0), size * 1.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screens.SetUIState(c.state);
    screens.ReCenterStudioImage(c.keyboard);
    // The goal is set at once and the camera follows over the next frames, so each case checks the
    // goal without waiting for the move.
    EXPECT_TRUE(screens.IsCameraAnimating());
    EXPECT_NEAR(glm::distance(screens.Target().position, c.position), 0, 1e-5f);
    EXPECT_NEAR(screens.Target().size, c.size, 1e-5f);
  }
  Wait(1);
  // A move still under way would carry the camera off from the framing that is set next.
  ASSERT_FALSE(screens.IsCameraAnimating()) << "The move has ended by itself";
  screens.ZoomStudioImage(first, size / 2);
  screens.SetUIState(UIStates::Pose);
  // On the pose screen this must be ignored: the size stays at half, where the zoom put it, even
  // after a second.
  screens.ReCenterStudioImage(false);
  Wait(1);
  EXPECT_NEAR(SceneCamera().orthographicSize, size / 2, 1e-5f) << "The pose keeps its framing";
}

TEST_F(StudioFlowTest, ThePhotosEdgeIsStraightWhereItFallsOnTheMiddleOfAPixelRow) {
  Open(test::Portraits()[0]);
  ASSERT_EQ(Scene().GetCharCount(), 1) << "The head's surround reaches the photo's top";
  // The photo's top edge, y = 1, through the middle of the eleventh row from the top.
  const float halfHeight = static_cast<float>(engine::Screen::Height()) / 2;
  const Vec3 place{0, 0, screens.GetCameraInitialPos().z};
  // The edge must lie half the height less 10.5 pixels above the middle, and it lies there when
  // the size is the quotient of the two. On a screen 960 high that is 480 / 469.5, about 1.022.
  screens.ZoomStudioImage(place, halfHeight / (halfHeight - 10.5f));
  StepFrames();
  // Shelves and blinds would cover the photo's edge, so they go before the picture is taken.
  screens.ShelvesOff();
  screens.HideBlinds();
  render::RenderCameras();
  const Picture screen = render::ScreenTexture()->ReadPixels();
  // Rows count from the bottom: of 960, the eleventh from the top is 949. The row for the outside
  // is 952, well past the edge, and the one for the inside is 948, just below it.
  const int edge = screen.height - 11, outside = edge + 3, inside = edge - 1;

  // Where the photo differs from what lies beyond it, the edge row is one or the other throughout.
  int telling = 0, likeOutside = 0;
  for (int x = 0; x < screen.width; ++x) {
    // Where both sides have the same colour, a pixel of the edge row can't tell which one it
    // belongs to, so the column is left out.
    if (screen.At(x, inside) == screen.At(x, outside)) continue;
    ++telling;
    likeOutside += screen.At(x, edge) == screen.At(x, outside) ? 1 : 0;
  }
  // Enough columns must have a say, or the check below could pass on a handful of them, or on
  // none.
  ASSERT_GT(telling, screen.width / 2);
  EXPECT_TRUE(likeOutside == 0 || likeOutside == telling) << likeOutside << " of " << telling;
}

TEST_F(StudioFlowTest, TheMouthLightDragNeedsAHead) {
  OpenLandscape();
  // The photo has no face and so no head is current, which is the case that the two handlers must
  // bear.
  ASSERT_FALSE(screens.GetCurrentChar());
  EXPECT_NO_THROW(screens.OnDragMouthLight({.delta = {30, 40}}));
  EXPECT_NO_THROW(screens.EndDragMouthLight());
}

}  // namespace
