/*
 * Bends a sheet of photo with the head and keeps its texture coordinates and materials up to date.
 * Wake has to come first, since it makes the mesh and sizes the vertex buffer; Init then supplies
 * the character and photo and runs a full update. A new fit renews UVs, vertices and material
 * parameters, while a pose rewrites only the vertices. These pass through _positions, which Follow
 * fills and ShowFollowed hands to the mesh.
 */
#include "head/shroud.h"

#include "head/character.h"
#include "platform/base/maths.h"

namespace {

// While the wireframe's lines thicken, the shroud brightens from black at the first line blend to
// white at 1. It is drawn from the second on.
constexpr float BlackAtLineBlend = 0.75f;
constexpr float ShownAboveLineBlend = 0.85f;

zq::BoneWeights HeadBoneWeights(const HeadSet& headset) {
  return {headset.GetShroudWeights(), headset.GetShroudBoneCount(), headset.GetShroudHeadBone()};
}

}  // namespace

void Shroud::Wake() {
  _renderer = Owner().Require<render::MeshRenderer>();
  // A copy of its own, because UVs and vertices are written into it and the head set's mesh serves
  // every character.
  _renderer->mesh = std::make_shared<render::Mesh>(*Character::GetHeadset().ShroudMesh);
  _positions.resize(_renderer->mesh->VertexCount());
}

void Shroud::Init(Character& character, render::TexturePtr tex) {
  _char = character;
  _tex = std::move(tex);
  const Vec2 size = _tex->Size();
  // A photo of 1200 by 800 gives 1.5; one without height counts as square.
  _aspectXY = size.y != 0 ? size.x / size.y : 1;
  UpdateFromChar();
}

void Shroud::UpdateFromChar() {
  if (!HasShape()) return;
  SetupGeometry();
  UpdateVertPositions(_char->GetDeformBasePositions());
  WriteMaterialParams();
}

// False before Init, while the character is not placed, and after DestroyResources has dropped the
// mesh. Updates then do nothing.
bool Shroud::HasShape() const { return _char && _char->IsPlaced() && _renderer->mesh; }

void Shroud::SetupGeometry() {
  const zq::BoneWeights weights = HeadBoneWeights(Character::GetHeadset());
  std::vector<Vec2> uvs(_positions.size());
  for (int vert = 0; vert < std::ssize(uvs); ++vert) uvs[vert] = PhotoUV(vert, weights[vert]);
  _renderer->mesh->SetUvs(0, uvs);
}

/// The more a vertex belongs to the head, the more it has of the head's fit and perspective. A UV
/// beyond the photo is left there: pulling it in would distort the triangles that cross the edge.
Vec2 Shroud::PhotoUV(int vert, float weight) const {
  const HeadSet& headset = Character::GetHeadset();
  const int headVert = headset.GetShroudToHeadVerts()[vert];
  // A vertex wholly on the head takes the UV of its head vertex as it stands, and skips the clamp
  // below.
  if (weight == 1) return _char->GetDeformProjUncroppedUVs()[headVert];

  // How far the fit has moved the matching head vertex from its base. A weight of 0.25 passes on a
  // quarter of it.
  const Vec3 byFit =
      _char->GetDeformBasePosition(headVert) - Character::GetBasePositions()[headVert];
  const Vec3 offset =
      TransformVector(Owner().LocalToWorld(), headset.GetShroudPositions()[vert] + weight * byFit);
  // Weight 0 only shifts the vertex into the image, without perspective. Greater weights move it
  // towards the head's full projection.
  const Vec3 seen = Lerp(offset + _char->TransToImage, _char->Project(offset), weight);
  const Vec2 uv = SceneToPhoto(seen, _aspectXY);
  // The character can ask for clamping, which overrides the rule of leaving outer UVs alone.
  return _char->GetClampBorders() ? glm::clamp(uv, 0.0f, 1.0f) : uv;
}

void Shroud::UpdateVertPositions(std::span<const Vec3> headPositions) {
  const std::optional<Following> following = PrepareToFollow(headPositions);
  if (!following) return;
  Follow(*following);
  ShowFollowed();
}

std::optional<Shroud::Following> Shroud::PrepareToFollow(std::span<const Vec3> headPositions) {
  if (!HasShape()) return std::nullopt;
  const HeadSet& headset = Character::GetHeadset();
  // Gathers everything that Follow needs, including the matrices as they are now. The result views
  // _positions, so that buffer must keep its size until the step is done.
  return Following{
      .skinning = {.weights = HeadBoneWeights(headset),
                   .headWeights = {headset.GetHeadNeckWeights(), headset.GetHeadNeckBoneCount(),
                                   headset.GetHeadBone()},
                   .mHeadBone = _char->GetHeadBoneMatrix(),
                   .mOrient = Owner().LocalToWorld(),
                   .mInvOrient = Owner().WorldToLocal(),
                   .shroudBasePositions = headset.GetShroudPositions(),
                   .headPositions = headPositions,
                   .headBasePositions = Character::GetBasePositions(),
                   .shroudToHeadMap = headset.GetShroudToHeadVerts(),
                   .camDist = _char->CameraDist},
      .positions = _positions};
}

void Shroud::Follow(const Following& following) {
  zq::TransformWeightedShroudNC(following.skinning, following.positions);
}

void Shroud::ShowFollowed() { _renderer->mesh->SetVertices(_positions); }

void Shroud::WriteMaterialParams() {
  for (const render::MaterialPtr& material : _renderer->materials) {
    material->SetMainTexture(_tex);
    material->SetVector("_PosPerspDist", _char->PosPerspDist());
  }
}

void Shroud::SetWireframe(bool wireframe, float lineBlend) {
  // At exactly 0.85 it is still hidden.
  _renderer->SetEnabled(!wireframe || lineBlend > ShownAboveLineBlend);
  // Just above 0.85 the ramp is about 0.1 / 0.25 = 0.4, and squared it gives a brightness of 0.16,
  // so the shroud appears dark.
  const float ramp = wireframe ? InverseLerp(BlackAtLineBlend, 1, lineBlend) : 1;
  for (const render::MaterialPtr& material : _renderer->materials) {
    material->SetColor({Vec3(ramp * ramp), 1});
  }
}

void Shroud::SwapTexture(const TextureSwap& swap) {
  if (!_tex) return;
  swap(_tex);
  // The materials hold the texture that they were given, so they must be told of the exchange.
  WriteMaterialParams();
}

void Shroud::DestroyResources() {
  _tex.reset();
  _renderer->mesh.reset();
  _renderer->materials.clear();
}
