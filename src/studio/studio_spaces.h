// The two spaces of the studio. The photo and its heads are drawn by the open scene's camera (head
// space, the scene's world); the controls that sit on them (face buttons, landmark handles,
// captions, puppet handles) are drawn on the canvas (UI space: pixels from the screen's centre, y
// up). Whatever sits on the photo is converted between the two, so that it follows the scene
// camera's pan and zoom.
//
// The x axis is mirrored between them: head-space x grows to the left. Saved captions hold their
// sizes as converted points, offset by the scene camera; stored scenes rely on that form.
#pragma once

#include "app/controller/screen_facet.h"
#include "platform/base/types.h"

namespace studio {

/// What every conversion depends on: the two cameras as they are now.
struct SpaceCameras {
  Vec2 scenePosition{0, 0};  ///< Of the scene camera, in head space.
  float sceneSize = 1;       ///< The scene camera's half height, in head-space units.
  float mainSize = 1;        ///< The canvas camera's half height, in UI units.

  /// Head-space units per UI unit.
  float Ratio() const { return sceneSize / mainSize; }
};

Vec3 UIToHeadPoint(const SpaceCameras& cameras, Vec3 point);
Vec3 HeadToUIPoint(const SpaceCameras& cameras, Vec3 point);
Vec3 UIToHeadScale(const SpaceCameras& cameras, Vec3 scale);
Vec3 HeadToUIScale(const SpaceCameras& cameras, Vec3 scale);

/// Scene units (the photo is 2 high, from its centre) to UI space at the photo's first framing,
/// where it fills the screen's width or height. `imageAspect` is the photo's height over width.
Vec3 SceneUnitsToUIAtFirstFraming(Vec3 point, float imageAspect, Vec2 screenSize);

}  // namespace studio

/// The conversions, on the open scene's camera; with no scene, the two spaces coincide.
class StudioSpaces : public virtual ScreenFacet {
 public:
  Vec3 ConvertPoint_UIToHeadSpace(Vec3 point) const;
  Vec3 ConvertPoint_HeadToUISpace(Vec3 point) const;
  Vec3 ConvertScale_UIToHeadSpace(Vec3 scale) const;
  Vec3 ConvertScale_HeadToUISpace(Vec3 scale) const;
  /// A size converted as a point, so that it holds the scene camera's offset; the form in which
  /// captions store their sizes.
  Vec2 ConvertWorldRectSizeToHeadspaceRectSize(Vec2 size) const;
  Vec2 ConvertHeadspaceRectSizeToUIRectSize(Vec2 size) const;
  /// Scene units to UI space at the photo's first framing, whatever the camera does now.
  Vec3 ConvertPoint_HeadSceneWorldToUIWorld(Vec3 point) const;
  /// 1 over the scene camera's half height.
  float GetOrthographicRatio() const;

  studio::SpaceCameras CurrentCameras() const;
};
