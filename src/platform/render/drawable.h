// What cameras draw.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace render {

class Camera;

/// One sub-mesh with one material.
///
/// A camera draws its items by sorting order, then by their material's queue, then from far to
/// near by the origin of their matrix; what is equal in all three keeps the order of collection.
struct DrawItem {
  MeshPtr mesh;
  int subMesh = 0;
  MaterialPtr material;
  Mat4 localToWorld{1};
  int sortingOrder = 0;
  std::optional<Rect> clip;  ///< In pixels of the target.
};

/// A component that is drawn, while it is active, by each camera that sees its object's layer.
class Drawable : public engine::Component {
 public:
  virtual void Collect(const Camera& camera, std::vector<DrawItem>& items) = 0;
};

/// Draws sub-mesh i of its mesh with material i, at its object's place. Materials beyond the last
/// sub-mesh draw that one again. An object that is mirrored by its scale keeps its front side.
class MeshRenderer : public Drawable {
 public:
  MeshPtr mesh;
  std::vector<MaterialPtr> materials;
  int sortingOrder = 0;

  void Collect(const Camera& camera, std::vector<DrawItem>& items) override;
};

}  // namespace render
