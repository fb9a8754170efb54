// Turns weighted blend shapes into the vertex channels of a head.
//
// Shape 0 is the neutral head and every other shape an offset from it, in every channel. "Set"
// writes every vertex; "Add" adds to what is there. Normals and tangents are left unnormalised.
#pragma once

#include <cstdint>
#include <span>

#include "platform/base/types.h"
#include "platform/zqplugins/matrix2x3.h"
#include "platform/zqplugins/work_scheduler.h"

namespace zq {

/// The quantised shapes, one after another, each with all its vertices.
///
/// A vertex has `lightSteps` groups of nine lighting values: what they are at evenly spaced
/// weights up to 1, because shadows do not grow in proportion. The nine end up in `uv1s`, `uv2s`
/// and the w of `tangents`; VertexLight says what they mean.
struct ShapeData {
  std::span<const std::int16_t> shapeValsPos;  ///< Three a vertex.
  std::span<const std::int8_t> shapeValsNrm;   ///< Six a vertex: normal, then tangent.
  std::span<const std::int16_t> shapeValsSh;
  std::span<const float> lightScales;  ///< One a shape.
  float posScale = 1, nrmScale = 1, shScale = 1;
  int vertCount = 0;
  int lightSteps = 0;
};

/// What is written, one entry a vertex.
struct HeadChannels {
  std::span<Vec3> positions;
  std::span<Vec3> normals;
  std::span<Vec4> tangents;
  std::span<Vec4> uv1s;
  std::span<Vec4> uv2s;
};

/// How much each vertex belongs to each region.
struct MeshRegions {
  std::span<const float> meshWeights;  ///< Vertex after vertex.
  int regionCount = 0;
  std::span<const int> nonZeroRanges;  ///< First and last vertex of each region, or empty.
};

/// A head fitted to a face: it replaces the neutral positions and bends every offset.
struct FittedHead {
  std::span<const Vec3> basePositions;
  std::span<const QV::Matrix2x3> deformOffsets;
  /// For each vertex, the share that it takes of the offsets sideways and in depth; all of them
  /// when empty.
  std::span<const float> sidewaysShares = {};
  /// For each vertex, the share that it takes of the offsets forwards besides the share above, and
  /// how far at most the bent offsets take it sideways; all of them, and any distance, when empty.
  std::span<const float> forwardShares = {};
  std::span<const float> acrossReaches = {};
  /// For each vertex, how many times its share of the closed lids' layer it shows: an eye narrower
  /// than the shapes' takes less of them to shut, and once shut shows all of its lid. The
  /// eyeballs' layer is left as it is; all of it everywhere when empty.
  std::span<const float> lidRevealShares = {};
};

/// The neutral head with zero positions, to gather offsets for ApplyBlendShapeNC.
void ZeroBlendShapeNC(const ShapeData& data, const HeadChannels& out);
void SetBlendShapeBaseNC(const ShapeData& data, const HeadChannels& out);
/// `out.positions` is not touched, and may be empty.
void SetBlendShapeBaseNoPosNC(const ShapeData& data, const HeadChannels& out);

void AddBlendShapeNC(const ShapeData& data, int shape, float u, const HeadChannels& out);
void AddBlendShapeRegionsNC(const ShapeData& data, const MeshRegions& regions, int region,
                            int shape, float u, const HeadChannels& out);

/// Turns gathered offsets into positions on the fitted head.
void ApplyBlendShapeNC(std::span<Vec3> positions, const FittedHead& fitted);

// `weights` has one entry a listed shape; `regionWeights` has `regionCount`. Listed shapes that
// are not offsets (0, or -1 for none) are passed over.

void SetBlendShapesNC(const ShapeData& data, std::span<const int> shapes,
                      std::span<const float> weights, const HeadChannels& out);
void SetBlendShapesDeformNC(const ShapeData& data, std::span<const int> shapes,
                            std::span<const float> weights, const FittedHead& fitted,
                            const HeadChannels& out);
void SetBlendShapesRegionsNC(const ShapeData& data, const MeshRegions& regions,
                             std::span<const int> shapes, std::span<const float> regionWeights,
                             const HeadChannels& out);
void SetBlendShapesRegionsDeformNC(const ShapeData& data, const MeshRegions& regions,
                                   std::span<const int> shapes,
                                   std::span<const float> regionWeights, const FittedHead& fitted,
                                   const HeadChannels& out);
/// The same, on the scheduler's threads.
void SetBlendShapesRegionsDeformMT(const ShapeData& data, const MeshRegions& regions,
                                   std::span<const int> shapes,
                                   std::span<const float> regionWeights, const FittedHead& fitted,
                                   const HeadChannels& out, SchedulerHandle hWorkScheduler);

}  // namespace zq
