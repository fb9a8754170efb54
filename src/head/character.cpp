// A character's life: what all share, its creation, its photo, and its end.
#include "head/character.h"

#include <stdexcept>

#include "core/checksum.h"
#include "core/perf.h"
#include "core/report.h"
#include "head/character_globals.h"
#include "platform/base/maths.h"
#include "platform/engine/world.h"

namespace {

constexpr int SimplifiedReduceShapes = 16;

// Empty until GlobalInit fills it, and again after GlobalShutdown.
std::optional<CharacterGlobals>& GlobalsOfWorld() {
  return engine::World::Current().Service<std::optional<CharacterGlobals>>();
}

}  // namespace

CharacterGlobals::CharacterGlobals(const HeadSet& headset)
    : fitter(headset),
      regionMesh(MakeRegionMesh(headset)),
      corners(*headset.BaseMesh),
      pose(headset.GetVertCount()) {}

CharacterGlobals& CharacterGlobals::Get() {
  std::optional<CharacterGlobals>& globals = GlobalsOfWorld();
  if (!globals) throw std::logic_error("Characters need Character::GlobalInit first");
  return *globals;
}

void Character::GlobalInit(HeadSet& headset) {
  // Checked before the globals are built, since their constructor already reads the head's meshes.
  if (HeadSet::s_headset != &headset) throw std::runtime_error("The head asset did not load");
  CharacterGlobals& globals = GlobalsOfWorld().emplace(headset);
  if (Perf::SimplifiedBlendShapes()) {
    // This can only lower the count: 40 would become 16, while 10 would stay 10.
    globals.reduceShapes = std::min(globals.reduceShapes, SimplifiedReduceShapes);
  }
}

int Character::ReduceShapes() { return CharacterGlobals::Get().reduceShapes; }

void Character::GlobalShutdown() { GlobalsOfWorld().reset(); }

// GlobalInit has to come first, because the region mesh is taken from the globals and Get throws
// without them.
void Character::Wake() {
  ClearImage();
  ResetAdvancedTuningParams();
  _fitted = FittedMesh(GetHeadset().GetVertCount());
  _deformProjUVs = _fitted.deformProjUncroppedUVs;

  _renderer = Owner().Require<render::MeshRenderer>();
  _wrinklesRenderer = HeadWrinklesObject->Require<render::MeshRenderer>();
  _wiresRenderer = HeadWiresObject->Require<render::MeshRenderer>();
  // This head gets mesh objects of its own, made from the base mesh and region mesh that all heads
  // share.
  _mesh = std::make_shared<render::Mesh>(*GetHeadset().BaseMesh);
  _regionMesh = std::make_shared<render::Mesh>(CharacterGlobals::Get().regionMesh);
  _renderer->mesh = _mesh;
  _wrinklesRenderer->mesh = _regionMesh;

  // Until it is fitted the head has no size, and so covers nothing.
  SetTransform();
}

// While AdvancedTuning is on, takes the editable Adv over into _adv, the set in force, and applies
// it each time.
void Character::Update() {
  if (_destroyedResources || !AdvancedTuning) return;
  // The version in force wins over the one in Adv, so editing the numbers cannot change which
  // version the head was loaded with.
  Adv.LoadVersion = _adv.LoadVersion;
  _adv = Adv;
  Apply();
}

void Character::DestroyResources() {
  // Set first, so that Update does nothing from here on.
  _destroyedResources = true;
  if (ShroudObject) ShroudObject->DestroyResources();
  // The renderers share ownership of the meshes with the members below, so both have to let go
  // before the memory can be freed.
  for (const auto& renderer : {_renderer, _wrinklesRenderer, _wiresRenderer}) {
    if (!renderer) continue;
    renderer->mesh.reset();
    renderer->materials.clear();
  }
  _imgTexture.reset();
  _albedoTexture.reset();
  _mesh.reset();
  _regionMesh.reset();
  _bcMesh.reset();
}

// Replaces the photo and drops all that was derived from the old one. An empty checksum just
// clears; an invalid one, or a texture that cannot be had, is reported and leaves the character
// without image bytes, and its shroud is not set up anew.
void Character::SetImage(std::string checksum, QV::ImageStore::ImageBytes bytes) {
  // The store holds its textures weakly: letting go first would have the same photo decoded again.
  const render::TexturePtr previous = _imgTexture;
  ClearImage();
  if (checksum.empty()) return;

  if (QV::ImageStore::IsValidChecksum(checksum)) {
    _imgTexture = QV::ImageStore::GetOrCreateTexture(checksum, bytes, true);
    _imgChecksum = checksum;
  }
  if (!_imgTexture) {
    QV::Report::Error("Character SetImage couldn't find image " + checksum, "SetImageFailed");
    return;
  }
  QV::Report::Assert(bytes != nullptr);
  _imgBytes = std::move(bytes);
  if (ShroudObject) ShroudObject->Init(*this, _imgTexture);
}

void Character::ClearImage() {
  _imgBytes.reset();
  _imgChecksum.clear();
  _imgTexture.reset();
  _albedoTexture.reset();
  // Landmarks belong to the photo, so they go with it; InvalidateFit alone keeps them.
  _landmarksValid = false;
  InvalidateFit();
}

// Lowers flags only: the old numbers stay in _fitted, so readers have to check the flags before
// relying on them.
void Character::InvalidateFit() {
  _cameraParamsValid = false;
  _deformedMeshValid = false;
  _extractedLightingValid = false;
  _modified = true;
}

// Both copies are set, or the next Update could put the old values of Adv back in force.
void Character::SetAdvancedTuning(const AdvancedTuningParams& adv) { Adv = _adv = adv; }

// Taken from _adv, so an edit to Adv counts only once Update has carried it over.
std::uint32_t Character::CalcAdvancedTuningChecksum() const {
  return QV::Storage::ChecksumObjectUInt32(_adv.AsSaved());
}

std::span<const Vec3> Character::GetOriginalLandmarkVerts() {
  return GetHeadset().LandmarkMesh->Vertices();
}

std::span<const Vec3> Character::GetBasePositions() { return GetHeadset().BaseMesh->Vertices(); }

// Fits a blend shape's movement of one vertex to this head: scaled by the vertex's shares, turned
// by its deformation, then limited sideways.
Vec3 Character::GetDeformBlendshapeOffset(int blendShape, int vertIndex) const {
  Vec3 offset = GetHeadset().GetBlendshapeVertexPosition(blendShape, vertIndex);
  const float sideways = _fitted.sidewaysShares[vertIndex];
  offset.x *= sideways;
  // Only forward movement is also cut by the forward share. With a sideways share of 0.5 and a
  // forward share of 0.25, a z of 4 becomes 0.5, while -4 becomes -2.
  offset.z *= sideways * (offset.z > 0 ? _fitted.forwardShares[vertIndex] : 1);
  // An offset is a difference between positions, so the translation must stay out of it.
  Vec3 bent = _fitted.mDeformOffsets[vertIndex].TransformNoTranslate(offset);
  // The limit applies after the turn, which can move depth or height into x. A reach must not be
  // negative, as std::clamp needs its lower bound no higher than its upper.
  bent.x = std::clamp(bent.x, -_fitted.acrossReaches[vertIndex], _fitted.acrossReaches[vertIndex]);
  return bent;
}

Vec3 Character::GetDeformBlendshapePosition(int blendShape, int vertIndex) const {
  return GetDeformBasePosition(vertIndex) + GetDeformBlendshapeOffset(blendShape, vertIndex);
}

// The pose buffer is shared by all characters: the span shows what was computed last, and must not
// be kept past the next computation or GlobalShutdown.
std::span<const Vec3> Character::GetJustComputedBlendShape() {
  return CharacterGlobals::Get().pose.positions;
}

std::span<const Vec4> Character::GetJustComputedLight() {
  return CharacterGlobals::Get().pose.uv1s;
}

// The index is not checked, and the result is right only while the shared pose still holds this
// character's shape.
Vec3 Character::GetJustComputedBlendShapePersp(int index) const {
  return Project(TransformVector(Owner().LocalToWorld(), GetJustComputedBlendShape()[index]));
}

// Goes out to world space, projects there and comes back, so the result can be used as a local
// position of this head.
Vec3 Character::GetLocalSpacePersp(Vec3 vLocal) const {
  return Owner().InverseTransformPoint(Project(TransformVector(Owner().LocalToWorld(), vLocal)));
}
