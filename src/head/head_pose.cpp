/*
 * Computes where a head and its points appear in the scene, and converts between scene and photo
 * coordinates.
 */
#include "head/head_pose.h"

#include "platform/base/maths.h"

Mat4 HeadPose::HeadToScene() const {
  return Trs(TransToImage, EulerToQuat(RotToImage), ScaleToImage);
}

Vec3 HeadPose::Project(Vec3 offset) const {
  // The perspective is applied about the head's own origin, before the translation. The depth is
  // kept as it is.
  return Vec3(SimualatePerspective(offset, CameraDist), offset.z) + TransToImage;
}

Mat4 HeadPose::TurnAbout(Vec3 pivot, Vec3 degrees) const {
  // A head that is not placed may have a scale of zero, and then the matrix below would have no
  // inverse.
  if (!IsPlaced() || degrees == Vec3(0)) return Mat4(1);

  // The turn is rigid in the scene. Under the head's uneven scale it is not.
  const Mat4 atRest = Trs(Vec3(0), EulerToQuat(RotToImage), ScaleToImage);
  const Mat4 turned = Trs(Vec3(0), EulerToQuat(RotToImage + degrees), ScaleToImage);
  // HeadToScene() times this matrix is the placement with the new angles, as the old rotation and
  // scale cancel out.
  Mat4 turn = glm::inverse(atRest) * turned;
  // The translation makes up for what the turn does to the pivot, so that the pivot maps to
  // itself.
  turn[3] = Vec4(pivot - TransformVector(turn, pivot), 1);
  return turn;
}

Quat EulerToQuat(Vec3 vEulerDegrees) {
  return AngleAxis(vEulerDegrees.x, {1, 0, 0}) * AngleAxis(vEulerDegrees.z, {0, 0, 1}) *
         AngleAxis(vEulerDegrees.y, {0, 1, 0});
}

Vec2 SimualatePerspective(Vec3 vPos, float cameraDist) {
  // With the camera at 4, a point at z = 2 is enlarged by 4 / (4 - 2) = 2. At the camera's own
  // depth the division would be by zero, so the point is left as it is.
  return vPos.z == cameraDist ? Vec2(vPos) : Vec2(vPos) * (cameraDist / (cameraDist - vPos.z));
}

// With an aspect of 1.5, the UV (0, 0) becomes (1.5, -1): x is mirrored, y is not.
Vec2 PhotoToScene(Vec2 uv, float aspect) { return (uv - 0.5f) * Vec2(-2 * aspect, 2); }

Vec2 SceneToPhoto(Vec2 point, float aspect) { return point / Vec2(-2 * aspect, 2) + 0.5f; }
