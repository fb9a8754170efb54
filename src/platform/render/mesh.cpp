/*
 * Keeps vertex channels and triangles in memory and sends them to the device when they are first
 * drawn. Setters only mark a channel as not sent; Bind then makes the buffer if needed and uploads
 * it. For a draw, BindChannels must come before Draw, which binds just the corners.
 */
#include "platform/render/mesh.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/base/log.h"

namespace render {

void Mesh::SetUvs(int channel, std::span<const Vec2> uvs) {
  Channel<Vec4>& target = _uvs.at(channel);
  target.values.resize(uvs.size());
  std::ranges::transform(uvs, target.values.begin(), [](Vec2 uv) { return Vec4(uv, 0, 0); });
  target.isSent = false;
}

std::span<const int> Mesh::Triangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount()) return {};
  return _subMeshes[subMesh].corners.values;
}

void Mesh::SetTriangles(std::span<const int> triangles, int subMesh) {
  // Only growth is handled here; a negative number passes this test and makes at() throw.
  if (subMesh >= SubMeshCount()) SetSubMeshCount(subMesh + 1);
  SubMesh& target = _subMeshes.at(subMesh);
  target.corners.Set(triangles);
  target.highestCorner = 0;
  // Read as unsigned, a corner of -1 becomes 4294967295, so the one comparison in Draw catches
  // negative and too large numbers alike.
  for (const unsigned corner : triangles) {
    target.highestCorner = std::max(target.highestCorner, corner);
  }
  target.faultLogged = false;
  // The old runs counted the old triangles, and might add up by chance for the new ones.
  target.parts.clear();
}

void Mesh::SetParts(std::vector<Part> parts, int subMesh) {
  _subMeshes.at(subMesh).parts = std::move(parts);
}

std::span<const Mesh::Part> Mesh::Parts(int subMesh) const {
  if (subMesh < 0 || subMesh >= SubMeshCount()) return {};
  const SubMesh& part = _subMeshes[subMesh];
  int triangles = 0;
  for (const Part& run : part.parts) {
    if (run.triangles < 0) return {};
    triangles += run.triangles;
  }
  // Runs of 2 and 3 triangles need exactly 15 corners. Otherwise the answer is empty, and
  // Pass::Draw draws the sub-mesh whole.
  if (static_cast<std::size_t>(triangles) * 3 != part.corners.values.size()) return {};
  return part.parts;
}

void Mesh::Clear() {
  SetVertices({});
  SetNormals({});
  SetTangents({});
  SetColors({});
  for (Channel<Vec4>& uvs : _uvs) uvs.Set({});
  _subMeshes.clear();
}

// On the device

template <class T>
void Mesh::Channel<T>::Bind(unsigned target) const {
  // Also true after the context has gone: the new buffer is empty, so the values must be sent
  // again even if they did not change.
  if (!buffer) {
    buffer = detail::Handle(detail::Handle::Kind::Buffer);
    isSent = false;
  }
  glBindBuffer(target, buffer.Name());
  if (std::exchange(isSent, true)) return;
  // Replacing the whole store lets the driver go on without waiting for earlier drawing.
  glBufferData(target, std::span(values).size_bytes(), values.data(), GL_DYNAMIC_DRAW);
}

void Mesh::BindChannels() const {
  // Locations follow the order of the calls below, which has to match that of detail::Attributes,
  // whose fallbacks are set by location.
  GLuint nextLocation = 0;
  const auto bind = [&]<class T>(const Channel<T>& channel) {
    const GLuint location = nextLocation++;
    // With 4 vertices and 3 normals the normals are left out, as reading a fourth would run past
    // the buffer; the shader gets the fallback instead.
    if (std::ssize(channel.values) != VertexCount()) return glDisableVertexAttribArray(location);
    channel.Bind(GL_ARRAY_BUFFER);
    glVertexAttribPointer(location, T::length(), GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
  };
  bind(_vertices);
  bind(_normals);
  bind(_tangents);
  bind(_colors);
  std::ranges::for_each(_uvs, bind);
}

void Mesh::Draw(int subMesh, int first, int count) const {
  const SubMesh& part = _subMeshes[subMesh];
  // Checked at each draw rather than in SetTriangles, since the vertices may be set later or
  // shrink. The error is logged once until the triangles are set again.
  if (part.highestCorner >= _vertices.values.size()) {
    if (!std::exchange(part.faultLogged, true)) {
      Log::Error("Sub-mesh {} names vertex {} of a mesh that has {}", subMesh,
                 static_cast<int>(part.highestCorner), VertexCount());
    }
    return;
  }
  part.corners.Bind(GL_ELEMENT_ARRAY_BUFFER);
  const std::size_t corners = count < 0 ? part.corners.values.size() : 3 * std::size_t(count);
  // The offset is in bytes: with four-byte numbers, starting at triangle 2 skips 6 corners, or 24
  // bytes.
  const std::size_t offset = 3 * first * sizeof(int);
  glDrawRangeElements(GL_TRIANGLES, 0, part.highestCorner, static_cast<GLsizei>(corners),
                      GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
}

}  // namespace render
