// The head set poses a head: its own shapes, scales and regions with the caller's weights.
#include "core/work_scheduler.h"
#include "head/head_set.h"
#include "platform/zqplugins/skinning.h"

// Hands the head's own tables to the zq routines, so that callers supply only shapes, weights and
// output channels. Most methods pass a fresh ShapeData(), and those that weight by region add
// Regions(). A fitted head is reached in two ways: one call to a Deform method, or ZeroBlendShape,
// then the Add methods, then ApplyBlendShapes. SetBlendShapesRegionsDeform is the one method that
// also passes the work scheduler. Nothing here changes the head set.
void HeadSet::SetBlendShapesRegionsDeform(std::span<const int> shapes,
                                          std::span<const float> regionWeights,
                                          const zq::FittedHead& fitted,
                                          const zq::HeadChannels& out) const {
  zq::SetBlendShapesRegionsDeformMT(ShapeData(), Regions(), shapes, regionWeights, fitted, out,
                                    QV::WorkScheduler::GetHandle());
}

void HeadSet::SetBlendShapesDeform(std::span<const int> shapes, std::span<const float> weights,
                                   const zq::FittedHead& fitted,
                                   const zq::HeadChannels& out) const {
  zq::SetBlendShapesDeformNC(ShapeData(), shapes, weights, fitted, out);
}

void HeadSet::SetBlendShapesRegions(std::span<const int> shapes,
                                    std::span<const float> regionWeights,
                                    const zq::HeadChannels& out) const {
  zq::SetBlendShapesRegionsNC(ShapeData(), Regions(), shapes, regionWeights, out);
}

void HeadSet::SetBlendShapes(std::span<const int> shapes, std::span<const float> weights,
                             const zq::HeadChannels& out) const {
  zq::SetBlendShapesNC(ShapeData(), shapes, weights, out);
}

void HeadSet::SetBlendShapeBase(const zq::HeadChannels& out) const {
  zq::SetBlendShapeBaseNC(ShapeData(), out);
}

void HeadSet::SetBlendShapeBaseNoPos(const zq::HeadChannels& out) const {
  zq::SetBlendShapeBaseNoPosNC(ShapeData(), out);
}

void HeadSet::ZeroBlendShape(const zq::HeadChannels& out) const {
  zq::ZeroBlendShapeNC(ShapeData(), out);
}

void HeadSet::AddBlendShape(int shape, float u, const zq::HeadChannels& out) const {
  // A zero weight adds nothing, so the call is skipped. The test is exact: tiny and negative
  // weights still go through.
  if (u != 0) zq::AddBlendShapeNC(ShapeData(), shape, u, out);
}

void HeadSet::AddBlendShapeRegion(int region, int shape, float u,
                                  const zq::HeadChannels& out) const {
  if (u != 0) zq::AddBlendShapeRegionsNC(ShapeData(), Regions(), region, shape, u, out);
}

void HeadSet::AddBlendShapesRegion(int region, std::span<const int> shapes,
                                   std::span<const float> weights,
                                   const zq::HeadChannels& out) const {
  // The list of shapes sets the length, so `weights` must be at least as long; the spans don't
  // check. A shape listed twice is added twice.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    AddBlendShapeRegion(region, shapes[i], weights[i], out);
  }
}

void HeadSet::ApplyBlendShapes(std::span<Vec3> positions, const zq::FittedHead& fitted) const {
  zq::ApplyBlendShapeNC(positions, fitted);
}

void HeadSet::TransformWeightedHeadBone(int bone, const Mat4& m,
                                        const zq::HeadChannels& channels) const {
  // Normals need the inverse transpose to stay perpendicular when `m` stretches unevenly. With x
  // doubled, the edge (1, -1) becomes (2, -1) and its normal (1, 1) becomes (0.5, 1), whose dot
  // product is still 0. So `m` must be invertible.
  const Mat4 mNormal = glm::transpose(glm::inverse(m));
  zq::TransformWeightedHeadBoneNC({GetHeadNeckWeights(), GetHeadNeckBoneCount(), bone}, m, mNormal,
                                  channels.positions, channels.normals, channels.tangents);
}

// The light scales come from the wrinkle masks and the vertex count from BaseMesh, so both must be
// loaded before any shape is evaluated.
zq::ShapeData HeadSet::ShapeData() const {
  return {.shapeValsPos = _shapes.shapeValsPos,
          .shapeValsNrm = _shapes.shapeValsNrm,
          .shapeValsSh = _shapes.shapeValsSh,
          .lightScales = _wrinkleMasks.lightScales,
          .posScale = _shapes.posScale,
          .nrmScale = _shapes.nrmScale,
          .shScale = _shapes.shScale,
          .vertCount = GetVertCount(),
          .lightSteps = _shapes.lightSteps};
}

zq::MeshRegions HeadSet::Regions() const {
  return {_meshWeights.weights, GetRegionCount(), _regionNonzeroRanges};
}
