/*
 * Checks the conversions between UI points and the mirrored head space of a scene, first on plain
 * camera values and then on a live scene. The pure tests fill a SpaceCameras by hand and need no
 * screen. The fixture tests load a portrait, make sure that a scene exists and then move its
 * camera, since their expected numbers are derived from where the cameras stand.
 */
#include <gtest/gtest.h>

#include "platform/base/maths.h"
#include "studio/studio_spaces.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"

namespace {

using studio::SpaceCameras;

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(StudioSpaces, MirrorXAndScaleByTheCameras) {
  const SpaceCameras level{.sceneSize = 320, .mainSize = 320};
  ExpectNear(studio::UIToHeadPoint(level, {10, 20, 0}), {-10, 20, 0});
  ExpectNear(studio::HeadToUIPoint(level, {-10, 20, 0}), {10, 20, 0});

  // Zoomed in twice as far: the same distance on the photo is twice as long on the screen.
  const SpaceCameras zoomed{.scenePosition = {0.3f, -0.2f}, .sceneSize = 1, .mainSize = 480};
  const Vec3 a = studio::HeadToUIPoint(zoomed, {0.1f, 0.1f, 0});
  const Vec3 b = studio::HeadToUIPoint(zoomed, {0.2f, 0.1f, 0});
  // The zoom is sceneSize halved from 1 to 0.5 with mainSize unchanged. Only lengths are compared,
  // so the offset of scenePosition drops out on both sides.
  const SpaceCameras closer{zoomed.scenePosition, 0.5f, 480};
  const Vec3 c = studio::HeadToUIPoint(closer, {0.1f, 0.1f, 0});
  const Vec3 d = studio::HeadToUIPoint(closer, {0.2f, 0.1f, 0});
  EXPECT_NEAR(glm::distance(c, d), 2 * glm::distance(a, b), 1e-3f);
  EXPECT_LT(b.x, a.x) << "head-space x grows to the left";

  // Going there and back must give the same values, also for negative coordinates and a z other
  // than 0. Points and scales are held to the same rule.
  for (const Vec3& p : {Vec3(0, 0, 0), Vec3(12.5f, -40, 3), Vec3(-200, 300, -1)}) {
    ExpectNear(studio::HeadToUIPoint(zoomed, studio::UIToHeadPoint(zoomed, p)), p);
    ExpectNear(studio::HeadToUIScale(zoomed, studio::UIToHeadScale(zoomed, p)), p);
  }
}

// One scene unit is half of the photo's height on screen: 540 * 0.75 = 405 gives 202.5, and the
// full 960 gives 480. The ratio 2.5 is above 960 / 540, about 1.78, so filling the width would
// take a height of 1350. Signs pass through unmirrored.
TEST(StudioSpaces, FirstFramingFillsTheWidthOrTheHeight) {
  const Vec2 screen{540, 960};
  // A landscape photo fills the width: its height on screen is 540 * 0.75.
  ExpectNear(studio::SceneUnitsToUIAtFirstFraming({1, 1, 0}, 0.75f, screen), {202.5f, 202.5f, 0});
  // A photo taller than the screen fills the height.
  ExpectNear(studio::SceneUnitsToUIAtFirstFraming({1, -1, 0}, 2.5f, screen), {480, -480, 0});
}

class StudioSpacesOnAScene : public test::ScreenFixture {};

TEST_F(StudioSpacesOnAScene, RectSizesHoldTheCameraOffsetAndFirstFramingIgnoresThePan) {
  screens.CreateNewSceneFromFile(test::Portraits()[0], true);
  Wait(0.5f);
  ASSERT_TRUE(screens.GetCurrentHeadScene());
  render::Camera& camera = *screens.GetCurrentHeadScene()->GetSceneCamera();
  // Taken before the camera moves, because the last check wants the same answer after a pan and a
  // zoom.
  const Vec3 before = screens.ConvertPoint_HeadSceneWorldToUIWorld({0.4f, 0.2f, 0});

  camera.Owner().SetPosition({0.25f, -0.5f, camera.Owner().Position().z});
  camera.orthographicSize *= 0.5f;
  const studio::SpaceCameras cameras = screens.CurrentCameras();
  const Vec2 size = screens.ConvertWorldRectSizeToHeadspaceRectSize({100, 50});
  // The result is no pure length: it carries the mirror's minus sign on x and the camera's
  // position on both axes, here 0.25 and -0.5.
  EXPECT_NEAR(size.x, -100 * cameras.Ratio() + 0.25f, 1e-4f);
  EXPECT_NEAR(size.y, 50 * cameras.Ratio() - 0.5f, 1e-4f);
  EXPECT_NEAR(screens.GetOrthographicRatio(), 1 / camera.orthographicSize, 1e-5f);
  ExpectNear(screens.ConvertPoint_HeadSceneWorldToUIWorld({0.4f, 0.2f, 0}), before);
}

TEST_F(StudioSpacesOnAScene, ACaptionCarriedToTheSceneLandsOnThePhotoWhereItShowedAndComesBack) {
  // A photo taller than wide, framed off centre and zoomed in, so that no mirror or offset cancels.
  screens.CreateNewSceneFromFile(test::Portraits()[0], true);
  Wait(0.5f);
  ASSERT_TRUE(screens.GetCurrentHeadScene());
  const float depth = screens.GetCurrentHeadScene()->GetSceneCamera()->Owner().Position().z;
  screens.SetCurrentCameraPosAndSize({0.3f, -0.2f, depth}, 0.6f);
  const render::Camera& main = screens.GetMainCamera();
  const render::Camera& scene = *screens.GetCurrentHeadSceneMainCamera();
  // Carrying the caption to the scene must multiply its depth and its scale by this factor, and
  // carrying it back must undo that.
  const float k = scene.orthographicSize / main.orthographicSize;

  engine::Object& holder = engine::Object::Create("Holder", &screens.Layer(ScreenLayer::Stage));
  engine::Object& caption = engine::Object::Create("Caption", &holder);
  const Vec3 onScreen{120, -75, 0};
  const Vec3 ahead{0, 0, 50};
  // The caption is placed in the main camera's own frame, 50 ahead of it, so the check holds
  // however that camera stands in the world.
  caption.SetPosition(main.Owner().Position() + main.Owner().Rotation() * (onScreen + ahead));
  caption.SetRotation(main.Owner().Rotation() * Euler({0, 0, 30}));
  caption.SetLocalScale({2, 3, 1});
  const Vec3 position = caption.Position(), scale = caption.WorldScale();
  const Quat rotation = caption.Rotation();

  screens.TransformMainCamToHeadsceneCam(caption);
  EXPECT_EQ(caption.Parent(), screens.GetFaceCanvas());
  const Vec3 onPhoto = screens.ConvertPoint_UIToHeadSpace(onScreen);
  EXPECT_NEAR(caption.Position().x, onPhoto.x, 1e-4f) << "head-space x is mirrored";
  EXPECT_NEAR(caption.Position().y, onPhoto.y, 1e-4f);
  const Vec3 seen =
      glm::inverse(scene.Owner().Rotation()) * (caption.Position() - scene.Owner().Position());
  EXPECT_NEAR(seen.z, ahead.z * k, 1e-4f) << "in front of the scene's camera";
  ExpectNear(caption.WorldScale(), scale * k);
  // Seen through either camera, it is turned the same way.
  const Quat seenTurn = glm::inverse(scene.Owner().Rotation()) * caption.Rotation();
  const Quat shownTurn = glm::inverse(main.Owner().Rotation()) * rotation;
  // A quaternion and its negative are the same turn, so the sign of the dot product is dropped.
  EXPECT_NEAR(std::abs(glm::dot(seenTurn, shownTurn)), 1, 1e-5f);

  screens.TransformHeadsceneCamToMainCam(caption, holder);
  EXPECT_EQ(caption.Parent(), &holder);
  ExpectNear(caption.Position(), position);
  ExpectNear(caption.WorldScale(), scale);
  EXPECT_NEAR(std::abs(glm::dot(caption.Rotation(), rotation)), 1, 1e-5f);
}

}  // namespace
