/*
 * Turns the finished head, the shroud and the landmarks into bytes, and leaves writing them to
 * disk to the caller. Meshes go through EncodeMesh and weight tables through WriteWeights, which
 * fix the order of the fields. The tables name no vertices: a weight belongs to a vertex by its
 * position in the array, and the named vertices are plain indices. They therefore fit only a mesh
 * encoded from the same Head or Shroud, with its vertices in the same order.
 */
#include "tools/head-asset/mesh_files.h"

#include <algorithm>
#include <functional>

#include "head/landmarks/face_layout.h"
#include "tools/head-asset/byte_writer.h"
#include "tools/head-asset/regions.h"
#include "tools/head-asset/relief.h"

namespace sculpt {
namespace {

// In the order in which BoneWeights lays out each pair of weights.
constexpr std::array<std::string_view, 2> BoneNames{"NeckJoint", "HeadJoint2"};

// Pick may be a pointer to a member or a function, as std::invoke takes both. The reference that a
// member pointer yields is stripped, so that the vector holds values.
template <class Pick>
auto Gather(std::span<const Vertex> vertices, Pick pick) {
  std::vector<std::remove_cvref_t<std::invoke_result_t<Pick, const Vertex&>>> values;
  for (const Vertex& vertex : vertices) values.push_back(std::invoke(pick, vertex));
  return values;
}

std::vector<int> Flattened(std::span<const Triangle> triangles) {
  std::vector<int> corners;
  for (const auto& [a, b, c] : triangles) corners.insert(corners.end(), {a, b, c});
  return corners;
}

Bytes EncodeMesh(std::span<const Vertex> vertices, const std::vector<std::vector<int>>& subMeshes) {
  ByteWriter file;
  file.WriteArray(Gather(vertices, &Vertex::position));
  file.WriteArray(Gather(vertices, &Vertex::normal));
  file.WriteArray(Gather(vertices, &Vertex::uv));
  // Of the vertex's light only the opacity goes into the mesh, as the alpha of a white colour.
  file.WriteArray(
      Gather(vertices, [](const Vertex& v) { return Color(1, 1, 1, v.light.opacity); }));
  file.WriteCount(subMeshes.size());
  for (const std::vector<int>& corners : subMeshes) file.WriteArray(corners);
  return file.Written();
}

// The weights lie vertex after vertex, with one value for each name, so their number must be a
// multiple of names.size(). Every name gets the same pivot.
void WriteWeights(std::span<const std::string_view> names, const std::vector<float>& weights,
                  ByteWriter& file) {
  file.WriteCount(names.size());
  file.WriteArray(weights);
  for (const std::string_view name : names) {
    file.WriteString(name);
    file.Write(NeckPivot);
  }
}

/// A table of weights with no positions, UVs or triangles of its own.
Bytes EncodeWeights(std::span<const std::string_view> names, const std::vector<float>& weights) {
  ByteWriter file;
  WriteWeights(names, weights, file);
  // These zeros stand where EncodeShroudWeights writes a 1 and an array, for positions, UVs and
  // triangles in turn.
  for (int absent = 0; absent < 3; ++absent) file.WriteCount(0);
  return file.Written();
}

// Each vertex's two weights add up to 1: a head weight of 0.25 becomes 0.75 for the neck, then
// 0.25 for the head.
std::vector<float> BoneWeights(std::span<const float> headWeights) {
  std::vector<float> weights;
  for (const float weight : headWeights) weights.insert(weights.end(), {1 - weight, weight});
  return weights;
}

/// The triangle of the landmark mesh that a vertex belongs to. That of a fringe is on the skin's
/// side of the edge that it hangs from.
Triangle TriangleHolding(const Vertex& vertex) {
  const bool hangs = vertex.part == Part::Fringe;
  // A fringe vertex keeps the place of its edge in `at`, while its UV gives its own place. The
  // difference points from the fringe to the edge, and a small step further lands on the skin
  // beyond it.
  const Vec2 outwards = hangs ? Normalized(vertex.at - FromFaceUv(vertex.uv)) : Vec2(0);
  const Vec2 onSkin = vertex.at + 0.01f * outwards;
  const std::vector<int> corners = QV::FaceLayout::LandmarkTriangles();
  std::vector<Triangle> triangles;
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    triangles.push_back({corners[i], corners[i + 1], corners[i + 2]});
  }
  // The smallest barycentric coordinate is positive inside a triangle and negative outside. A
  // point at (0.2, 0.3, 0.5) in one triangle scores 0.2 there and below zero in its neighbour. A
  // point outside them all still gets the triangle that it misses by least.
  return std::ranges::max(triangles, {}, [&](const Triangle& t) {
    const Line& face = Landmarks();
    return zq::SmallestOf(zq::Barycentric(onSkin, face[t[0]], face[t[1]], face[t[2]]));
  });
}

// True for whatever is not skin, and for skin near or beyond the outline of the face or high on
// the forehead.
bool NeverWrinkles(const Vertex& vertex) {
  return vertex.part != Part::Skin || OffFace(vertex.at) > -0.1f || vertex.at.y > 6.2f;
}

}  // namespace

// The tongue's triangles are in the mouth's list too, and the third list repeats them.
Bytes EncodeHeadMesh(const Head& head) {
  return EncodeMesh(head.vertices, {Flattened(head.faceTriangles), Flattened(head.mouthTriangles),
                                    Flattened(head.tongueTriangles)});
}

Bytes EncodeShroudMesh(const Shroud& shroud) {
  return EncodeMesh(shroud.vertices, {Flattened(shroud.triangles)});
}

// The vertices keep the order of the landmarks, because the triangles index them by landmark
// number.
Bytes EncodeLandmarkMesh() {
  std::vector<Vertex> vertices;
  for (const Vec2& at : Landmarks()) {
    vertices.push_back({.position = OnSurface(at), .normal = SurfaceNormal(at), .uv = FaceUv(at)});
  }
  return EncodeMesh(vertices, {QV::FaceLayout::LandmarkTriangles()});
}

Bytes EncodeRegionWeights(const Head& head) {
  std::vector<float> weights;
  for (const Vertex& vertex : head.vertices) {
    // RegionsOf must give one value for each of RegionNames, in their order, or the weights of all
    // later vertices shift.
    std::ranges::copy(RegionsOf(vertex), std::back_inserter(weights));
  }
  return EncodeWeights(RegionNames, weights);
}

Bytes EncodeHeadNeckWeights(const Head& head) {
  return EncodeWeights(BoneNames, BoneWeights(Gather(head.vertices, HeadBoneWeight)));
}

Bytes EncodeShroudWeights(const Shroud& shroud) {
  const std::vector<int> corners = Flattened(shroud.triangles);
  std::vector<Vec2> cornerUvs;
  cornerUvs.reserve(corners.size());
  // UVs go by triangle corner here, not by vertex: two triangles give six UVs even where they
  // share vertices.
  for (const int corner : corners) cornerUvs.push_back(shroud.vertices[corner].uv);

  ByteWriter file;
  const auto writePresent = [&](const auto& values) {
    file.WriteCount(1);
    file.WriteArray(values);
  };
  WriteWeights(BoneNames, BoneWeights(shroud.headWeights), file);
  writePresent(Gather(shroud.vertices, &Vertex::position));
  writePresent(cornerUvs);
  writePresent(corners);
  return file.Written();
}

Bytes EncodeNamedVertices(const Head& head) {
  std::vector<int> sock;
  std::vector<std::array<int, 4>> forced;
  for (int index = 0; index < std::ssize(head.vertices); ++index) {
    const Vertex& vertex = head.vertices[index];
    if (NeverWrinkles(vertex)) sock.push_back(index);
    // The centre of the teeth is left out, as it is written on its own at the head of the file.
    if (vertex.part == Part::Fringe || (vertex.part == Part::Cavity && index != head.teethCentre)) {
      const auto [a, b, c] = TriangleHolding(vertex);
      // Three landmarks, then the vertex tied to them. The landmark numbers serve as vertex
      // numbers too, since BuildHead puts the vertices that stand for landmarks first.
      forced.push_back({a, b, c, index});
    }
  }
  ByteWriter file;
  file.Write(head.teethCentre);
  file.WriteArray(sock);
  file.WriteArray(forced);
  return file.Written();
}

}  // namespace sculpt
