/*
 * Offers one item for each material of a mesh: two sub-meshes with three materials give sub-meshes
 * 0, 1 and 1.
 */
#include "platform/render/drawable.h"

#include "platform/engine/object.h"

namespace render {

void MeshRenderer::Collect(const Camera&, std::vector<DrawItem>& items) {
  if (!mesh) return;
  for (int i = 0; i < std::ssize(materials); ++i) {
    // A mesh without sub-meshes gives -1 here, for which Mesh::Triangles is empty, so Pass::Draw
    // skips the item.
    items.push_back({.mesh = mesh,
                     .subMesh = std::min(i, mesh->SubMeshCount() - 1),
                     .material = materials[i],
                     .localToWorld = Owner().LocalToWorld(),
                     .sortingOrder = sortingOrder});
  }
}

}  // namespace render
