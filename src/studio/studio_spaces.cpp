/*
 * Converts points and scales between the canvas and the photo's scene by the ratio of the two
 * cameras' half heights, negating x both ways. Points also carry the scene camera's position;
 * scales don't. The free functions take a given pair of cameras, while the methods built on
 * CurrentCameras read the live ones, so their results go stale once the camera pans or zooms.
 */
#include "studio/studio_spaces.h"

#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"

namespace studio {

// With sceneSize 1, mainSize 500 and the scene camera at (0.5, 0), the ratio is 0.002 and UI (100,
// 50) becomes (-0.2 + 0.5, 0.1) = (0.3, 0.1).
Vec3 UIToHeadPoint(const SpaceCameras& cameras, Vec3 point) {
  const float r = cameras.Ratio();
  return {-point.x * r + cameras.scenePosition.x, point.y * r + cameras.scenePosition.y,
          point.z * r};
}

Vec3 HeadToUIPoint(const SpaceCameras& cameras, Vec3 point) {
  const float r = cameras.Ratio();
  return {-(point.x - cameras.scenePosition.x) / r, (point.y - cameras.scenePosition.y) / r,
          point.z / r};
}

Vec3 UIToHeadScale(const SpaceCameras& cameras, Vec3 scale) {
  const float r = cameras.Ratio();
  return {-scale.x * r, scale.y * r, scale.z * r};
}

Vec3 HeadToUIScale(const SpaceCameras& cameras, Vec3 scale) {
  const float r = cameras.Ratio();
  return {-scale.x / r, scale.y / r, scale.z / r};
}

// On a 1000 x 2000 screen, a photo of aspect 1 is below 2 and fills the width: one unit is 500
// pixels. Aspect 3 fills the height, at 1000.
Vec3 SceneUnitsToUIAtFirstFraming(Vec3 point, float imageAspect, Vec2 screenSize) {
  const bool fillsWidth = imageAspect < screenSize.y / screenSize.x;
  return fillsWidth ? point * (screenSize.x * imageAspect / 2) : point * (screenSize.y / 2);
}

}  // namespace studio

Vec3 StudioSpaces::ConvertPoint_UIToHeadSpace(Vec3 point) const {
  return studio::UIToHeadPoint(CurrentCameras(), point);
}

Vec3 StudioSpaces::ConvertPoint_HeadToUISpace(Vec3 point) const {
  return studio::HeadToUIPoint(CurrentCameras(), point);
}

Vec3 StudioSpaces::ConvertScale_UIToHeadSpace(Vec3 scale) const {
  return studio::UIToHeadScale(CurrentCameras(), scale);
}

Vec3 StudioSpaces::ConvertScale_HeadToUISpace(Vec3 scale) const {
  return studio::HeadToUIScale(CurrentCameras(), scale);
}

Vec2 StudioSpaces::ConvertWorldRectSizeToHeadspaceRectSize(Vec2 size) const {
  return Vec2(ConvertPoint_UIToHeadSpace({size, 0}));
}

Vec2 StudioSpaces::ConvertHeadspaceRectSizeToUIRectSize(Vec2 size) const {
  return Vec2(ConvertPoint_HeadToUISpace({size, 0}));
}

Vec3 StudioSpaces::ConvertPoint_HeadSceneWorldToUIWorld(Vec3 point) const {
  return studio::SceneUnitsToUIAtFirstFraming(point, Facet<OpenScene>().GetPhotoHeightOverWidth(),
                                              Vec2(engine::Screen::Size()));
}

float StudioSpaces::GetOrthographicRatio() const { return 1 / CurrentCameras().sceneSize; }

// Both sizes start as the canvas camera's, so without a scene or its camera the ratio is 1 and the
// offset 0; x is still negated.
studio::SpaceCameras StudioSpaces::CurrentCameras() const {
  const float mainSize = Facet<ScreenFrame>().GetMainCamera().orthographicSize;
  studio::SpaceCameras cameras{.sceneSize = mainSize, .mainSize = mainSize};
  if (const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) {
    if (const auto camera = scene->GetSceneCamera()) {
      cameras.scenePosition = Vec2(camera->Owner().Position());
      cameras.sceneSize = camera->orthographicSize;
    }
  }
  return cameras;
}
