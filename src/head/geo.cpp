/*
 * Loads, edits and marks a triangle mesh held as plain arrays that refer to each other by index.
 * The neighbour tables, the flaky marks and the quads are stored by a triangle's place in Tris, so
 * whatever reorders or removes triangles has to come before the calls that make them. The
 * perspective methods change x and y and keep z, which lets a removal undo an earlier application.
 */
#include "head/geo.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/maths.h"

namespace QV {
namespace {

constexpr int QuadCorners = 4;

// A view into Tris, valid only until that array is next resized or replaced.
std::span<const int> Corners(const Geo& geo, int tri) {
  return std::span(geo.Tris).subspan(3 * tri, 3);
}

bool Contains(std::span<const int> list, int value) {
  return std::ranges::find(list, value) != list.end();
}

bool ContainsAll(std::span<const int> list, std::span<const int> values) {
  return std::ranges::all_of(values, [list](int value) { return Contains(list, value); });
}

void ScaleXY(Vec3& vert, float factor) {
  vert.x *= factor;
  vert.y *= factor;
}

float FocalLength(float fovDegrees) { return 1 / std::tan(glm::radians(fovDegrees / 2)); }

}  // namespace

// An empty NTris is also the sign by which CreateXYDeform knows that it must calculate the
// neighbours, so clear them whenever Tris changes.
void Geo::ClearNeighbors() {
  NTris.clear();
  NEdges.clear();
  EdgeVerts.clear();
}

void Geo::ClearSpecialTris() {
  GhostTris.clear();
  FlakyTris.clear();
  TriQuads.clear();
  ForceVerts.clear();
}

void Geo::ClearMetadata(bool clearSpecialTris) {
  ClearNeighbors();
  if (clearSpecialTris) ClearSpecialTris();
}

// Clearing first drops the marks and neighbours of the former mesh as well. The borders between
// sub-meshes are not kept: SetToMesh writes all triangles back as a single one.
void Geo::GetFromMesh(const render::Mesh& mesh) {
  Clear();
  for (int subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh) {
    Tris.insert(Tris.end(), mesh.Triangles(subMesh).begin(), mesh.Triangles(subMesh).end());
  }
  Verts.assign(mesh.Vertices().begin(), mesh.Vertices().end());
  for (const Vec4& uv : mesh.Uvs(0)) UVs.emplace_back(uv);
  Normals.assign(mesh.Normals().begin(), mesh.Normals().end());
  Tangents.assign(mesh.Tangents().begin(), mesh.Tangents().end());
}

void Geo::SetToMesh(render::Mesh& mesh) const {
  mesh.SetSubMeshCount(1);
  mesh.SetTriangles(Tris);
  mesh.SetVertices(Verts);
  mesh.SetUvs(0, UVs);
  mesh.SetNormals(Normals);
  mesh.SetTangents(Tangents);
}

void Geo::ForceUVs() {
  if (UVs.size() != Verts.size()) UVs.assign(Verts.size(), Vec2(0));
}

void Geo::CopyFromGeo(const Geo& src) {
  *this = src;
  ClearNeighbors();
}

void Geo::ReverseWinding() {
  // Swapping the outer corners also renumbers the edges: edge 0 of (0, 1, 2) runs from 0 to 1, but
  // in (2, 1, 0) from 2 to 1. Neighbour tables made before no longer fit.
  for (int tri = 0; tri < TriCount(); ++tri) std::swap(Tris[3 * tri], Tris[3 * tri + 2]);
}

// Matches each edge with one that runs the opposite way, as neighbours of the same winding share
// their edges. In (0, 1, 2) and (2, 1, 3), edge 1 of the first runs from 1 to 2 and edge 0 of the
// second from 2 to 1, so NTris[1] is 1 and NEdges[1] is 0. Triangles wound against each other do
// not match, and their shared edge counts as border.
void Geo::CalcNeighbors() {
  // An edge is known by the place of its first corner in Tris.
  const int edgeCount = 3 * TriCount();
  // The last edge of a triangle wraps round to its first corner: edge 5 belongs to triangle 1 and
  // ends at Tris[3].
  const auto endOf = [this](int edge) { return Tris[edge - edge % 3 + (edge + 1) % 3]; };
  std::vector<std::vector<int>> edgesFrom(Verts.size());
  for (int edge = 0; edge < edgeCount; ++edge) edgesFrom[Tris[edge]].push_back(edge);

  NTris.assign(edgeCount, -1);
  NEdges.assign(edgeCount, -1);
  EdgeVerts.assign(Verts.size(), false);
  for (int edge = 0; edge < edgeCount; ++edge) {
    // Only edges that leave this edge's end can be its opposite, which spares a search through the
    // whole mesh.
    const std::vector<int>& candidates = edgesFrom[endOf(edge)];
    const auto opposite = std::ranges::find(candidates, Tris[edge], endOf);
    if (opposite == candidates.end()) {
      EdgeVerts[Tris[edge]] = true;
      EdgeVerts[endOf(edge)] = true;
    } else {
      NTris[edge] = *opposite / 3;
      NEdges[edge] = *opposite % 3;
    }
  }
}

int Geo::FindTri(int it0, int it1, int it2) const {
  for (int tri = 0; tri < TriCount(); ++tri) {
    if (ContainsAll(Corners(*this, tri), std::array{it0, it1, it2})) return tri;
  }
  return -1;
}

bool Geo::TriInVerts(int i0, int i1, int i2, std::span<const int> verts) {
  // Counts entries of the list, not corners, so the list must name each vertex once.
  return std::ranges::count_if(verts, [=](int v) { return v == i0 || v == i1 || v == i2; }) >= 3;
}

// The vertices themselves stay, so indices held elsewhere remain valid.
void Geo::RemoveTrisReferencingVerts(std::span<const int> vertIndices) {
  std::vector<int> kept;
  for (int tri = 0; tri < TriCount(); ++tri) {
    const std::span<const int> corners = Corners(*this, tri);
    if (std::ranges::find_first_of(corners, vertIndices) == corners.end()) {
      kept.insert(kept.end(), corners.begin(), corners.end());
    }
  }
  Tris = std::move(kept);
}

Geo::Bounds Geo::CalcBounds() const {
  if (Verts.empty()) return {};
  // Starting from a vertex rather than from zero keeps the origin out of the bounds of a mesh that
  // lies away from it.
  Bounds bounds{Verts.front(), Verts.front()};
  for (const Vec3& vert : Verts) bounds = {glm::min(bounds.min, vert), glm::max(bounds.max, vert)};
  return bounds;
}

void Geo::RemoveAsymmetryOnYZPlane(std::span<const int> symPairs, std::span<const int> center,
                                   float symmetry) {
  const Vec3 mirror(-1, 1, 1);
  for (std::size_t i = 0; i + 1 < symPairs.size(); i += 2) {
    Vec3& p = Verts[symPairs[i]];
    Vec3& q = Verts[symPairs[i + 1]];
    // Both are averaged on p's side of the plane. With x at 3 and -1 the average is 2: a symmetry
    // of 1 gives 2 and -2, and 0.5 gives 2.5 and -1.5.
    const Vec3 average = (p + q * mirror) / 2.0f;
    p = LerpUnclamped(p, average, symmetry);
    q = LerpUnclamped(q, average * mirror, symmetry);
  }
  for (const int vert : center) Verts[vert].x *= 1 - symmetry;
}

void Geo::Transform3x4(const Mat4& m) {
  for (Vec3& vert : Verts) vert = TransformPoint(m, vert);
}

void Geo::Transform4x4(const Mat4& m) {
  for (Vec3& vert : Verts) {
    const Vec4 projected = m * Vec4(vert, 1);
    vert = Vec3(projected) / projected.w;
  }
}

void Geo::ApplyPerspective(float fovDegrees) {
  const float focalLength = FocalLength(fovDegrees);
  for (Vec3& vert : Verts) {
    // At 90 degrees the focal length is 1, so (2, 2, 4) becomes (0.5, 0.5, 4). A vertex at the
    // camera's own depth would divide by zero and is left as it is.
    if (vert.z != 0) ScaleXY(vert, focalLength / vert.z);
  }
}

void Geo::RemovePerspective(float fovDegrees) {
  const float focalLength = FocalLength(fovDegrees);
  if (focalLength == 0) return;
  for (Vec3& vert : Verts) ScaleXY(vert, vert.z / focalLength);
}

void Geo::ApplyPerspectiveDistance(float distance) {
  for (Vec3& vert : Verts) {
    // What is nearer the camera grows: with the camera at 10, a vertex at z = 5 doubles its x and
    // y, and one at z = 0 keeps them.
    if (vert.z != distance) ScaleXY(vert, distance / (distance - vert.z));
  }
}

void Geo::RemovePerspectiveDistance(float distance, Vec3 vOrigin) {
  for (Vec3& vert : Verts) {
    Vec3 offset = vert - vOrigin;
    if (offset.z == distance) continue;
    ScaleXY(offset, (distance - offset.z) / distance);
    vert = offset + vOrigin;
  }
}

void Geo::AddFlakyTris(std::span<const int> flakyVerts) {
  // Resizing keeps the marks already set, so several calls add up.
  FlakyTris.resize(TriCount());
  for (int tri = 0; tri < TriCount(); ++tri) {
    const std::span<const int> corners = Corners(*this, tri);
    if (TriInVerts(corners[0], corners[1], corners[2], flakyVerts)) FlakyTris[tri] = true;
  }
}

void Geo::AddGhostTris(std::span<const int> ghostTriIndices, std::span<const int> targetVerts,
                       float weight) {
  // Without triangles the loop never runs, and the weight is not divided by zero.
  const std::size_t count = ghostTriIndices.size() / 3;
  for (std::size_t tri = 0; tri < count; ++tri) {
    const std::span<const int> corners = ghostTriIndices.subspan(3 * tri, 3);
    GhostTris.push_back({.v0 = corners[0],
                         .v1 = corners[1],
                         .v2 = corners[2],
                         .targetVerts = {targetVerts.begin(), targetVerts.end()},
                         .weight = weight / static_cast<float>(count)});
  }
}

void Geo::AddTriQuads(std::span<const int> quadVerts, std::span<const int> mirrorTable) {
  std::vector<int> quads(quadVerts.begin(), quadVerts.end());
  if (!mirrorTable.empty()) {
    for (const int vert : quadVerts) quads.push_back(mirrorTable[vert]);
  }

  // Only new entries become -1, so quads from an earlier call survive.
  TriQuads.resize(QuadCorners * TriCount(), -1);
  std::vector<int> trisOfQuad(quads.size() / QuadCorners);
  for (int tri = 0; tri < TriCount(); ++tri) {
    for (std::size_t quad = 0; quad < trisOfQuad.size(); ++quad) {
      const auto corners = std::span<const int>(quads).subspan(QuadCorners * quad, QuadCorners);
      if (!ContainsAll(corners, Corners(*this, tri))) continue;
      std::ranges::copy(corners, TriQuads.begin() + QuadCorners * tri);
      ++trisOfQuad[quad];
      // The first quad that holds a triangle takes it. A quad that is its own mirror image
      // therefore takes both halves, and its copy is logged with 0.
      break;
    }
  }

  for (std::size_t quad = 0; quad < trisOfQuad.size(); ++quad) {
    if (trisOfQuad[quad] != 2) Log::Error("Quad {} had {} tris", quad, trisOfQuad[quad]);
  }
}

void Geo::AllocateForceVerts(int nHiresVerts) {
  // Marks survive a call with the same count, while another count resets them all. AddForceVert
  // needs this call first, since it throws for a vertex beyond the array.
  if (std::ssize(ForceVerts) != nHiresVerts) ForceVerts.assign(nHiresVerts, -1);
}

}  // namespace QV
