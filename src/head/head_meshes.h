// The meshes that are derived from the head's own, for the blend passes and the wireframe.
#pragma once

#include <span>
#include <vector>

#include "head/head_set.h"

/// The face without the lining of the lips. UV channels 1 and 2 hold each vertex's weights in
/// regions 0 to 3 and 4 to 7.
render::Mesh MakeRegionMesh(const HeadSet& headset);

/// Makes barycentric meshes: the head with a vertex of its own for each corner of each triangle,
/// coloured red, green and blue, from which a shader can tell how near an edge is.
class HeadCorners {
 public:
  explicit HeadCorners(const render::Mesh& baseMesh);

  /// With the UVs and region weights of the region mesh, but no positions yet.
  render::MeshPtr MakeBlendMesh(const render::Mesh& regionMesh) const;
  /// The face alone, with the UVs and normals of the base mesh, but no positions yet.
  render::MeshPtr MakePreviewMesh(const render::Mesh& baseMesh) const;

  /// From one value a vertex of the head to one a corner.
  template <class T>
  std::vector<T> Spread(std::span<const T> values) const {
    std::vector<T> corners;
    corners.reserve(_bcRemap.size());
    for (const int vert : _bcRemap) corners.push_back(values[vert]);
    return corners;
  }

 private:
  render::MeshPtr MakeMesh(const render::Mesh& source) const;

  std::vector<int> _bcRemap;
};
