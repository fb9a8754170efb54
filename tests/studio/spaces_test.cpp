#include "studio/studio_spaces.h"

#include <gtest/gtest.h>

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
  const SpaceCameras closer{zoomed.scenePosition, 0.5f, 480};
  const Vec3 c = studio::HeadToUIPoint(closer, {0.1f, 0.1f, 0});
  const Vec3 d = studio::HeadToUIPoint(closer, {0.2f, 0.1f, 0});
  EXPECT_NEAR(glm::distance(c, d), 2 * glm::distance(a, b), 1e-3f);
  EXPECT_LT(b.x, a.x) << "head-space x grows to the left";

  for (const Vec3& p : {Vec3(0, 0, 0), Vec3(12.5f, -40, 3), Vec3(-200, 300, -1)}) {
    ExpectNear(studio::HeadToUIPoint(zoomed, studio::UIToHeadPoint(zoomed, p)), p);
    ExpectNear(studio::HeadToUIScale(zoomed, studio::UIToHeadScale(zoomed, p)), p);
  }
}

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
  ASSERT_TRUE(screens._headSceneInstance);
  render::Camera& camera = *screens._headSceneInstance->GetSceneCamera();
  const Vec3 before = screens.ConvertPoint_HeadSceneWorldToUIWorld({0.4f, 0.2f, 0});

  camera.Owner().SetPosition({0.25f, -0.5f, camera.Owner().Position().z});
  camera.orthographicSize *= 0.5f;
  const studio::SpaceCameras cameras = screens.CurrentCameras();
  const Vec2 size = screens.ConvertWorldRectSizeToHeadspaceRectSize({100, 50});
  EXPECT_NEAR(size.x, -100 * cameras.Ratio() + 0.25f, 1e-4f);
  EXPECT_NEAR(size.y, 50 * cameras.Ratio() - 0.5f, 1e-4f);
  EXPECT_NEAR(screens.GetOrthographicRatio(), 1 / camera.orthographicSize, 1e-5f);
  ExpectNear(screens.ConvertPoint_HeadSceneWorldToUIWorld({0.4f, 0.2f, 0}), before);
}

}  // namespace
