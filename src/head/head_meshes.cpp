/*
 * Builds meshes for drawing from the head's own mesh. MakeRegionMesh keeps the numbering of the
 * head's vertices, and HeadCorners then gives each triangle corner a vertex of its own, by way of
 * a list of corners that it collects once. Spread reads through that list, so a mesh handed to
 * HeadCorners must have the vertex numbering of the one it was constructed with.
 */
#include "head/head_meshes.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int RegionsPerChannel = 4;
constexpr std::array CornerColors{Rgb(0xff0000), Rgb(0x00ff00), Rgb(0x0000ff)};

std::vector<int> Sequence(std::size_t count) {
  std::vector<int> numbers(count);
  std::iota(numbers.begin(), numbers.end(), 0);
  return numbers;
}

std::vector<int> TrianglesWithoutSock(const HeadSet& headset) {
  const std::span<const int> all = headset.BaseMesh->Triangles(HeadSet::FaceMaterial);
  std::vector<int> kept;
  for (std::size_t first = 0; first + 3 <= all.size(); first += 3) {
    const std::span<const int> corners = all.subspan(first, 3);
    // A triangle goes only if all three corners are sock vertices. Those on the border, with one
    // or two, stay, so that no gap opens beside the lips.
    if (std::ranges::all_of(corners, [&](int vert) { return headset.IsSockVert(vert); })) continue;
    kept.insert(kept.end(), corners.begin(), corners.end());
  }
  return kept;
}

std::vector<Vec4> RegionChannel(const HeadSet& headset, int firstRegion) {
  // With 6 regions the second channel gets 2 and its other components keep their initial value.
  // With 4 or fewer the count is zero or negative, and the loop below does not run.
  const int count = std::min(RegionsPerChannel, headset.GetRegionCount() - firstRegion);
  std::vector<Vec4> weights(headset.GetVertCount());
  for (int vert = 0; vert < headset.GetVertCount(); ++vert) {
    for (int i = 0; i < count; ++i) {
      weights[vert][i] = headset.GetMeshRegionWeight(vert, firstRegion + i);
    }
  }
  return weights;
}

}  // namespace

render::Mesh MakeRegionMesh(const HeadSet& headset) {
  render::Mesh mesh;
  mesh.SetVertices(headset.BaseMesh->Vertices());
  mesh.SetUvs(0, headset.BaseMesh->Uvs(0));
  mesh.SetUvs(1, RegionChannel(headset, 0));
  mesh.SetUvs(2, RegionChannel(headset, RegionsPerChannel));
  mesh.SetTriangles(TrianglesWithoutSock(headset));
  return mesh;
}

// The triangles {0, 1, 2} and {2, 1, 3} give the list 0, 1, 2, 2, 1, 3, and so six vertices. The
// submeshes follow each other in order, on which MakePreviewMesh depends.
HeadCorners::HeadCorners(const render::Mesh& baseMesh) {
  for (int subMesh = 0; subMesh < baseMesh.SubMeshCount(); ++subMesh) {
    const std::span<const int> corners = baseMesh.Triangles(subMesh);
    _bcRemap.insert(_bcRemap.end(), corners.begin(), corners.end());
  }
}

render::MeshPtr HeadCorners::MakeBlendMesh(const render::Mesh& regionMesh) const {
  render::MeshPtr mesh = MakeMesh(regionMesh);
  for (const int channel : {1, 2}) mesh->SetUvs(channel, Spread(regionMesh.Uvs(channel)));
  return mesh;
}

render::MeshPtr HeadCorners::MakePreviewMesh(const render::Mesh& baseMesh) const {
  render::MeshPtr mesh = MakeMesh(baseMesh);
  mesh->SetNormals(Spread(baseMesh.Normals()));
  // The wires are see-through, so teeth and tongue would show as a blot. The face comes first.
  mesh->SetTriangles(Sequence(baseMesh.Triangles(HeadSet::FaceMaterial).size()));
  return mesh;
}

render::MeshPtr HeadCorners::MakeMesh(const render::Mesh& source) const {
  // Each corner is its own vertex, so the triangles simply count up, and a corner's place modulo 3
  // gives each triangle all three colours.
  const std::vector<int> triangles = Sequence(_bcRemap.size());
  std::vector<Color> colors;
  colors.reserve(triangles.size());
  for (const int corner : triangles) colors.push_back(CornerColors[corner % 3]);

  auto mesh = std::make_shared<render::Mesh>();
  mesh->SetTriangles(triangles);
  mesh->SetColors(colors);
  mesh->SetUvs(0, Spread(source.Uvs(0)));
  return mesh;
}
