/*
 * Sums weighted, quantised offsets onto the neutral head, one Vertex for each vertex, and writes
 * the sums to the output channels. The functions that set listed shapes all run through SetShapes
 * and differ in two callables: one gives the weight of a shape at a vertex, the other turns the
 * summed offset into a position. The Add functions instead load what the channels hold, add one
 * shape and store it back, so the channels must have been set before. Neutral leaves the position
 * out, so that the same sum can go onto the asset's head or a fitted one.
 */
#include "platform/zqplugins/blend_shapes.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/base/maths.h"

namespace zq {
namespace {

constexpr int PosVals = 3;
constexpr int NrmVals = 6;
constexpr int LightVals = 9;

/// Fewer vertices than this are done sooner than another thread wakes.
constexpr int VerticesPerTask = 1024;
/// The vertices whose sums a task keeps at once.
constexpr int VerticesPerRun = 128;

/// One vertex in every channel, or an offset to one.
struct Vertex {
  Vec3 position, normal;
  Vec4 tangent, uv1, uv2;

  void AddLight(const std::int16_t* values, float scale) {
    uv1 += Vec4(values[0], values[1], values[2], values[3]) * scale;
    uv2 += Vec4(values[4], values[5], values[6], values[7]) * scale;
    tangent.w += values[8] * scale;
  }
};

/// The light steps are the corners of a line that starts at zero; its ends run on straight.
void AddLight(const ShapeData& data, std::size_t entry, float weight, float scale, Vertex& sum) {
  // With 4 steps a weight of 0.6 lies at 2.4, so it takes 0.4 of the third group and 0.6 of the
  // second. `lightSteps` must be at least 1, or the clamp below has no valid range.
  const std::int16_t* steps = &data.shapeValsSh[entry * data.lightSteps * LightVals];
  const float along = weight * data.lightSteps;
  // Clamping the step but not the share carries the end segments on: with 4 steps a weight of 1.25
  // gives a share of 2, which is twice the last group less the one before.
  const int next = std::clamp(static_cast<int>(along), 0, data.lightSteps - 1);
  const float share = along - next;
  sum.AddLight(steps + next * LightVals, share * scale);
  // Below the first step the lower corner is zero, so there is nothing to add.
  if (next > 0) sum.AddLight(steps + (next - 1) * LightVals, (1 - share) * scale);
}

Vec3 StoredPosition(const ShapeData& data, std::size_t entry) {
  const std::int16_t* position = &data.shapeValsPos[entry * PosVals];
  return Vec3(position[0], position[1], position[2]) * data.posScale;
}

void AddFrame(const ShapeData& data, std::size_t entry, float weight, Vertex& sum) {
  const std::int8_t* frame = &data.shapeValsNrm[entry * NrmVals];
  const float scale = weight * data.nrmScale;
  sum.normal += Vec3(frame[0], frame[1], frame[2]) * scale;
  // The w is left alone because AddLight gathers the ninth lighting value there.
  sum.tangent += Vec4(frame[3], frame[4], frame[5], 0) * scale;
}

/// The neutral head, without its position.
Vertex Neutral(const ShapeData& data, int vert) {
  // Both calls below add to this, so it relies on the vectors starting at zero.
  Vertex vertex;
  AddFrame(data, vert, 1, vertex);
  // A weight of 1 lands exactly on the last step, so the neutral lighting is that group alone.
  AddLight(data, vert, 1, data.shScale, vertex);
  return vertex;
}

void AddShape(const ShapeData& data, int shape, int vert, float weight, Vertex& sum) {
  if (shape <= 0 || weight == 0) return;
  // Widened before multiplying, so that many shapes of many vertices do not overflow an int. With
  // 1000 vertices, vertex 5 of shape 2 is entry 2005.
  const std::size_t entry = static_cast<std::size_t>(shape) * data.vertCount + vert;
  sum.position += StoredPosition(data, entry) * weight;
  AddFrame(data, entry, weight, sum);
  AddLight(data, entry, weight, data.shScale * data.lightScales[shape], sum);
}

Vertex Load(const HeadChannels& from, int vert) {
  return {from.positions[vert], from.normals[vert], from.tangents[vert], from.uv1s[vert],
          from.uv2s[vert]};
}

void StoreShading(const Vertex& vertex, int vert, const HeadChannels& out) {
  out.normals[vert] = vertex.normal;
  out.tangents[vert] = vertex.tangent;
  out.uv1s[vert] = vertex.uv1;
  out.uv2s[vert] = vertex.uv2;
}

void Store(const Vertex& vertex, int vert, const HeadChannels& out) {
  out.positions[vert] = vertex.position;
  StoreShading(vertex, vert, out);
}

// Where a vertex goes, given the sum of its offsets.

auto OnAsset(const ShapeData& data) {
  return [&data](int vert, Vertex& sum) { sum.position += StoredPosition(data, vert); };
}

// The shares scale the offset along the asset's axes, before the matrix bends it; the reach limits
// the result after the bend. Changing that order changes the shape.
Vec3 FittedPosition(const FittedHead& fitted, int vert, Vec3 offset) {
  if (!fitted.sidewaysShares.empty()) {
    const float share = fitted.sidewaysShares[vert];
    offset.x *= share;
    offset.z *= share;
  }
  // This comes on top of the share above: a z of 2 with both shares at 0.5 ends as 0.5. Offsets
  // backwards skip it.
  if (!fitted.forwardShares.empty() && offset.z > 0) offset.z *= fitted.forwardShares[vert];
  Vec3 bent = fitted.deformOffsets[vert].TransformNoTranslate(offset);
  if (!fitted.acrossReaches.empty()) {
    // Reaches must not be negative, or the clamp's bounds cross. A reach of 0.3 turns an x of -0.5
    // into -0.3 and leaves y and z as they are.
    bent.x = std::clamp(bent.x, -fitted.acrossReaches[vert], fitted.acrossReaches[vert]);
  }
  return fitted.basePositions[vert] + bent;
}

auto OnFitted(const FittedHead& fitted) {
  return [&fitted](int vert, Vertex& sum) {
    // Until here the sum's position is a bare offset; from here it is a place on the fitted head.
    sum.position = FittedPosition(fitted, vert, sum.position);
    // This needs the finished sum, because the shapes add to uv1 as well.
    if (!fitted.lidRevealShares.empty()) {
      // uv1 holds the reveal, then which layer it is: 0 for the closed lid.
      sum.uv1.z *= Lerp(fitted.lidRevealShares[vert], 1.0f, sum.uv1.w);
    }
  };
}

// The weight of a listed shape at a vertex.

auto Everywhere(std::span<const float> weights) {
  return [weights](std::size_t listed, int) { return weights[listed]; };
}

// Weighs a shape by the regions that a vertex belongs to: shape weights of 1 and 0.5 at a vertex
// that is 0.25 and 0.75 in the two regions give 0.625. `regionWeights` holds `regionCount` values
// for one listed shape after another.
auto ByRegion(const MeshRegions& regions, std::span<const float> regionWeights) {
  return [&regions, regionWeights](std::size_t listed, int vert) {
    const float* ofShape = &regionWeights[listed * regions.regionCount];
    const float* ofVertex = &regions.meshWeights[vert * regions.regionCount];
    return std::inner_product(ofShape, ofShape + regions.regionCount, ofVertex, 0.0f);
  };
}

/// Each task takes runs of vertices through one shape after another, so that it reads each shape's
/// values in the order in which they are stored, not a few from every shape for each vertex, and
/// its sums stay in the nearest cache. A vertex still adds its shapes in the order listed.
void SetShapes(const ShapeData& data, std::span<const int> shapes, const auto& weightAt,
               const auto& place, const HeadChannels& out,
               SchedulerHandle hWorkScheduler = NoScheduler) {
  // A task writes just the vertices of its range and keeps its own sums, so tasks need no lock as
  // long as their ranges do not overlap.
  ParallelForRanges(hWorkScheduler, data.vertCount, VerticesPerTask, [&](int first, int last) {
    std::array<Vertex, VerticesPerRun> sums;
    for (int begin = first; begin < last; begin += VerticesPerRun) {
      const int end = std::min(begin + VerticesPerRun, last);
      // Starts the run from the neutral head, which also clears the sums of the run before.
      for (int vert = begin; vert < end; ++vert) sums[vert - begin] = Neutral(data, vert);
      for (std::size_t listed = 0; listed < shapes.size(); ++listed) {
        // AddShape would pass over these too, but only after a weight had been worked out for
        // every vertex.
        if (shapes[listed] <= 0) continue;
        for (int vert = begin; vert < end; ++vert) {
          AddShape(data, shapes[listed], vert, weightAt(listed, vert), sums[vert - begin]);
        }
      }
      for (int vert = begin; vert < end; ++vert) {
        Vertex& sum = sums[vert - begin];
        // Placing waits until all shapes are in, because the limits in FittedPosition act on the
        // whole offset and would give another result shape by shape.
        place(vert, sum);
        Store(sum, vert, out);
      }
    }
  });
}

void AddShapeAt(const ShapeData& data, int shape, int vert, float weight, const HeadChannels& out) {
  // All five channels are read and written back, so none of them may be empty here, positions
  // included.
  Vertex sum = Load(out, vert);
  AddShape(data, shape, vert, weight, sum);
  Store(sum, vert, out);
}

}  // namespace

void ZeroBlendShapeNC(const ShapeData& data, const HeadChannels& out) {
  for (int vert = 0; vert < data.vertCount; ++vert) Store(Neutral(data, vert), vert, out);
}

void SetBlendShapeBaseNC(const ShapeData& data, const HeadChannels& out) {
  // With no shapes listed the neutral head is left, and OnAsset adds its stored position.
  SetBlendShapesNC(data, {}, {}, out);
}

void SetBlendShapeBaseNoPosNC(const ShapeData& data, const HeadChannels& out) {
  for (int vert = 0; vert < data.vertCount; ++vert) StoreShading(Neutral(data, vert), vert, out);
}

void AddBlendShapeNC(const ShapeData& data, int shape, float u, const HeadChannels& out) {
  for (int vert = 0; vert < data.vertCount; ++vert) AddShapeAt(data, shape, vert, u, out);
}

void AddBlendShapeRegionsNC(const ShapeData& data, const MeshRegions& regions, int region,
                            int shape, float u, const HeadChannels& out) {
  for (int vert = 0; vert < data.vertCount; ++vert) {
    // The weights lie vertex after vertex: with 4 regions, region 2 of vertex 10 is at 42.
    const float share = regions.meshWeights[vert * regions.regionCount + region];
    AddShapeAt(data, shape, vert, u * share, out);
  }
}

void ApplyBlendShapeNC(std::span<Vec3> positions, const FittedHead& fitted) {
  for (int vert = 0; vert < std::ssize(positions); ++vert) {
    // The offset is overwritten with its position, so a second call would bend the positions as if
    // they were offsets. The lids' reveal is not applied here, since it lives in uv1.
    positions[vert] = FittedPosition(fitted, vert, positions[vert]);
  }
}

void SetBlendShapesNC(const ShapeData& data, std::span<const int> shapes,
                      std::span<const float> weights, const HeadChannels& out) {
  SetShapes(data, shapes, Everywhere(weights), OnAsset(data), out);
}

void SetBlendShapesDeformNC(const ShapeData& data, std::span<const int> shapes,
                            std::span<const float> weights, const FittedHead& fitted,
                            const HeadChannels& out) {
  SetShapes(data, shapes, Everywhere(weights), OnFitted(fitted), out);
}

void SetBlendShapesRegionsNC(const ShapeData& data, const MeshRegions& regions,
                             std::span<const int> shapes, std::span<const float> regionWeights,
                             const HeadChannels& out) {
  SetShapes(data, shapes, ByRegion(regions, regionWeights), OnAsset(data), out);
}

void SetBlendShapesRegionsDeformNC(const ShapeData& data, const MeshRegions& regions,
                                   std::span<const int> shapes,
                                   std::span<const float> regionWeights, const FittedHead& fitted,
                                   const HeadChannels& out) {
  // Shares the threaded version's path, so the two cannot drift apart in what they compute.
  SetBlendShapesRegionsDeformMT(data, regions, shapes, regionWeights, fitted, out, NoScheduler);
}

void SetBlendShapesRegionsDeformMT(const ShapeData& data, const MeshRegions& regions,
                                   std::span<const int> shapes,
                                   std::span<const float> regionWeights, const FittedHead& fitted,
                                   const HeadChannels& out, SchedulerHandle hWorkScheduler) {
  SetShapes(data, shapes, ByRegion(regions, regionWeights), OnFitted(fitted), out, hWorkScheduler);
}

}  // namespace zq
