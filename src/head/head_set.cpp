/*
 * Loads the one shared head set and answers questions about its vertices, and frees and restores
 * its wrinkle textures. Wake runs Load, whose steps build on each other: the assets are decoded
 * first, then named bones, shapes and submeshes are looked up, then the vertex lists are checked,
 * and only then are the controls and wrinkle masks made from them. A std::runtime_error from any
 * of these steps is logged, and the head set does not become the shared one. UnloadWrinkleMaps and
 * ReloadWrinkleMaps work as a pair around a list of texture names.
 */
#include "head/head_set.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/package_data.h"
#include "core/perf.h"
#include "core/stored_file.h"
#include "head/face_closing.h"
#include "head/head_hooks.h"
#include "head/landmarks/face_layout.h"
#include "head/table_controls.h"
#include "platform/base/log.h"
#include "platform/engine/object.h"

namespace {

constexpr std::string_view HeadBoneName = "HeadJoint2";
constexpr int ReducedLightSteps = 2;

void Require(bool condition, const char* problem) {
  if (!condition) throw std::runtime_error(problem);
}

int RequireBone(const QV::HeadWeight& table, std::string_view name) {
  const int bone = table.FindBone(name);
  if (bone < 0) throw std::runtime_error(fmt::format("a weight table lacks {}", name));
  return bone;
}

HeadSet::VertRange RangeOfSubMesh(const render::Mesh& mesh, int subMesh) {
  // The minimum and maximum of an empty range are undefined, so this check must come first.
  Require(!mesh.Triangles(subMesh).empty(), "a material has no triangles");
  const auto [minVert, maxVert] = std::ranges::minmax(mesh.Triangles(subMesh));
  Require(minVert >= 0 && maxVert < mesh.VertexCount(), "a triangle names a missing vertex");
  return {minVert, maxVert};
}

/// The name by which the texture can be had again. One without a name has to stay.
std::string Unload(render::TexturePtr& texture) {
  // Gives up this reference and returns the name. An empty result tells ReloadWrinkleMaps to leave
  // the texture alone, whether it stayed or was never there.
  return texture && !texture->name.empty() ? std::exchange(texture, nullptr)->name : "";
}

}  // namespace

HeadSet::HeadSet() = default;
HeadSet::~HeadSet() = default;

void HeadSet::Wake() {
  // Another head set is already in use, so this one removes its own object.
  if (s_headset) {
    Owner().DestroyNow();
    return;
  }
  try {
    Load();
    // Set only after Load has succeeded, so a head set that failed does not keep a later one from
    // taking its place.
    s_headset = this;
  } catch (const std::runtime_error& error) {
    Log::Error("The head asset cannot be used: {}", error.what());
  }
}

void HeadSet::Load() {
  Require(BaseMesh && ShroudMesh && LandmarkMesh, "a mesh is missing");
  Require(TransitionMaskTexture && NormalMapTexture, "a texture is missing");
  ReadAssets();
  FindParts();
  CheckVertexLists();
  _tableControls = std::make_unique<TableControls>(*this);
  // The hook may be empty, and then there are no capture controls. It is given the table controls,
  // which must therefore exist first.
  if (const auto& make = HeadHooks::Current().makeMocapControls) {
    _mocapControls = make(*_tableControls);
  }
  LoadWrinkleMasks();
}

void HeadSet::ReadAssets() {
  const std::vector<Vec2> uvs(BaseMesh->Uvs(0).begin(), BaseMesh->Uvs(0).end());
  Require(std::ssize(uvs) == GetVertCount(), "the head mesh lacks UVs");

  // Taking the bytes out of the member lets them go once they are decoded, but it also means that
  // the assets can be read only once. The same holds for the weight tables below.
  const std::optional<Bytes> shapes = QV::Storage::LoadBytesBytes(std::exchange(BlendShapes, {}));
  Require(shapes.has_value(), "the blend shapes do not decode");
  _shapes = QV::ReadHeadShapes(
      *shapes, uvs,
      Perf::GetReducedLightingSteps() ? ReducedLightSteps : QV::HeadShapes::InputLightSteps);
  // Wrinkle maps are found by the number of their shape.
  Require(WrinkleMaps.size() == _shapes.shapes.size(), "the wrinkle maps do not suit the shapes");

  // This needs the vertex map, so the shapes must have been read.
  _meshWeights = QV::ReadHeadWeights(std::exchange(MeshWeights, {}), _shapes.vertexMap);
  Require(GetRegionCount() <= MaxRegions, "there are too many regions");
  _regionNonzeroRanges = QV::CalcBoneNonzeroRanges(_meshWeights);
  _headNeckWeights = QV::ReadHeadWeights(std::exchange(HeadNeckWeights, {}), _shapes.vertexMap);

  _shroudWeights = QV::ReadShroudWeights(std::exchange(ShroudWeights, {}), ShroudMesh->Vertices());
  // The shroud's UVs serve only this match and are moved out, so _shroudWeights has none
  // afterwards.
  _shroudToHeadVerts = QV::MapShroudToHead(std::exchange(_shroudWeights.uvs, {}), uvs);
}

void HeadSet::FindParts() {
  _mouthRegions = {RequireBone(_meshWeights, "LMouth"), RequireBone(_meshWeights, "RMouth")};
  _headBone = RequireBone(_headNeckWeights, HeadBoneName);
  _shroudHeadBone = RequireBone(_shroudWeights, HeadBoneName);

  // A fit closes the photo's mouth and finds the blink limits with these; they must be there.
  for (const std::string_view shape : ClosingShapeNames()) {
    if (FindBlendShape(shape) < 0) {
      throw std::runtime_error(fmt::format("the blend shapes lack {}", shape));
    }
  }
  // The mouth's submesh must exist. The loop below stores one range for each submesh, so that a
  // material's number is also the index of its range.
  Require(BaseMesh->SubMeshCount() > MouthMaterial, "the head mesh lacks its mouth");
  for (int subMesh = 0; subMesh < BaseMesh->SubMeshCount(); ++subMesh) {
    _matVertRanges.push_back(RangeOfSubMesh(*BaseMesh, subMesh));
  }
}

void HeadSet::CheckVertexLists() const {
  Require(LandmarkMesh->VertexCount() == QV::FaceLayout::DlibLandmarkCount,
          "the landmark mesh has the wrong number of vertices");
  // The fit walks the landmark mesh's edges by vertex, so a stray corner would reach past them.
  for (int subMesh = 0; subMesh < LandmarkMesh->SubMeshCount(); ++subMesh) {
    Require(std::ranges::all_of(LandmarkMesh->Triangles(subMesh),
                                [](int corner) {
                                  return corner >= 0 && corner < QV::FaceLayout::DlibLandmarkCount;
                                }),
            "a triangle of the landmark mesh names a missing vertex");
  }
  // Looking the landmarks up once here turns a missing vertex into a load error, rather than an
  // index of -1 later on.
  for (int landmark = 0; landmark < LandmarkMesh->VertexCount(); ++landmark) {
    Require(LandmarkToEngineVert(landmark) >= 0, "a landmark has no vertex");
  }
  Require(OriginalToEngineVert(TeethCenterVert) >= 0, "the centre of the teeth has no vertex");
}

void HeadSet::LoadWrinkleMasks() {
  const std::vector<std::string> lines = QV::Storage::GetStreamingAssetLines("WrinkleMasks.csv");
  _wrinkleMasks = ReadWrinkleMasks(QV::Storage::LinesToCSV(lines), _shapes, _meshWeights);
}

// Where a UV seam splits the original vertex, this is the engine vertex with the highest number,
// as the lists ascend: {4, 9} gives 9. An unused or unknown original gives -1.
int HeadSet::OriginalToEngineVert(int originalVertIndex) const {
  const std::span<const int> verts = OriginalToEngineVerts(originalVertIndex);
  return verts.empty() ? -1 : verts.back();
}

// The result is a view into the vertex map, not a copy. A number out of range gives an empty one.
std::span<const int> HeadSet::OriginalToEngineVerts(int originalVertIndex) const {
  const auto& lists = _shapes.vertexMap.originalToEngineVerts;
  if (originalVertIndex < 0 || originalVertIndex >= std::ssize(lists)) return {};
  return lists[originalVertIndex];
}

bool HeadSet::IsSockVert(int vert) const {
  // The search needs SockVerts in ascending order, and in the numbering of the original vertices.
  return std::ranges::binary_search(SockVerts, EngineToOriginalVert(vert));
}

Vec3 HeadSet::GetBlendshapeVertexPosition(int blendShape, int vertIndex) const {
  // The values lie shape after shape: with 100 vertices, vertex 5 of shape 2 is row 205, the
  // values 615 to 617. For any shape but 0 the result is an offset from the neutral head. Neither
  // argument is checked.
  const int row = blendShape * GetVertCount() + vertIndex;
  const auto values = std::span(_shapes.shapeValsPos).subspan(row * QV::HeadShapes::PosVals);
  return Vec3(values[0], values[1], values[2]) * _shapes.posScale;
}

void HeadSet::UnloadWrinkleMaps() {
  // A second call in a row must do nothing. The textures are gone by then, and it would replace
  // their names with empty ones.
  if (!std::exchange(_wrinkleMapsAreLoaded, false)) return;
  _wrinkleMapNames.clear();
  for (WrinkleMap& map : WrinkleMaps) {
    _wrinkleMapNames.push_back({Unload(map.NormalMap), Unload(map.AlbedoMap)});
  }
}

/// A wrinkle map that cannot be had again is left out: the head looks flatter, and goes on.
render::TexturePtr HeadSet::FetchTexture(const std::string& name) const {
  try {
    if (render::TexturePtr texture = LoadTexture(name)) return texture;
    Log::Error("The wrinkle map {} did not come back", name);
  } catch (const std::exception& error) {
    Log::Error("The wrinkle map {} did not come back: {}", name, error.what());
  }
  return nullptr;
}

void HeadSet::ReloadWrinkleMaps() {
  if (_wrinkleMapsAreLoaded) return;

  // Shapes that shared a texture must share it again, to share a slot of the wrinkle blend.
  std::map<std::string, render::TexturePtr> loaded;
  const auto reload = [&](const std::string& name, render::TexturePtr& texture) {
    if (name.empty()) return;
    // A failed fetch is stored as null too, so shapes that share a missing texture do not try it
    // again in this pass.
    if (!loaded.contains(name)) loaded[name] = FetchTexture(name);
    texture = loaded[name];
  };
  // The names were stored in the order of WrinkleMaps, one entry for each shape, so the same index
  // fits both.
  for (std::size_t shape = 0; shape < _wrinkleMapNames.size(); ++shape) {
    reload(_wrinkleMapNames[shape].NormalMap, WrinkleMaps[shape].NormalMap);
    reload(_wrinkleMapNames[shape].AlbedoMap, WrinkleMaps[shape].AlbedoMap);
  }
  _wrinkleMapsAreLoaded = true;
}
