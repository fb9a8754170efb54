// Where a head stands in its photo.
//
// The photo lies in the plane z = 0 of the scene. It spans y from -1 to 1, and x from its aspect
// ratio at the left edge to minus that at the right. The scene's camera is orthographic: each head
// brings its own perspective, centred on itself.
#pragma once

#include "platform/base/types.h"

struct HeadPose {
  Vec3 RotToImage;  ///< In degrees, for EulerToQuat.
  Vec3 ScaleToImage;
  Vec3 TransToImage;
  float CameraDist = 0;

  /// False until a fit has placed the head.
  bool IsPlaced() const {
    return CameraDist > 0 && glm::all(glm::greaterThan(ScaleToImage, Vec3(0)));
  }

  /// From the head's space to the scene, without the perspective.
  Mat4 HeadToScene() const;
  /// Where in the scene a point is seen that lies `offset` from the head's origin.
  Vec3 Project(Vec3 offset) const;
  /// The shaders' "_PosPerspDist".
  Vec4 PosPerspDist() const { return {TransToImage, CameraDist}; }

  /// In the head's space: the turn about `pivot` that adds `degrees` to RotToImage.
  Mat4 TurnAbout(Vec3 pivot, Vec3 degrees) const;
};

/// The turn about y, then z, then x.
Quat EulerToQuat(Vec3 vEulerDegrees);

/// Where a camera at z = `cameraDist` sees the point, in the plane z = 0.
Vec2 SimualatePerspective(Vec3 vPos, float cameraDist);

/// Between the scene and the photo's UVs, in which landmarks are given too.
Vec2 PhotoToScene(Vec2 uv, float aspect);
Vec2 SceneToPhoto(Vec2 point, float aspect);
