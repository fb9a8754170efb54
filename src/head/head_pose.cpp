#include "head/head_pose.h"

#include <cmath>
#include <limits>

#include "platform/base/maths.h"

Mat4 HeadPose::HeadToScene() const {
  return Trs(TransToImage, EulerToQuat(RotToImage), ScaleToImage);
}

Vec3 HeadPose::Project(Vec3 offset) const {
  return Vec3(SimualatePerspective(offset, CameraDist), offset.z) + TransToImage;
}

Mat4 HeadPose::TurnAbout(Vec3 pivot, Vec3 degrees) const {
  if (!IsPlaced() || degrees == Vec3(0)) return Mat4(1);

  // The turn is rigid in the scene. Under the head's uneven scale it is not.
  const Mat4 atRest = Trs(Vec3(0), EulerToQuat(RotToImage), ScaleToImage);
  const Mat4 turned = Trs(Vec3(0), EulerToQuat(RotToImage + degrees), ScaleToImage);
  Mat4 turn = glm::inverse(atRest) * turned;
  turn[3] = Vec4(pivot - TransformVector(turn, pivot), 1);
  return turn;
}

Quat EulerToQuat(Vec3 vEulerDegrees) {
  return AngleAxis(vEulerDegrees.x, {1, 0, 0}) * AngleAxis(vEulerDegrees.z, {0, 0, 1}) *
         AngleAxis(vEulerDegrees.y, {0, 1, 0});
}

Vec2 SimualatePerspective(Vec3 vPos, float cameraDist) {
  return vPos.z == cameraDist ? Vec2(vPos) : Vec2(vPos) * (cameraDist / (cameraDist - vPos.z));
}

Vec2 PhotoToScene(Vec2 uv, float aspect) { return (uv - 0.5f) * Vec2(-2 * aspect, 2); }

Vec2 SceneToPhoto(Vec2 point, float aspect) { return point / Vec2(-2 * aspect, 2) + 0.5f; }

std::optional<Rect> SeenBounds(std::span<const Vec3> vertices, const Mat4& localToWorld,
                               Vec4 posPerspDist) {
  if (vertices.empty()) return std::nullopt;
  const glm::mat3 model(localToWorld);
  Vec2 min(std::numeric_limits<float>::max());
  Vec2 max(std::numeric_limits<float>::lowest());
  for (const Vec3& vertex : vertices) {
    const Vec3 offset = model * vertex;
    const Vec2 seen =
        Vec2(offset) * posPerspDist.w / (posPerspDist.w - offset.z) + Vec2(posPerspDist);
    if (!std::isfinite(seen.x) || !std::isfinite(seen.y)) {
      // Such a vertex may take its triangles anywhere.
      constexpr float Anywhere = 1e30f;
      return Rect::FromCorners(Vec2(-Anywhere), Vec2(Anywhere));
    }
    min = glm::min(min, seen);
    max = glm::max(max, seen);
  }
  return Rect::FromCorners(min, max);
}
