// The binary files of the head asset, and their conversion to the numbering of the meshes.
// The readers throw std::runtime_error for a file that is damaged or does not suit its mesh.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace QV {

/// The placement of a named part in one blend shape.
struct HeadTransform {
  std::string name;
  Vec3 vTrans;
  Vec3 vScale;
  Quat qRot;
  Vec3 boxMin, boxMax;
};

struct HeadShape {
  std::string name;
  std::vector<HeadTransform> transforms;
};

/// Between the vertices of the head mesh ("engine") and those of the asset as it was authored
/// ("original"), where a seam of the UVs does not split a vertex.
struct VertexMap {
  std::vector<int> engineToOriginalVert;
  std::vector<std::vector<int>> originalToEngineVerts;  ///< Each in ascending order.
};

/// The blend shapes, quantised, shape after shape and in each the engine vertices in order.
/// Shape 0 is the neutral head; the others are offsets from it.
struct HeadShapes {
  static constexpr int PosVals = 3;
  static constexpr int NrmVals = 6;  ///< The normal, then the tangent.
  static constexpr int LightVals = 9;
  static constexpr int InputLightSteps = 4;
  static constexpr int InputShVals = InputLightSteps * LightVals;

  int version = 0;
  std::vector<HeadShape> shapes;
  VertexMap vertexMap;
  int lightSteps = InputLightSteps;  ///< Each has LightVals values a vertex.
  std::vector<std::int16_t> shapeValsPos;
  std::vector<std::int8_t> shapeValsNrm;
  std::vector<std::int16_t> shapeValsSh;
  float posScale = 1, nrmScale = 1, shScale = 1;

  /// The last of this name, or -1.
  int FindShape(std::string_view name) const;
};

/// Finds the engine vertices by their UVs, and keeps `lightSteps` evenly spread light steps.
HeadShapes ReadHeadShapes(ByteSpan bytes, std::span<const Vec2> engineUVs, int lightSteps);

struct HeadBone {
  std::string Name;
  Vec3 vPivot;
};

/// How much each vertex belongs to each of some bones or regions.
struct HeadWeight {
  std::vector<HeadBone> bones;
  std::vector<float> weights;  ///< Vertex after vertex, one weight a bone.
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<int> tris;

  int BoneCount() const { return static_cast<int>(bones.size()); }
  /// -1 when there is none of this name.
  int FindBone(std::string_view name) const;
  float Weight(int vert, int bone) const { return weights[vert * bones.size() + bone]; }
};

/// A table over the original vertices, as one over the engine vertices.
HeadWeight ReadHeadWeights(ByteSpan bytes, const VertexMap& vertexMap);

/// The shroud's table, with positions and UVs, in the order of the shroud mesh's vertices.
HeadWeight ReadShroudWeights(ByteSpan bytes, std::span<const Vec3> meshVertices);

/// For each shroud vertex, the engine vertex of the head that has the same UV.
std::vector<int> MapShroudToHead(std::span<const Vec2> shroudUVs, std::span<const Vec2> headUVs);

/// For each bone the first and the last vertex that it moves noticeably; the vertex count and -1
/// when there is none.
std::vector<int> CalcBoneNonzeroRanges(const HeadWeight& table);

}  // namespace QV
