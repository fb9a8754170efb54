// Turns a head about its neck, and drags the photo around it along.
#pragma once

#include <span>

#include "platform/base/types.h"

namespace zq {

/// The column of one bone in a table of weights that runs vertex after vertex.
struct BoneWeights {
  std::span<const float> weights;
  int boneCount = 0;
  int bone = 0;

  float operator[](std::size_t vert) const { return weights[vert * boneCount + bone]; }
};

/// Moves each vertex towards its image under `m` by its weight. Normals and tangents follow
/// `mNormal`; the w of a tangent stays.
void TransformWeightedHeadBoneNC(const BoneWeights& weights, const Mat4& m, const Mat4& mNormal,
                                 std::span<Vec3> positions, std::span<Vec3> normals,
                                 std::span<Vec4> tangents);

struct ShroudSkinning {
  BoneWeights weights;      ///< Of the shroud's vertices, for the head bone.
  BoneWeights headWeights;  ///< Of the head's vertices, likewise.
  Mat4 mHeadBone{1};
  Mat4 mOrient{1};  ///< From the head's space to the world.
  Mat4 mInvOrient{1};
  std::span<const Vec3> shroudBasePositions;
  std::span<const Vec3> headPositions;      ///< Fitted and posed, but not yet turned.
  std::span<const Vec3> headBasePositions;  ///< As in the asset.
  std::span<const int> shroudToHeadMap;
  float camDist = 0;
};

/// Places the shroud so that, while the head is at rest, each vertex is seen just where the
/// shroud's UVs say. A vertex of weight 1 sits on its head vertex; one of weight 0 never moves.
void TransformWeightedShroudNC(const ShroudSkinning& shroud, std::span<Vec3> positions);

}  // namespace zq
