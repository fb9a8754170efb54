/*
 * Runs the real screens through placing a head on a photo by hand. A test opens a photo, calls
 * CreateHead to show the outline, moves the scene camera so that the photo lies under it, and
 * presses a button. The scene is then asked which face and head came of it. Photo landmarks and
 * outline points are both turned into pixels from the middle of the screen, which lets one be
 * compared with the other.
 */
#include "head/head_set.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"

namespace {

using testing::IsEmpty;

class HeadPlacing : public test::ScreenFixture {
 protected:
  void Open(const Path& photo) {
    // A failed ASSERT leaves only this helper and not the calling test, which would then go on
    // without a scene.
    ASSERT_TRUE(screens.CreateNewSceneFromFile(photo, true));
    screens.ShelvesOff();
    screens.HideAllTitlesAndGalleries();
    screens.SetUIState(UIStates::PresentHeads);
    screens.EnterEditMode();
    Wait(0.5f);
  }

  // Valid only after Open has made a scene, because the pointer is followed unchecked.
  HeadScene& Scene() { return *screens.GetCurrentHeadScene(); }
  render::Camera& Camera() { return *Scene().GetSceneCamera(); }

  /// How the scene camera shows the photo.
  struct View {
    Vec3 position;
    Quat rotation;
    // Half the height that the camera shows, in world units.
    float size;
  };
  View CameraView() {
    return {Camera().Owner().Position(), Camera().Owner().Rotation(), Camera().orthographicSize};
  }

  /// Pixels from the screen's middle, as the camera shows it now or showed it before.
  Vec2 OnScreen(Vec2 landmark) { return OnScreen(landmark, CameraView()); }
  // The offset from the camera is turned into the camera's own axes first, so a rolled or turned
  // camera still gives true screen positions. Half the screen's height covers view.size units: at
  // a height of 1000 and a size of 5, one unit is 100 pixels.
  Vec2 OnScreen(Vec2 landmark, const View& view) {
    const Vec3 local =
        glm::inverse(view.rotation) * (Vec3(Scene().LandmarkToWorld(landmark), 0) - view.position);
    return Vec2(local) * (engine::Screen::Height() / 2.0f / view.size);
  }

  // Relies on the landmark mesh having its vertices in the order of the face landmarks, so that
  // one index names the same point in both.
  Vec2 TemplateOnScreen(int landmark) {
    return studio::TemplateToScreen(HeadSet::s_headset->LandmarkMesh->Vertices()[landmark],
                                    screens.TemplateMappingNow(), Vec2(engine::Screen::Size()));
  }

  /// Pans and zooms the photo until the face's temples and chin lie on the outline's.
  void FitUnderTemplate(const HeadScene::DetectedFace& face) {
    constexpr int Left = 0, Right = 16, Chin = 8;
    const Vec2 photoSpan = Scene().LandmarkToWorld(face.landmarks[Right]) -
                           Scene().LandmarkToWorld(face.landmarks[Left]);
    const float outlineSpan = glm::length(TemplateOnScreen(Right) - TemplateOnScreen(Left));
    // Solves OnScreen's scale for the size. With a span of 2 units, a height of 1000 and an
    // outline 250 pixels wide, the size is 4; a unit then takes 125 pixels and the face spans 250.
    Camera().orthographicSize = glm::length(photoSpan) * engine::Screen::Height() / 2 / outlineSpan;
    const Vec2 faceMiddle =
        (face.landmarks[Left] + face.landmarks[Right] + face.landmarks[Chin]) / 3.0f;
    const Vec2 outlineMiddle =
        (TemplateOnScreen(Left) + TemplateOnScreen(Right) + TemplateOnScreen(Chin)) / 3.0f;
    const Vec3 at = Camera().Owner().Position();
    Camera().Owner().SetPosition({at.x, at.y, at.z});
    // Measured only after the zoom is set, since OnScreen reads the camera's current size and the
    // offset changes with it.
    const Vec2 shift = OnScreen(faceMiddle) - outlineMiddle;
    const float worldPerPixel = 2 * Camera().orthographicSize / engine::Screen::Height();
    // x grows to the left in the scene.
    Camera().Owner().SetPosition(
        {at.x - shift.x * worldPerPixel, at.y + shift.y * worldPerPixel, at.z});
  }

  void Apply() {
    Wait(1);
    Tap("ApplyButton");
    Wait(0.5f);
  }
};

TEST_F(HeadPlacing, TheFinderLooksAroundTheOutlineAndFindsTheFaceThatFitsIt) {
  // The portrait is less tall than the screen, so the photo fills its width.
  Open(test::Portraits()[0]);
  ASSERT_EQ(Scene().GetDetectedFaceCount(), 1);
  // A copy, because the face is removed from the scene on the next line and its landmarks are
  // needed until the end of the test.
  const HeadScene::DetectedFace face = Scene().GetDetectedFace(0);
  // With the only face gone, a count of 1 after Apply can only come from a new search.
  Scene().DestroyDetectedFace(0);
  screens.CreateHead();
  EXPECT_EQ(screens.GetUIState(), UIStates::FindHead);
  FitUnderTemplate(face);
  Wait(0.1f);

  const zq::FaceRect rect =
      studio::TemplateSearchRect({.photo = IVec2(Scene().GetTextureSize()),
                                  .screen = Vec2(engine::Screen::Size()),
                                  .cameraPos = Vec2(Camera().Owner().Position()),
                                  .cameraSize = Camera().orthographicSize});
  const Vec2 size = Scene().GetTextureSize();
  for (const Vec2& landmark : std::span(face.landmarks).first(68)) {
    // Landmarks are fractions of the photo with y upwards, while the rectangle counts pixels from
    // the top. In a photo of 800 x 1000, (0.25, 0.75) becomes (200, 250).
    const Vec2 pixel{landmark.x * size.x, (1 - landmark.y) * size.y};
    EXPECT_GE(pixel.x, rect.left);
    EXPECT_LT(pixel.x, rect.right);
    EXPECT_GE(pixel.y, rect.top);
    EXPECT_LT(pixel.y, rect.bottom);
  }

  Apply();
  ASSERT_EQ(Scene().GetDetectedFaceCount(), 1) << "The face is found again";
  EXPECT_EQ(Scene().GetCharCount(), 1);
  // The finder sees the face a little differently in a part of the photo than in the whole.
  const auto middleAndSpan = [](const HeadScene::DetectedFace& found) {
    Vec2 sum{0, 0};
    for (const Vec2& landmark : std::span(found.landmarks).first(68)) sum += landmark;
    return std::pair{sum / 68.0f, glm::distance(found.landmarks[0], found.landmarks[16])};
  };
  const auto [middle, span] = middleAndSpan(Scene().GetDetectedFace(0));
  const auto [wasMiddle, wasSpan] = middleAndSpan(face);
  // The middle may move by 0.03 in landmark units, where 1 is the photo's full width or height.
  // The temple distance may differ by 15 % of the earlier one.
  EXPECT_LT(glm::distance(middle, wasMiddle), 0.03f);
  EXPECT_NEAR(span, wasSpan, 0.15f * wasSpan);
  EXPECT_FALSE(screens.headTemplate->IsActiveSelf());
  EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());
}

TEST_F(HeadPlacing, WithNoFaceThePointsGoWhereTheOutlineShowsThemAlsoOnATurnedPhoto) {
  Open(test::Portraits()[0].parent_path() / "no_face.jpg");
  ASSERT_EQ(Scene().GetDetectedFaceCount(), 0);
  for (const float degrees : {0.0f, 20.0f}) {
    SCOPED_TRACE(degrees);
    screens.CreateHead();
    const Vec3 at = Camera().Owner().Position();
    Camera().Owner().SetPosition({at.x + 0.1f, at.y - 0.2f, at.z});
    Camera().orthographicSize *= 0.7f;
    Camera().Owner().SetRotation(Euler({0, 180, degrees}));
    // Kept from before Apply, because the landmarks must match what lay under the outline when the
    // button was pressed, wherever the camera goes afterwards.
    const View placedUnder = CameraView();
    Apply();

    // The loop removes no face between its passes, so the one just placed is looked for at the
    // end.
    const int face = Scene().GetDetectedFaceCount() - 1;
    ASSERT_GE(face, 0);
    const HeadScene::DetectedFace& placed = Scene().GetDetectedFace(face);
    EXPECT_NE(placed.charPos, HeadScene::NoCharacter) << "It has a head";
    EXPECT_EQ(screens.GetCurrentCharPos(), placed.charPos);
    EXPECT_EQ(screens.GetCurrentChar(), &Scene().GetChar(placed.charPos));
    EXPECT_LT(placed.landmarks[36].x, placed.landmarks[45].x) << "The picture's left eye is left";
    for (const int landmark : {0, 8, 16, 30, 36, 45, 48, 54}) {
      const Vec2 expected = TemplateOnScreen(landmark),
                 actual = OnScreen(placed.landmarks[landmark], placedUnder);
      EXPECT_NEAR(actual.x, expected.x, 1) << landmark;
      EXPECT_NEAR(actual.y, expected.y, 1) << landmark;
    }
    Camera().Owner().SetRotation(Euler({0, 180, 0}));
  }
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(HeadPlacing, EitherWayOutTheLoopPlaysAgain) {
  Open(test::Portraits()[0].parent_path() / "no_face.jpg");
  for (const char* way : {"CancelButton", "ApplyButton"}) {
    SCOPED_TRACE(way);
    // Set by hand, so that the false below must be CreateHead's doing and the true after the tap
    // must be the button's.
    screens.Clock().previewing = true;
    screens.CreateHead();
    EXPECT_FALSE(screens.Clock().previewing) << "It stands while the photo is moved";
    Wait(1);
    Tap(way);
    Wait(0.5f);
    EXPECT_TRUE(screens.Clock().previewing);
    EXPECT_FALSE(screens.headTemplate->IsActiveSelf());
  }
}

}  // namespace
