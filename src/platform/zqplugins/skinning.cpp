/*
 * Blends head vertices towards their turned places by bone weight, and lets the surrounding shroud
 * follow the head vertices it is mapped to. Both functions write their results into the caller's
 * spans, and the shroud's turns its head vertices itself, from positions not yet turned.
 */
#include "platform/zqplugins/skinning.h"

#include "platform/base/maths.h"

namespace zq {
namespace {

/// What perspective multiplies x and y by, at depth `z`.
float Magnification(float z, float camDist) { return camDist / (camDist - z); }

Vec3 Skinned(Vec3 position, const Mat4& m, float weight) {
  return LerpUnclamped(position, TransformPoint(m, position), weight);
}

}  // namespace

void TransformWeightedHeadBoneNC(const BoneWeights& weights, const Mat4& m, const Mat4& mNormal,
                                 std::span<Vec3> positions, std::span<Vec3> normals,
                                 std::span<Vec4> tangents) {
  // The 3x3 part drops any translation, which directions must not take on.
  const glm::mat3 turn(mNormal);
  for (std::size_t vert = 0; vert < positions.size(); ++vert) {
    const float weight = weights[vert];
    const Vec3 tangent = tangents[vert];
    positions[vert] = Skinned(positions[vert], m, weight);
    normals[vert] = LerpUnclamped(normals[vert], turn * normals[vert], weight);
    tangents[vert] = Vec4(LerpUnclamped(tangent, turn * tangent, weight), tangents[vert].w);
  }
}

void TransformWeightedShroudNC(const ShroudSkinning& shroud, std::span<Vec3> positions) {
  for (std::size_t vert = 0; vert < positions.size(); ++vert) {
    const float weight = shroud.weights[vert];
    const int headVert = shroud.shroudToHeadMap[vert];
    const Vec3 turned =
        Skinned(shroud.headPositions[headVert], shroud.mHeadBone, shroud.headWeights[headVert]);
    const Vec3 moved =
        shroud.shroudBasePositions[vert] + weight * (turned - shroud.headBasePositions[headVert]);

    // The shader applies all of the perspective, of which the UVs have only the head's share.
    const Vec3 world = TransformVector(shroud.mOrient, moved);
    // With camDist 50 and z 10 the magnification is 1.25: weight 0 gives 0.8, which cancels it,
    // weight 1 leaves the vertex alone, and 0.5 gives 0.9. camDist must not stay at its default of
    // 0.
    const float undo = LerpUnclamped(1 / Magnification(world.z, shroud.camDist), 1.0f, weight);
    positions[vert] = TransformVector(shroud.mInvOrient, {Vec2(world) * undo, world.z});
  }
}

}  // namespace zq
