#pragma once

#include <memory>
#include <span>

#include "platform/base/types.h"

namespace render {

/// Triangles in one or more sub-meshes over shared vertices. The front of a triangle is the side
/// from which its corners run clockwise. A setter copies its data and replaces only that channel;
/// a channel that is empty or of another length than the vertices reads as its default.
class Mesh {
 public:
  static constexpr int UvChannels = 3;

  int VertexCount() const;

  std::span<const Vec3> Vertices() const;
  std::span<const Vec3> Normals() const;
  std::span<const Vec4> Tangents() const;
  std::span<const Color> Colors() const;  ///< White by default; the other channels are zero.
  std::span<const Vec4> Uvs(int channel) const;

  void SetVertices(std::span<const Vec3> vertices);
  void SetNormals(std::span<const Vec3> normals);
  void SetTangents(std::span<const Vec4> tangents);
  void SetColors(std::span<const Color> colors);
  void SetUvs(int channel, std::span<const Vec4> uvs);
  void SetUvs(int channel, std::span<const Vec2> uvs);

  int SubMeshCount() const;
  void SetSubMeshCount(int count);
  std::span<const int> Triangles(int subMesh = 0) const;
  /// Three vertex numbers a triangle. Adds sub-meshes up to this one. A sub-mesh that names a
  /// vertex which the mesh lacks is not drawn, and that is logged.
  void SetTriangles(std::span<const int> triangles, int subMesh = 0);

  void Clear();
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace render
