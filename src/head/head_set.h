// The deformable head that every character is made from.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "head/head_asset.h"
#include "head/wrinkle_masks.h"
#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/zqplugins/blend_shapes.h"

class MocapControls;
class TableControls;

/// The head mesh with its blend shapes, regions, bones, shroud and wrinkle maps, and the control
/// table that drives them. Its template assigns the assets; they are read when it wakes, and a bad
/// one is logged and leaves s_headset empty. A second head set destroys itself.
///
/// Vertices are those of BaseMesh, unless they are called original. Lookups trust their indices.
class HeadSet : public engine::Component {
 public:
  /// Either texture may be absent.
  struct WrinkleMap {
    render::TexturePtr NormalMap;
    render::TexturePtr AlbedoMap;

    bool operator==(const WrinkleMap&) const = default;
  };

  /// The vertices that one material's triangles use, both ends included.
  struct VertRange {
    int minVert, maxVert;

    int Count() const { return maxVert - minVert + 1; }
  };

  /// Binds a vertex of the lips to one triangle of the landmark mesh, wherever it lies.
  struct ForceVert {
    std::array<int, 3> landmarks;
    int originalVert;
  };

  static constexpr int FaceMaterial = 0;
  static constexpr int MouthMaterial = 1;
  /// The tongue once more, drawn over the face as far as it sticks out.
  static constexpr int TongueMaterial = 2;
  static constexpr int MaxRegions = 8;

  static inline engine::Ref<HeadSet> s_headset;

  HeadSet();
  ~HeadSet() override;

  // Assigned by the template

  render::MeshPtr BaseMesh;
  render::MeshPtr ShroudMesh;
  render::MeshPtr LandmarkMesh;            ///< The average face: one vertex a landmark.
  render::ShaderPtr BlendShader;           ///< Mixes the wrinkles of the shapes in play.
  render::ShaderPtr BlendWireframeShader;  ///< The wires over them, in the wireframe and its blink.
  render::ShaderPtr RegWireframeShader;
  render::TexturePtr TransitionMaskTexture;
  render::TexturePtr NormalMapTexture;
  render::TexturePtr MouthTexture;                                 ///< Teeth, tongue and throat.
  Bytes BlendShapes, MeshWeights, HeadNeckWeights, ShroudWeights;  ///< Freed once they are read.
  std::vector<WrinkleMap> WrinkleMaps;                             ///< One for each blend shape.
  /// Fetches an unloaded wrinkle map again, by the name of its texture.
  std::function<render::TexturePtr(const std::string& name)> LoadTexture;
  int TeethCenterVert = 0;     ///< The original vertex by which the mouth's interior is held.
  std::vector<int> SockVerts;  ///< The original vertices that line the lips' inside, sorted.
  std::vector<ForceVert> ForceVerts;

  // Vertices

  int GetVertCount() const { return BaseMesh->VertexCount(); }
  int EngineToOriginalVert(int vert) const { return _shapes.vertexMap.engineToOriginalVert[vert]; }
  /// The last of those below, or -1.
  int OriginalToEngineVert(int originalVertIndex) const;
  /// Empty for a vertex that the mesh lacks.
  std::span<const int> OriginalToEngineVerts(int originalVertIndex) const;
  /// The asset numbers the landmarks' vertices first.
  int LandmarkToOriginalVert(int landmarkVertIndex) const { return landmarkVertIndex; }
  int LandmarkToEngineVert(int landmark) const {
    return OriginalToEngineVert(LandmarkToOriginalVert(landmark));
  }
  bool IsSockVert(int vert) const;
  VertRange GetMatVertRange(int mat) const { return _matVertRanges[mat]; }

  // Blend shapes. The Find operations answer -1 for an unknown name.

  int GetBlendShapeVersion() const { return _shapes.version; }
  int GetBlendshapeCount() const { return static_cast<int>(_shapes.shapes.size()); }
  const std::string& GetBlendShapeName(int shape) const { return _shapes.shapes[shape].name; }
  int FindBlendShape(std::string_view name) const { return _shapes.FindShape(name); }
  /// A position for shape 0, an offset for every other.
  Vec3 GetBlendshapeVertexPosition(int blendShape, int vertIndex) const;

  // Regions: the parts of the face in which a shape can have a weight of its own

  int GetRegionCount() const { return _meshWeights.BoneCount(); }
  int FindMeshRegion(std::string_view name) const { return _meshWeights.FindBone(name); }
  float GetMeshRegionWeight(int vert, int region) const {
    return _meshWeights.Weight(vert, region);
  }
  /// How much each shape wrinkles each region, shape after shape.
  std::span<const float> GetTexRegionWeights() const { return _wrinkleMasks.texRegionWeights; }
  int GetMouthRegionCount() const { return static_cast<int>(_mouthRegions.size()); }
  int GetMouthRegion(int i) const { return _mouthRegions[i]; }

  // Bones

  int GetHeadNeckBoneCount() const { return _headNeckWeights.BoneCount(); }
  int FindHeadNeckBone(std::string_view name) const { return _headNeckWeights.FindBone(name); }
  std::span<const float> GetHeadNeckWeights() const { return _headNeckWeights.weights; }
  int GetHeadBone() const { return _headBone; }
  Vec3 GetHeadPivot() const { return _headNeckWeights.bones[_headBone].vPivot; }

  // The shroud

  int GetShroudBoneCount() const { return _shroudWeights.BoneCount(); }
  int FindShroudBone(std::string_view name) const { return _shroudWeights.FindBone(name); }
  int GetShroudHeadBone() const { return _shroudHeadBone; }
  std::span<const float> GetShroudWeights() const { return _shroudWeights.weights; }
  std::span<const Vec3> GetShroudPositions() const { return _shroudWeights.positions; }
  std::span<const int> GetShroudToHeadVerts() const { return _shroudToHeadVerts; }

  // Evaluation. "Set" writes every vertex of `out`, and "Add" adds to what is there. `weights` has
  // one entry for each listed shape; `regionWeights` has one for each shape and region.

  /// The fitted head with these shapes: the path of every frame.
  void SetBlendShapesRegionsDeform(std::span<const int> shapes,
                                   std::span<const float> regionWeights,
                                   const zq::FittedHead& fitted, const zq::HeadChannels& out) const;
  void SetBlendShapesDeform(std::span<const int> shapes, std::span<const float> weights,
                            const zq::FittedHead& fitted, const zq::HeadChannels& out) const;
  void SetBlendShapesRegions(std::span<const int> shapes, std::span<const float> regionWeights,
                             const zq::HeadChannels& out) const;
  void SetBlendShapes(std::span<const int> shapes, std::span<const float> weights,
                      const zq::HeadChannels& out) const;
  void SetBlendShapeBase(const zq::HeadChannels& out) const;
  void SetBlendShapeBaseNoPos(const zq::HeadChannels& out) const;

  /// Starts gathering offsets, which ApplyBlendShapes then puts on a fitted head.
  void ZeroBlendShape(const zq::HeadChannels& out) const;
  void AddBlendShape(int shape, float u, const zq::HeadChannels& out) const;
  void AddBlendShapeRegion(int region, int shape, float u, const zq::HeadChannels& out) const;
  void AddBlendShapesRegion(int region, std::span<const int> shapes, std::span<const float> weights,
                            const zq::HeadChannels& out) const;
  void ApplyBlendShapes(std::span<Vec3> positions, const zq::FittedHead& fitted) const;

  /// Moves each vertex by `m`, as far as it belongs to the bone.
  void TransformWeightedHeadBone(int bone, const Mat4& m, const zq::HeadChannels& channels) const;

  // Controls

  TableControls& GetTableControls() const { return *_tableControls; }
  /// The face-capture controls of that table, which HeadHooks::makeMocapControls made when the
  /// head set woke; null in a program that makes none.
  MocapControls* GetMocapControls() const { return _mocapControls.get(); }

  // Memory: the wrinkle maps can make room while no head is shown

  void UnloadWrinkleMaps();
  void ReloadWrinkleMaps();
  bool WrinkleMapsAreLoaded() const { return _wrinkleMapsAreLoaded; }

 protected:
  void Wake() override;

 private:
  struct WrinkleMapNames {
    std::string NormalMap, AlbedoMap;
  };

  void Load();
  void ReadAssets();
  void FindParts();
  void CheckVertexLists() const;
  void LoadWrinkleMasks();
  render::TexturePtr FetchTexture(const std::string& name) const;
  zq::ShapeData ShapeData() const;
  zq::MeshRegions Regions() const;

  QV::HeadShapes _shapes;
  QV::HeadWeight _meshWeights, _headNeckWeights, _shroudWeights;
  std::vector<int> _regionNonzeroRanges;
  std::vector<int> _shroudToHeadVerts;
  int _headBone = -1, _shroudHeadBone = -1;
  std::array<int, 2> _mouthRegions{};
  std::vector<VertRange> _matVertRanges;
  WrinkleMasks _wrinkleMasks;
  std::unique_ptr<TableControls> _tableControls;
  std::shared_ptr<MocapControls> _mocapControls;  ///< Goes before the table that it drives.

  std::vector<WrinkleMapNames> _wrinkleMapNames;
  bool _wrinkleMapsAreLoaded = true;
};
