/*
 * Drives the photo screen from the tap that opens it to the head scene made from a photo, and
 * checks UI state, dialogs, preview and scene on the way. The fixture supplies the running screens
 * and a log. Each screen test chooses its camera before OpenCamera, either by a host setting or by
 * replacing findCameras, because opening the screen is what looks for one. Time passes by Wait, so
 * results are read after it. The last two tests need no screen and check the arithmetic for camera
 * sizes and for cutting a photo.
 */
#include "platform/engine/screen.h"
#include "platform/host/settings.h"
#include "studio/studio_camera.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"

namespace {

using testing::IsEmpty;

class CameraScreen : public test::ScreenFixture {
 protected:
  // Goes through the same buttons as a user and gives the screen half a second to settle. It
  // checks nothing itself, because the outcome depends on the camera: with none the app ends up
  // back at Home, otherwise on the photo screen.
  void OpenCamera() {
    Tap("AddButton");
    Tap("Photo");
    Wait(0.5f);
  }
};

TEST_F(CameraScreen, WithoutACameraTheUserIsToldAndGoesHome) {
  host::CurrentSettings().Set("video.camera", "none");
  OpenCamera();
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  ASSERT_TRUE(screens.GetSingleModalDialog().IsShowing());
  EXPECT_EQ(screens.GetSingleModalDialog().dialogText->text,
            "No camera was found. Connect one and try again.");
  // The wait dialog has to be gone as well, and the next check makes sure that it was not a
  // timeout that ended the wait.
  EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());
  EXPECT_FALSE(screens.IsTimedOut());
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(CameraScreen, TheShutterMakesASceneOfWhatTheCameraSees) {
  // The setting takes the path of a picture, which then plays the part of what the camera sees.
  host::CurrentSettings().Set("video.camera", test::Portraits()[0].string());
  // A device that shows the live face check.
  host::CurrentSettings().Set("device.memory_mb", "8000");
  host::CurrentSettings().Set("device.cores", "8");
  host::CurrentSettings().Set("device.clock_mhz", "3000");
  OpenCamera();
  ASSERT_EQ(screens.GetUIState(), UIStates::Photo);
  ASSERT_TRUE(screens.GetPhotoQuad()->Initialized);
  EXPECT_EQ(screens.GetPhotoQuad()->GetPreviewTexture()->Pixels().Size(), IVec2(512, 600));
  EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());
  // Counts afresh at each call, so the same check serves before the shutter, with the landmarks
  // shown, and after it, with none left.
  const auto handlesShown = [&] { return screens.CountShownLandmarkHandles(); };
  EXPECT_GT(handlesShown(), 60) << "The landmarks of the face in the preview";
  ASSERT_TRUE(screens.GetFacetrackPreview()) << "The live head over the face";
  EXPECT_EQ(screens.GetFacetrackPreview()->GetCharCount(), 1);
  // A main camera that cleared its target would wipe out the live head drawn before it.
  EXPECT_EQ(screens.GetMainCamera().clear, render::Clear::Nothing) << "It shows under the screen";
  EXPECT_FALSE(screens.IsHeadTemplateShown()) << "The face takes the outline's place";

  Tap("Shutter");
  Wait(1);
  // An assertion, since the lines below dereference the current head scene.
  ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(screens.GetCurrentHeadScene()->GetCharCount(), 1);
  EXPECT_EQ(screens.GetAcquireMode(), AcquireMode::camera);
  EXPECT_FALSE(screens.GetPhotoQuad()->Initialized) << "The camera stops";
  EXPECT_FALSE(screens.GetFacetrackPreview());
  EXPECT_EQ(handlesShown(), 0);
  EXPECT_FALSE(screens.GetCapturedPhoto());
  EXPECT_FALSE(screens.IsTimedOut());
  EXPECT_FALSE(screens.IsBlackedOut());
  EXPECT_THAT(log.Failures(), IsEmpty());

  // The blinds, the face buttons and the captions go by the framing of this photo.
  const HeadScene& scene = *screens.GetCurrentHeadScene();
  const Vec2 photo = scene.GetTextureSize();
  EXPECT_FLOAT_EQ(screens.GetPhotoHeightOverWidth(), photo.y / photo.x);
  // With a square photo the comparison above could not tell a ratio taken from the photo from one
  // that was simply 1.
  EXPECT_NE(screens.GetPhotoHeightOverWidth(), 1);
  EXPECT_FLOAT_EQ(screens.GetCameraInitialOrthoSize(), scene.GetSceneCamera()->orthographicSize);
  EXPECT_FLOAT_EQ(screens.GetCameraInitialPos().z, scene.GetSceneCamera()->Owner().Position().z);
}

TEST_F(CameraScreen, WithOneCameraItsFlipButtonStaysAwayAndAFlipByNameKeepsThePreview) {
  host::CurrentSettings().Set("video.camera", test::Portraits()[0].string());
  host::CurrentSettings().Set("device.memory_mb", "8000");
  OpenCamera();
  ASSERT_EQ(screens.GetUIState(), UIStates::Photo);
  EXPECT_FALSE(screens.GetFlipCameraButton().Owner().IsActiveInTree());
  // The flip button is inactive here, so the search covers inactive objects too. Its handler is
  // then clicked directly instead of being tapped on screen.
  const auto all = engine::FindAll<ButtonHandler>(engine::Among::All);
  // One star is for the iterator and one for the reference it yields, so a handler named
  // FlipCamera has to exist.
  screens.ClickUp(**std::ranges::find(all, "FlipCamera", &ButtonHandler::Name));
  Wait(1);
  EXPECT_EQ(screens.GetUIState(), UIStates::Photo);
  EXPECT_TRUE(screens.GetPhotoQuad()->Initialized);
  EXPECT_FALSE(screens.GetFlipCameraButton().Owner().IsActiveInTree());
  EXPECT_GT(screens.CountShownLandmarkHandles(), 60) << "The face is found again";
  EXPECT_THAT(log.Failures(), IsEmpty());
}

/// A camera that shows the portrait and whose stills always fail.
class JammedCamera final : public media::Camera {
 public:
  bool IsFrontFacing() const override { return true; }
  // The requests below are ignored, so the reported size is the portrait's own, whatever the
  // screen asks for.
  IVec2 PhotoResolution() const override { return _picture.Size(); }
  void RequestPhotoResolution(IVec2) override {}
  void RequestPreviewResolution(IVec2) override {}
  void Start() override { _running = true; }
  void Stop() override { _running = false; }
  bool IsRunning() const override { return _running; }
  // A stopped camera gives an empty picture, so a preview that still shows something proves that
  // the camera runs.
  Picture Preview() override { return _running ? _picture : Picture(); }
  // Throws instead of returning an empty picture, which sends the screen down its path for a
  // failed capture.
  Picture Capture() override { throw std::runtime_error("The shutter is jammed"); }

 private:
  Picture _picture = test::LoadPortrait(0);
  bool _running = false;
};

TEST_F(CameraScreen, AfterAFailedPhotoTheShutterAndTheFlipButtonComeBack) {
  // Two cameras are offered because the flip button stays hidden with a single one. A new list is
  // built at each call, as the caller takes ownership of the cameras.
  screens.GetPhotoQuad()->findCameras = [] {
    std::vector<media::CameraPtr> cameras;
    for (int i = 0; i < 2; ++i) cameras.push_back(std::make_unique<JammedCamera>());
    return cameras;
  };
  OpenCamera();
  ASSERT_EQ(screens.GetUIState(), UIStates::Photo);
  ASSERT_TRUE(screens.GetFlipCameraButton().Owner().IsActiveInTree());

  Tap("Shutter");
  Wait(1);
  EXPECT_EQ(screens.GetUIState(), UIStates::Photo);
  EXPECT_TRUE(screens.GetPhotoQuad()->Initialized) << "The camera goes on";
  EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());
  for (Script_Shelf* shelf : {&screens.GetShutterButton(), &screens.GetFlipCameraButton()}) {
    EXPECT_TRUE(shelf->Owner().IsActiveInTree()) << shelf->Owner().Name();
    // Being active is not enough: a shelf that had slid away and stayed there would be active too,
    // so its distance from its start position is checked.
    EXPECT_LT(glm::distance(shelf->Owner().LocalPosition(), shelf->GetStartPos()), 1)
        << shelf->Owner().Name() << " is on screen";
  }
}

TEST_F(CameraScreen, ApplyMakesASceneOfTheHeldPhotoAndWithoutOneOnlyTakesTheDialogDown) {
  host::CurrentSettings().Set("video.camera", test::Portraits()[0].string());
  OpenCamera();
  ASSERT_EQ(screens.GetUIState(), UIStates::Photo);
  ButtonHandler& apply = screens.GetApplyButton().Owner().Require<ButtonHandler>();
  // Nothing is held yet, so this Apply must leave the photo screen as it is.
  screens.Apply(&apply);
  Wait(0.2f);
  EXPECT_EQ(screens.GetUIState(), UIStates::Photo);
  EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());

  // The portrait in the middle of a picture much taller than the screen.
  const Picture portrait = test::LoadPortrait(0);
  // Three portraits high and grey. With a portrait of 600 rows the picture has 1800, and the
  // portrait fills rows 600 to 1199, so cutting equal bands off the top and bottom leaves the face
  // in.
  Picture tall(portrait.width, 3 * portrait.height, {90, 90, 90, 255});
  for (int y = 0; y < portrait.height; ++y) {
    std::ranges::copy(portrait.Row(y), tall.Row(portrait.height + y).begin());
  }
  // Stands in for the shutter. The picture is moved into the texture, so it must not be read
  // afterwards.
  screens.HoldCapturedPhoto(std::make_shared<render::Texture>(std::move(tall)));
  screens.Apply(&apply);
  Wait(1);
  ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  HeadScene& scene = *screens.GetCurrentHeadScene();
  EXPECT_EQ(scene.GetCharCount(), 1);
  const IVec2 screen = engine::Screen::Size();
  EXPECT_NEAR(scene.GetImageAspect(), float(screen.x) / screen.y, 0.01f) << "Cut to the screen";
  EXPECT_FALSE(screens.GetCapturedPhoto());
  EXPECT_TRUE(screens.ImagesNeedCleanup());
  EXPECT_TRUE(std::filesystem::exists(scene.GetScenePath())) << "Saved on the device";
  EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());
  EXPECT_FALSE(screens.IsTimedOut());
  EXPECT_FALSE(screens.IsBlackedOut());
  EXPECT_THAT(log.Failures(), IsEmpty());
}

// The preview keeps the photo's proportions and grows or shrinks until it meets its limit: 1280 x
// 720 within 560 gives 560 x 315. The scale is photo pixels per preview pixel, the smallest that
// the camera and the photo limit allow. For 4000 x 3000 with a 480 x 360 preview the camera would
// allow 8.33 and the limit's width 1920 / 480 = 4, but its height allows just 1080 / 360 = 3.
TEST(CameraResolutions, ThePreviewFillsItsLimitAndThePhotoScaleKeepsToTheCamerasAndItsOwn) {
  struct Case {
    IVec2 photo, previewLimit, photoLimit, preview;
    float scale;
  };
  for (const Case& c : std::vector<Case>{
           {{1280, 720}, {560, 560}, {2048, 2048}, {560, 315}, 1280 / 560.0f},
           {{512, 600}, {560, 560}, {2048, 2048}, {478, 560}, 512 / 478.0f},
           {{4000, 3000}, {480, 480}, {1920, 1080}, {480, 360}, 1080 / 360.0f},
           // Halves go to even.
           {{1000, 500}, {361, 361}, {1280, 960}, {361, 180}, 1000 / 361.0f},
           // A camera that says nothing yet is taken as a single pixel.
           {{0, 0}, {420, 420}, {1280, 960}, {420, 420}, 1 / 420.0f},
       }) {
    const auto chosen =
        Script_PhotoQuad::ChooseCameraResolutions(c.photo, c.previewLimit, c.photoLimit);
    EXPECT_EQ(chosen.preview, c.preview) << c.photo.x << " x " << c.photo.y;
    EXPECT_FLOAT_EQ(chosen.photoScale, c.scale) << c.photo.x << " x " << c.photo.y;
  }
}

TEST(FixPhotoOrientation, CutsEqualBandsToTheScreensAspect) {
  const Picture tall = test::Lopsided(1920, 1080);
  EXPECT_EQ(StudioCamera::FixPhotoOrientation(tall, {1080, 2340}).Size(), IVec2(1920, 1080))
      << "Narrower than the screen: kept whole";
  // A 4:1 screen leaves 400 / 4 = 100 of the 300 rows. The other 200 go in equal bands of 100, so
  // row 0 of the result is row 100 of the photo and row 99 is row 199.
  const Picture photo = test::Lopsided(400, 300);
  const Picture kept = StudioCamera::FixPhotoOrientation(photo, {400, 100});
  ASSERT_EQ(kept.Size(), IVec2(400, 100));
  EXPECT_EQ(kept.Row(0)[0], photo.Row(100)[0]);
  EXPECT_EQ(kept.Row(99)[399], photo.Row(199)[399]);
}

}  // namespace
