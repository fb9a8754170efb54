// Bends a fine mesh in x and y as a coarse control mesh is bent.
#pragma once

#include <span>

#include "platform/base/types.h"
#include "platform/zqplugins/matrix2x3.h"

namespace zq {

/// One mesh in two placings, and the maps from the first to the second.
struct ControlMesh {
  std::span<const int> srcTris;
  std::span<const int> srcNTris;  ///< The triangle across each edge, or -1 on the border.
  std::span<const Vec3> srcVerts;
  std::span<const Vec3> dstVerts;
  std::span<const QV::Matrix2x3> mTriBase;     ///< Of each triangle, onto dstVerts.
  std::span<const QV::Matrix2x3> mTriUVBase;   ///< Of each triangle, onto the destination's UVs.
  std::span<const QV::Matrix2x3> mVertSmooth;  ///< Of each vertex, averaged over its surroundings.
  std::span<const float> areas;                ///< Of each triangle; 0 for one not to be trusted.
  /// For each fine vertex, the triangle that it clings to wherever it lies, with no smoothing and
  /// no averaging; or -1. May be empty.
  std::span<const int> forceVerts;
};

/// Moves the fine vertices as one stiff piece, as teeth must, instead of each on its own.
struct DeformAveraging {
  float averagePos = 0;     ///< How far positions follow the piece, 0 to 1.
  float averageOffset = 0;  ///< The same for the maps of their offsets.
  /// The fine vertex by which the piece is held; -1 for no averaging.
  int averagePosAnchorVert = -1;
  /// Vertices this far from the anchor begin to follow the control mesh again.
  float avgPosDistFalloffRadius = 0;
  /// The piece turns with the line between these two control vertices...
  int avgPosOrientVert1 = 0, avgPosOrientVert2 = 0;
  /// ...and grows as these spread,
  std::span<const int> orientVertIndices;
  /// except that its scale is drawn towards a fixed one.
  float avgPosFixedScale = 0, avgPosFixedScaleBlend = 0;
  /// The height over the width of the scale at which the mesh will be shown, which it undoes.
  float avgPosAspectRatio = 0;
  float avgPosXOffset = 0, avgPosYOffset = 0;
};

/// The fine mesh. Only the vertices of the given range are written.
struct DeformedMesh {
  std::span<Vec3> Verts;
  std::span<Vec2> UVs;
  std::span<QV::Matrix2x3> mDeformOffset;  ///< What bends a vertex's offsets as it was bent.
  int deformStartVert = 0;
  int nDeformVerts = 0;
};

/// Inside the control mesh a vertex follows the triangle that it lies in, depth included, so that
/// one on a control vertex lands exactly on that vertex; with `smoothPos` it follows the smoothed
/// maps. Outside, it follows the border, more smoothly the further away it is.
void CreateXYDeformNC(const ControlMesh& control, bool smoothPos, const DeformAveraging& averaging,
                      const DeformedMesh& mesh);

}  // namespace zq
