// Poses a fitted head, and writes its meshes and materials.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/ranges.h>

#include "core/work_scheduler.h"
#include "head/character.h"
#include "head/character_globals.h"
#include "head/face_parts.h"
#include "head/shape_weights.h"
#include "platform/base/log.h"
#include "platform/base/maths.h"

namespace {

constexpr float FaceBaseSpecIntensity = 0.2f;
constexpr float MouthBaseSpecIntensity = 0.6f;
/// Light from above would leave the mouth dark, so there it comes more from the front.
constexpr float MouthLightTilt = 0.6f;
constexpr float WrinkleSaturation = 0.85f;
// Bounds the divisor in WriteMaterialParams, so a head with faint wrinkles does not get a runaway
// saturation.
constexpr float LeastWrinkleScale = 0.333f;

// The index is the slot in WrinkleBlend::maps, so the order of the names matters, here and in
// ShadowTexNames.
constexpr std::array<std::string_view, WrinkleBlend::Slots> BlendTexNames{
    "_BlendTex0", "_BlendTex1", "_BlendTex2", "_BlendTex3",
    "_BlendTex4", "_BlendTex5", "_BlendTex6", "_BlendTex7"};
constexpr std::array<std::string_view, WrinkleBlend::Slots> ShadowTexNames{
    "_ShadowTex0", "_ShadowTex1", "_ShadowTex2", "_ShadowTex3",
    "_ShadowTex4", "_ShadowTex5", "_ShadowTex6", "_ShadowTex7"};

// One pose serves all heads and holds whichever was posed last. Ask for the channels anew after a
// swap of globals.pose, since earlier ones still point into the buffers swapped out.
zq::HeadChannels Channels() { return CharacterGlobals::Get().pose.Channels(); }

WrinkleTable Wrinkles() {
  const HeadSet& headset = Character::GetHeadset();
  return {headset.WrinkleMaps, headset.GetTexRegionWeights(), headset.GetRegionCount()};
}

// Positions are left to the callers, which set the vertices first.
void WriteShading(render::Mesh& mesh, const zq::HeadChannels& channels) {
  mesh.SetNormals(channels.normals);
  mesh.SetTangents(channels.tangents);
  mesh.SetUvs(1, channels.uv1s);
  mesh.SetUvs(2, channels.uv2s);
  mesh.SetParts(FaceParts(mesh.Triangles(HeadSet::FaceMaterial), channels), HeadSet::FaceMaterial);
}

void SetMaterialRegionWeights(render::Material& material, const WrinkleBlend& wrinkles) {
  material.SetVectorArray("_TexWeights0123Regions", wrinkles.texWeights0123Regions);
  material.SetVectorArray("_TexWeights4567Regions", wrinkles.texWeights4567Regions);
}

/// The wrinkle shaders' words for the sets of folds that have weight somewhere: they mix three.
std::string SetsOfFoldsInUse(const WrinkleBlend& wrinkles) {
  // `set` is the component of the weight vector, and one region with weight is enough. If the
  // regions hold (1, 0, 0, 0) and (0.7, 0.3, 0, 0), set 1 is in use and set 2 is not, which gives
  // TWO_SETS_OF_FOLDS.
  const auto inUse = [&](int set) {
    return std::ranges::any_of(wrinkles.texWeights0123Regions,
                               [&](const Vec4& weights) { return weights[set] != 0; });
  };
  // The highest set is tested first, because its use calls for the full mix whatever set 1 holds.
  // If no set has weight, the answer is ONE_SET_OF_FOLDS.
  if (inUse(2)) return "";
  return inUse(1) ? "TWO_SETS_OF_FOLDS" : "ONE_SET_OF_FOLDS";
}

void SetActiveTextures(render::Material& material, const WrinkleBlend& wrinkles,
                       const std::array<std::string_view, WrinkleBlend::Slots>& names,
                       render::TexturePtr HeadSet::WrinkleMap::*map) {
  // Goes through every slot, used or not, so no texture of an earlier pose stays bound. The member
  // pointer picks the normal or the albedo map.
  for (int slot = 0; slot < WrinkleBlend::Slots; ++slot) {
    material.SetTexture(names[slot], wrinkles.maps[slot].*map);
  }
}

}  // namespace

// Only the first shapeCount shapes count, and both spans must be at least that long. The weights
// lie shape by shape, a full row of regions for each: 3 shapes and 10 regions take 30 weights.
void Character::SetBlendShapesRegionsDeform(std::span<const int> shapes, int shapeCount,
                                            std::span<const float> regionWeights) {
  shapes = shapes.first(shapeCount);
  regionWeights = regionWeights.first(shapeCount * GetHeadset().GetRegionCount());
  GetHeadset().SetBlendShapesRegionsDeform(shapes, regionWeights, _fitted.ForShapes(), Channels());
  ShowPose(BlendWrinkles(Wrinkles(), shapes, regionWeights, GetWrinkleScale()));
}

// Poses several heads in three stages: the main thread prepares them, workers compute each into
// its own buffers, and the main thread writes the meshes one after another.
void Character::SetBlendShapesRegionsDeform(std::span<const PoseOrder> orders) {
  CharacterGlobals& globals = CharacterGlobals::Get();
  const HeadSet& headset = GetHeadset();
  // These buffers are kept between calls and only grow, so posing as many heads again allocates
  // none of them anew.
  std::vector<PoseBuffers>& posed = globals.posedTogether;
  while (posed.size() < orders.size()) posed.emplace_back(headset.GetVertCount());
  // What a head's turn needs from the engine is read here, on the main thread.
  std::vector<std::optional<Shroud::Following>> shrouds(orders.size());
  // Filled on this thread and only read by the workers. Neighbouring elements of a vector<bool>
  // can share a word, so writing them from several threads would be a race.
  std::vector<bool> turns(orders.size());
  for (std::size_t i = 0; i < orders.size(); ++i) {
    Character& character = *orders[i].character;
    // Such a head keeps `turns` false: its shapes are still computed, but it is neither turned nor
    // written to a mesh.
    if (character._destroyedResources) continue;
    // The positions are not posed yet at this point. A worker fills them, and only then does
    // TurnPose let the shroud follow.
    shrouds[i] = character.PrepareToTurn(posed[i].Channels());
    turns[i] = true;
  }
  // Each head writes every vertex of its own buffers, and reads only what no head changes.
  zq::ParallelFor(QV::WorkScheduler::GetHandle(), static_cast<int>(orders.size()), [&](int i) {
    const PoseOrder& order = orders[i];
    const zq::HeadChannels channels = posed[i].Channels();
    headset.SetBlendShapesRegionsDeform(order.shapes, order.regionWeights,
                                        order.character->_fitted.ForShapes(), channels);
    // Turning works on the finished vertices, so it has to come after the shapes.
    if (turns[i]) order.character->TurnPose(channels, shrouds[i]);
  });
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const PoseOrder& order = orders[i];
    // Makes this head's buffers the shared pose without copying, so that Channels() below finds
    // them. Starting from pose P and buffers A, B, the loop ends with B as the pose and P, A left
    // for the next call.
    std::swap(globals.pose, posed[i]);
    if (!turns[i]) continue;
    order.character->WriteTurnedToMesh(Channels(), shrouds[i].has_value());
    // The final `true` says that the mesh is written. Without it ShowPose would turn the same
    // vertices a second time.
    order.character->ShowPose(BlendWrinkles(Wrinkles(), order.shapes, order.regionWeights,
                                            order.character->GetWrinkleScale()),
                              true);
  }
}

void Character::SetNeutralAndApply() {
  const zq::HeadChannels channels = Channels();
  // The fitted positions are copied in here; the next call supplies the neutral shading channels
  // that go with them.
  std::ranges::copy(_fitted.deformBasePositions, channels.positions.begin());
  GetHeadset().SetBlendShapeBaseNoPos(channels);
  ShowPose({});
}

// Works in the caller's own arrays, so only the new count has to be copied back. Entries past that
// count no longer belong to the list.
void Character::ReduceRegionBlendShapes(std::span<int> blendShapeIndices,
                                        std::span<float> blendShapeRegionWeights, int& nBlendShapes,
                                        int maxBlendShapes) {
  WeightedShapes list{blendShapeIndices, blendShapeRegionWeights, nBlendShapes,
                      GetHeadset().GetRegionCount()};
  ReduceToStrongest(list, maxBlendShapes);
  nBlendShapes = list.count;
}

// The common last step of the posing methods. Unless `turned` is set, it takes the pose from the
// shared buffers, so they must hold this head's shapes when it is called.
void Character::ShowPose(const WrinkleBlend& wrinkles, bool turned) {
  if (_destroyedResources) return;
  if (!turned) WriteBlendShapesToMesh();
  // Three indices make a triangle. The whole region mesh becomes a single part, which carries the
  // shader word for the folds in use.
  const int triangles = static_cast<int>(_regionMesh->Triangles().size() / 3);
  _regionMesh->SetParts({{triangles, SetsOfFoldsInUse(wrinkles)}});
  for (const render::MaterialPtr& material : MaterialsOf(_wrinklesRenderer)) {
    SetMaterialRegionWeights(*material, wrinkles);
    SetActiveTextures(*material, wrinkles, BlendTexNames, &HeadSet::WrinkleMap::NormalMap);
    SetActiveTextures(*material, wrinkles, ShadowTexNames, &HeadSet::WrinkleMap::AlbedoMap);
  }
  for (const render::MaterialPtr& material : MaterialsOf(_wiresRenderer)) {
    SetMaterialRegionWeights(*material, wrinkles);
    SetActiveTextures(*material, wrinkles, ShadowTexNames, &HeadSet::WrinkleMap::AlbedoMap);
  }
}

// The stages of the posing of several heads, for one head. It turns the shared buffers in place,
// so they must be posed afresh before each call, or the turn would be applied twice.
void Character::WriteBlendShapesToMesh() {
  const zq::HeadChannels channels = Channels();
  const std::optional<Shroud::Following> shroud = PrepareToTurn(channels);
  TurnPose(channels, shroud);
  WriteTurnedToMesh(channels, shroud.has_value());
}

// Updates _mHeadBone, which TurnPose reads, and so must run before it. The result is empty if
// there is no shroud, or if the shroud gives nothing to follow.
std::optional<Shroud::Following> Character::PrepareToTurn(const zq::HeadChannels& channels) {
  ComputeHeadBoneRotation();
  return ShroudObject ? ShroudObject->PrepareToFollow(channels.positions) : std::nullopt;
}

// Writes to the given channels and the shroud's data but to no member of the head, which lets
// workers run it for different heads at once.
void Character::TurnPose(const zq::HeadChannels& channels,
                         const std::optional<Shroud::Following>& shroud) const {
  // The shroud has weights of its own for the head bone, so it takes the vertices unturned.
  if (shroud) Shroud::Follow(*shroud);
  GetHeadset().TransformWeightedHeadBone(GetHeadset().GetHeadBone(), _mHeadBone, channels);
}

void Character::WriteTurnedToMesh(const zq::HeadChannels& channels, bool shroudFollowed) {
  // The flag can be true only if PrepareToTurn found a ShroudObject, so the pointer needs no test
  // here.
  if (shroudFollowed) ShroudObject->ShowFollowed();
  _mesh->SetVertices(channels.positions);
  WriteShading(*_mesh, channels);
  _regionMesh->SetVertices(channels.positions);
  if (_bcMesh) WriteBarycentricMeshPositions();
}

// The light's direction in the head's own space depends on RotOffset too. It is rewritten along
// with the bone, or the highlights would lag behind the turn.
void Character::ComputeHeadBoneRotation() {
  _mHeadBone = TurnAbout(GetHeadset().GetHeadPivot(), RotOffset);
  for (const render::MaterialPtr& material : MaterialsOf(_renderer)) {
    material->SetVector("_MainLightObjectDirSpec", MainLightObjectDirSpec());
  }
}

// Puts the fitted head without expression into the mesh. _deformProjUVs must have an entry for
// each base vertex.
void Character::WriteToMesh() {
  if (_destroyedResources) return;
  const std::span<const Vec4> assetUVs = GetHeadset().BaseMesh->Uvs(0);
  std::vector<Vec4> uvs;
  for (std::size_t vert = 0; vert < assetUVs.size(); ++vert) {
    // One UV set carries two: the asset UVs in x and y, the place in the photo in z and w.
    uvs.emplace_back(Vec2(assetUVs[vert]), _deformProjUVs[vert]);
  }
  _mesh->SetVertices(_fitted.deformBasePositions);
  _mesh->SetUvs(0, uvs);
  // Overwrites the shading channels of the shared pose, so an expression that was there has to be
  // posed again.
  GetHeadset().SetBlendShapeBaseNoPos(Channels());
  WriteShading(*_mesh, Channels());
}

// The simpler ways to pose

void Character::SetBlendShapesDeform(std::span<const int> shapes, std::span<const float> weights) {
  // Here there is one weight for each shape, where the region versions take a row of them.
  GetHeadset().SetBlendShapesDeform(shapes, weights, _fitted.ForShapes(), Channels());
  ShowPose(BlendWrinklesEvenly(Wrinkles(), shapes, weights, GetWrinkleScale()));
}

void Character::SetBlendShapesRegions(std::span<const int> shapes,
                                      std::span<const float> regionWeights) {
  // Unlike the Deform versions, this passes nothing of _fitted to the head set, and neither does
  // SetBlendShapes below.
  GetHeadset().SetBlendShapesRegions(shapes, regionWeights, Channels());
  ShowPose(BlendWrinkles(Wrinkles(), shapes, regionWeights, GetWrinkleScale()));
}

void Character::SetBlendShapes(std::span<const int> shapes, std::span<const float> weights) {
  GetHeadset().SetBlendShapes(shapes, weights, Channels());
  ShowPose(BlendWrinklesEvenly(Wrinkles(), shapes, weights, GetWrinkleScale()));
}

// Begins the stepwise way to pose: zero, add shapes as often as needed, then ApplyBlendShapes. The
// sums build up in the shared pose, so no other head may be posed in between, and the mesh shows
// nothing until the last step.
void Character::ZeroBlendShapes() { GetHeadset().ZeroBlendShape(Channels()); }

void Character::AddBlendShape(int shape, float u) {
  GetHeadset().AddBlendShape(shape, u, Channels());
}

void Character::AddBlendShapeRegion(int region, int shape, float u) {
  GetHeadset().AddBlendShapeRegion(region, shape, u, Channels());
}

void Character::ApplyBlendShapes() {
  GetHeadset().ApplyBlendShapes(Channels().positions, _fitted.ForShapes());
  // The stepwise way keeps no list of its shapes, so the head is shown with an empty wrinkle
  // blend.
  ShowPose({});
}

void Character::PrintBlendShapes(std::span<const int> shapes, std::span<const float> regionWeights,
                                 std::string_view regionName) {
  const HeadSet& headset = GetHeadset();
  const int region = headset.FindMeshRegion(regionName);
  // An unknown region name gives a negative index, and nothing is logged.
  if (region < 0) return;
  std::vector<std::string> items;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // Picks this region from the row of each shape: with 10 regions, region 3 of the third shape
    // is at 2 * 10 + 3 = 23.
    items.push_back(fmt::format("{}:{}", headset.GetBlendShapeName(shapes[i]),
                                regionWeights[i * headset.GetRegionCount() + region]));
  }
  Log::Info("{}", fmt::join(items, ", "));
}

// Materials

void Character::WriteMaterialParams() {
  for (const render::MaterialPtr& material : MaterialsOf(_renderer)) WriteMaterialParams(*material);
  ShowAlbedo();
  WritePosPerspDist();
}

void Character::WriteMaterialParams(render::Material& mat) const {
  const Vec3 lightDir = _lighting.vMainLightDir;
  // Lowers the light's height, makes a negative z positive and brings the length back to 1: (0,
  // 0.8, -0.6) becomes (0, 0.48, 0.6), then about (0, 0.62, 0.78).
  const Vec3 mouthLightDir =
      Normalized(Vec3(lightDir.x, lightDir.y * MouthLightTilt, std::abs(lightDir.z)));
  const float mouthSpec = _adv.MouthLightMult * _adv.MouthSpecMult * MouthBaseSpecIntensity;
  // A saturation at the threshold or below gives 0, which takes the colour out of the wrinkles as
  // well.
  const float inColor = _lighting.imageSaturation > _adv.BWSatThreshold ? 1 : 0;
  // Weaker wrinkles get more saturation, up to a limit. With a boost of 1, a scale of 1 gives
  // 0.85, while 0.1 is raised to 0.333 and gives about 2.55 instead of 8.5.
  const float wrinkleSat = inColor * _adv.SaturationBoost * WrinkleSaturation /
                           std::max(LeastWrinkleScale, GetWrinkleScale());

  // The shaders get each direction and a scalar in one vector, the scalar in w.
  mat.SetVector("_MainLightDirDirec", {lightDir, _lighting.directionality});
  mat.SetVector("_MainLightDirTiltFrontMouthSpec", {mouthLightDir, mouthSpec});
  mat.SetVector("_MainLightObjectDirSpec", MainLightObjectDirSpec());
  mat.SetVector("_LightMultSat", {_lighting.vLightMult * _adv.MouthLightMult, inColor});
  mat.SetVector("_MainLightColorWrinkleSat",
                {_lighting.vMainLightColor * _lighting.vLightMult, wrinkleSat});
  // Shading, layer shifts, lip palette, the photo's finish and its aspect, by zq::irradiance.
  mat.SetVectorArray("_Irradiance", _lighting.vIrradiance);
  // Takes back what SetToOriginalImgTexture sets.
  mat.SetFloat("_ShowPhoto", 0);
}

// The inverse of the head's whole rotation, fitted plus offset, brings the light into the space of
// the unturned head. It must be written again when either the rotation or the lighting changes.
Vec4 Character::MainLightObjectDirSpec() const {
  return {glm::inverse(EulerToQuat(RotToImage + RotOffset)) * _lighting.vMainLightDir,
          _adv.FaceSpecMult * FaceBaseSpecIntensity};
}

void Character::WritePosPerspDist() {
  // The wrinkle and wire renderers need the same placement as the head, or their layers would not
  // line up with it.
  for (const auto& renderer : {_renderer, _wrinklesRenderer, _wiresRenderer}) {
    for (const render::MaterialPtr& material : MaterialsOf(renderer)) {
      material->SetVector("_PosPerspDist", PosPerspDist());
    }
  }
}

void Character::ShowAlbedo() {
  const std::span<const render::MaterialPtr> materials = MaterialsOf(_renderer);
  // A renderer without materials is passed over, since indexing an empty span is undefined.
  if (!materials.empty()) materials[HeadSet::FaceMaterial]->SetMainTexture(_albedoTexture);
}

void Character::SetToOriginalImgTexture() {
  for (const render::MaterialPtr& material : MaterialsOf(_renderer)) {
    material->SetMainTexture(_imgTexture);
    material->SetFloat("_ShowPhoto", 1);
  }
}

void Character::SetRenderTextures(const render::SampledPtr& normalTex,
                                  const render::SampledPtr& albedoTex) {
  for (const render::MaterialPtr& material : MaterialsOf(_renderer)) {
    material->SetTexture("_BlendedNormal", normalTex);
    material->SetTexture("_BlendedAlbedo", albedoTex);
  }
}

std::optional<Rect> Character::SceneBounds() const {
  if (!_mesh || !_renderer || _mesh->Vertices().empty()) return std::nullopt;
  // As the shaders place a vertex: turned and scaled about the head's origin, seen in the head's
  // own perspective, and moved to its place in the photo.
  const glm::mat3 model(_renderer->Owner().LocalToWorld());
  const Vec4 place = PosPerspDist();
  Vec2 min(std::numeric_limits<float>::max());
  // lowest() is the most negative float, whereas min() would be the smallest positive one and
  // spoil the bounds of a head at negative coordinates.
  Vec2 max(std::numeric_limits<float>::lowest());
  for (const Vec3& vertex : _mesh->Vertices()) {
    const Vec3 offset = model * vertex;
    // Nearer parts look larger: with w = 10, a vertex at z = 2 is scaled by 10 / 8, so x = 4 lands
    // at 5 before the shift. At z = w the division has no finite result, which the next test
    // catches.
    const Vec2 seen = Vec2(offset) * place.w / (place.w - offset.z) + Vec2(place);
    if (!std::isfinite(seen.x) || !std::isfinite(seen.y)) {
      // Such a vertex may take its triangles anywhere.
      constexpr float Anywhere = 1e30f;
      // Huge but finite corners, so later arithmetic on the rectangle does not run into
      // infinities.
      return Rect::FromCorners(Vec2(-Anywhere), Vec2(Anywhere));
    }
    min = glm::min(min, seen);
    max = glm::max(max, seen);
  }
  return Rect::FromCorners(min, max);
}

void Character::HideCharacter() {
  if (_renderer) _renderer->SetEnabled(false);
}

void Character::DownsampleTextures(const TextureSwap& downsample) { SwapTextures(downsample); }

void Character::UndoDownsampleTextures(const TextureSwap& undo) { SwapTextures(undo); }

// `swap` changes the texture pointer in place, and the caller's choice of it decides the
// direction. The material still holds the former texture until ShowAlbedo binds the new one.
void Character::SwapTextures(const TextureSwap& swap) {
  if (ShroudObject) ShroudObject->SwapTexture(swap);
  if (!_albedoTexture) return;
  swap(_albedoTexture);
  ShowAlbedo();
}
