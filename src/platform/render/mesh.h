#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/render/handle.h"

namespace render {

/// Triangles in one or more sub-meshes over shared vertices. The front of a triangle is the side
/// from which its corners run clockwise. A setter copies its data and replaces only that channel;
/// a channel that is empty or of another length than the vertices reads as zero, or as white.
class Mesh {
 public:
  static constexpr int UvChannels = 3;

  int VertexCount() const { return static_cast<int>(_vertices.values.size()); }

  std::span<const Vec3> Vertices() const { return _vertices.values; }
  std::span<const Vec3> Normals() const { return _normals.values; }
  std::span<const Vec4> Tangents() const { return _tangents.values; }
  std::span<const Color> Colors() const { return _colors.values; }
  std::span<const Vec4> Uvs(int channel) const { return _uvs.at(channel).values; }

  void SetVertices(std::span<const Vec3> vertices) { _vertices.Set(vertices); }
  void SetNormals(std::span<const Vec3> normals) { _normals.Set(normals); }
  void SetTangents(std::span<const Vec4> tangents) { _tangents.Set(tangents); }
  void SetColors(std::span<const Color> colors) { _colors.Set(colors); }
  void SetUvs(int channel, std::span<const Vec4> uvs) { _uvs.at(channel).Set(uvs); }
  void SetUvs(int channel, std::span<const Vec2> uvs);

  int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
  void SetSubMeshCount(int count) { _subMeshes.resize(count); }
  std::span<const int> Triangles(int subMesh = 0) const;
  /// Three vertex numbers a triangle. Adds sub-meshes up to this one. A sub-mesh that names a
  /// vertex which the mesh lacks is not drawn, and that is logged.
  void SetTriangles(std::span<const int> triangles, int subMesh = 0);

  /// A run of a sub-mesh's triangles that its shader may draw with the words of `defines` defined
  /// (Shader::WithDefines), for what these triangles never need.
  struct Part {
    int triangles = 0;
    std::string defines;
    bool operator==(const Part&) const = default;
  };
  /// Splits a sub-mesh into runs that follow each other in the order of its triangles; drawn one
  /// after the other, they cover what the whole would. Parts that do not add up to its triangles
  /// are not used, and setting its triangles drops them.
  void SetParts(std::vector<Part> parts, int subMesh = 0);
  std::span<const Part> Parts(int subMesh = 0) const;

  /// Empties every channel and drops the sub-meshes.
  void Clear();

 private:
  friend class detail::Pass;

  /// Values with their copy on the device, which a copy of the channel does not share.
  template <class T>
  struct Channel {
    Channel() = default;
    Channel(const Channel& other) : values(other.values) {}
    Channel(Channel&&) noexcept = default;
    Channel& operator=(const Channel& other) { return *this = Channel(other); }
    Channel& operator=(Channel&&) noexcept = default;

    void Set(std::span<const T> source) {
      if (source.data() != values.data()) values.assign(source.begin(), source.end());
      values.resize(source.size());
      isSent = false;
    }
    void Bind(unsigned target) const;

    std::vector<T> values;
    mutable detail::Handle buffer;
    mutable bool isSent = false;
  };

  struct SubMesh {
    Channel<int> corners;
    unsigned highestCorner = 0;  // A negative one counts as huge.
    mutable bool faultLogged = false;
    std::vector<Part> parts;
  };

  /// Points the shader's attributes at the channels.
  void BindChannels() const;
  /// Draws `count` of the sub-mesh's triangles from `first` on, or all of them.
  void Draw(int subMesh, int first = 0, int count = -1) const;

  Channel<Vec3> _vertices;
  Channel<Vec3> _normals;
  Channel<Vec4> _tangents;
  Channel<Color> _colors;
  std::array<Channel<Vec4>, UvChannels> _uvs;
  std::vector<SubMesh> _subMeshes;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace render
