// The working form of a triangle mesh for the face fit, and the deformation of one mesh by another.
#pragma once

#include <span>
#include <vector>

#include "platform/base/types.h"
#include "platform/render/mesh.h"
#include "platform/zqplugins/xy_deform.h"

namespace QV {

/// A mesh as plain arrays, with the marks that steer a deformation. An empty array is an absent
/// one. Edge k of a triangle runs from its corner k to the next.
class Geo {
 public:
  /// A triangle that is not part of the mesh, and drives `targetVerts` in place of flaky ones.
  struct GhostTri {
    int v0, v1, v2;
    std::vector<int> targetVerts;
    float weight;
  };

  /// The maps from one placing of a mesh to another.
  struct AffineTransforms {
    std::vector<Matrix2x3> mTriBase;     ///< Of each triangle, onto the new positions.
    std::vector<Matrix2x3> mTriUVBase;   ///< Of each triangle, onto the new UVs.
    std::vector<Matrix2x3> mVertSmooth;  ///< Of each vertex, averaged over its surroundings.
    std::vector<float> areas;            ///< Twice each triangle's; 0 for a flaky one.
  };

  /// How CreateXYDeform works. By default every vertex follows the triangle that it lies in.
  struct XYDeform {
    int smoothPasses = 0;
    float maxOffsetScale = 1;  ///< The most that an offset is stretched.
    int deformStartVert = 0;
    int nDeformVerts = 0;
    bool anchorSmooth = false;  ///< The smoothed maps take each source vertex exactly to its goal.
    bool smoothPos = false;     ///< Positions follow the smoothed maps.
    zq::DeformAveraging averaging = {};
  };

  struct Bounds {
    Vec3 min, max;
  };

  std::vector<int> Tris;
  std::vector<Vec3> Verts;
  std::vector<Vec2> UVs;
  std::vector<Vec3> Normals;
  std::vector<Vec4> Tangents;

  std::vector<bool> FlakyTris;  ///< Triangles too thin or too lively to drive a deformation.
  std::vector<int> TriQuads;    ///< Four a triangle: the corners of its quad, or -1.
  std::vector<int> ForceVerts;  ///< For each deformed vertex, the triangle it must follow, or -1.
  std::vector<GhostTri> GhostTris;

  std::vector<int> NTris;       ///< Three a triangle: the triangle across each edge, or -1.
  std::vector<int> NEdges;      ///< Likewise, that edge's number in the other triangle.
  std::vector<bool> EdgeVerts;  ///< Vertices on the border.

  // Copying

  void Clear() { *this = {}; }
  void ClearNeighbors();
  void ClearSpecialTris();
  void ClearMetadata(bool clearSpecialTris);

  /// Takes the triangles of all sub-meshes, and the first UV channel.
  void GetFromMesh(const render::Mesh& mesh);
  void SetToMesh(render::Mesh& mesh) const;
  /// Gives every vertex a zero UV, unless each has one.
  void ForceUVs();
  /// Everything but the neighbours.
  void CopyFromGeo(const Geo& src);
  void CopyPosFromGeo(const Geo& src) { Verts = src.Verts; }
  void CopyUVsFromGeo(const Geo& src) { UVs = src.UVs; }

  // Topology

  int TriCount() const { return static_cast<int>(Tris.size() / 3); }
  void ReverseWinding();
  void CalcNeighbors();
  /// The first triangle with these corners in any order, or -1.
  int FindTri(int it0, int it1, int it2) const;
  /// Whether three entries of `verts` are corners of the triangle.
  static bool TriInVerts(int i0, int i1, int i2, std::span<const int> verts);
  void RemoveTrisReferencingVerts(std::span<const int> vertIndices);

  // Geometry. Perspective scales x and y, and never changes z.

  Bounds CalcBounds() const;
  /// Pulls pairs and centre-line vertices towards mirror symmetry; `symmetry` is 0 to 1.
  void RemoveAsymmetryOnYZPlane(std::span<const int> symPairs, std::span<const int> center,
                                float symmetry);
  void Transform3x4(const Mat4& m);
  void Transform4x4(const Mat4& m);
  /// For a camera at the origin.
  void ApplyPerspective(float fovDegrees);
  void RemovePerspective(float fovDegrees);
  /// For a camera at z = `distance`, counted from `vOrigin`.
  void ApplyPerspectiveDistance(float distance);
  void RemovePerspectiveDistance(float distance, Vec3 vOrigin = Vec3(0));

  /// The map in x and y that takes triangle 0 onto triangle 1; only a shift if 0 has no area.
  static Matrix2x3 CalcAffineTransform(Vec3 a0, Vec3 b0, Vec3 c0, Vec3 a1, Vec3 b1, Vec3 c1);

  // Marks

  /// Marks the triangles that lie wholly among these vertices.
  void AddFlakyTris(std::span<const int> flakyVerts);
  /// The triangles share `weight`.
  void AddGhostTris(std::span<const int> ghostTriIndices, std::span<const int> targetVerts,
                    float weight);
  /// Four corners a quad; a mirror table adds each quad's mirror image. Logs an error for a quad
  /// that is not made of exactly two triangles.
  void AddTriQuads(std::span<const int> quadVerts, std::span<const int> mirrorTable = {});
  void AllocateForceVerts(int nHiresVerts);
  void AddForceVert(int tri, int vert) { ForceVerts.at(vert) = tri; }

  // Deformation. `src` and `dst` are one mesh in two placings; `src` carries the marks.

  static AffineTransforms CalcAffineTransforms(const Geo& src, const Geo& dst, int smoothPasses,
                                               float maxOffsetScale, bool anchor);

  /// Moves this mesh's vertices in x and y as `src` moves to `dst`, and gives them the UVs of
  /// `dst`. `mDeformOffset` receives, for each vertex, the map that bends its offsets likewise.
  /// Throws std::invalid_argument, with nothing written, for a `src` without triangles, a `dst`
  /// short of its vertices or UVs, or a range of vertices that this mesh lacks.
  void CreateXYDeform(Geo& src, const Geo& dst, const XYDeform& how,
                      std::span<Matrix2x3> mDeformOffset);
};

}  // namespace QV
