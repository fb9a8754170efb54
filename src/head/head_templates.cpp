// Reads the files that tools/head-asset makes; docs/head.md describes them.
#include "head/head_templates.h"

#include "head/byte_reader.h"
#include "head/character.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/package.h"
#include "platform/media/picture_codec.h"

namespace HeadTemplates {
namespace {

// A missing file becomes an exception that names it. BuildHeadSet catches it while the head set is
// being built; a later call through HeadSet::LoadTexture throws to its caller.
Bytes ReadAsset(const std::string& name) {
  std::optional<Bytes> bytes = ReadFile(AssetPath("head") / name);
  if (!bytes) throw std::runtime_error(name + " is missing");
  // `*bytes` is an lvalue, so without the move the whole file would be copied.
  return std::move(*bytes);
}

render::TexturePtr LoadTexture(const std::string& name, render::TextureOptions options = {}) {
  std::optional<Picture> picture = media::DecodePicture(ReadAsset(name + ".png"));
  if (!picture) throw std::runtime_error(name + ".png is damaged");
  auto texture = std::make_shared<render::Texture>(std::move(*picture), options);
  // The name is kept without its extension, because that is the form this function takes when a
  // texture is fetched again.
  texture->name = name;
  return texture;
}

// The reader runs straight through the file, so the calls must keep its order: positions, normals,
// UVs, colours, then the index lists.
render::MeshPtr LoadMesh(const std::string& name) {
  const Bytes bytes = ReadAsset(name + ".mesh");
  QV::ByteReader reader(bytes);
  auto mesh = std::make_shared<render::Mesh>();
  mesh->SetVertices(reader.ReadArray<Vec3>());
  mesh->SetNormals(reader.ReadArray<Vec3>());
  mesh->SetUvs(0, reader.ReadArray<Vec2>());
  mesh->SetColors(reader.ReadArray<Color>());
  const int subMeshes = reader.ReadCount(sizeof(std::int32_t));
  for (int subMesh = 0; subMesh < subMeshes; ++subMesh) {
    // A list's place in the file becomes its submesh number. For the head this has to agree with
    // FaceMaterial, MouthMaterial and TongueMaterial.
    mesh->SetTriangles(reader.ReadArray<int>(), subMesh);
  }
  return mesh;
}

/// Shapes with the same folds share their textures, and so a slot of the blend shader.
std::vector<HeadSet::WrinkleMap> LoadWrinkleMaps() {
  const Bytes bytes = ReadAsset("wrinkles.bin");
  QV::ByteReader reader(bytes);
  // The empty name is there from the start with two null textures, so a shape without folds gets
  // an empty map and no file is looked for.
  std::map<std::string, HeadSet::WrinkleMap> sets{{"", {}}};
  std::vector<HeadSet::WrinkleMap> maps(reader.ReadCount(sizeof(std::int32_t)));
  for (HeadSet::WrinkleMap& map : maps) {
    const std::string set = reader.ReadString();
    // Each set is read once, and later shapes copy its pointers. Shapes named "a", "a" and "" load
    // two textures in all, and the first two maps compare equal.
    if (!sets.contains(set))
      sets[set] = {LoadTexture(set + "_normals"), LoadTexture(set + "_shadows")};
    map = sets[set];
  }
  return maps;
}

void LoadNamedVertices(HeadSet& headSet) {
  const Bytes bytes = ReadAsset("vertices.bin");
  QV::ByteReader reader(bytes);
  headSet.TeethCenterVert = reader.ReadInt();
  // The list is not sorted here, so the file must already hold it in ascending order.
  headSet.SockVerts = reader.ReadArray<int>();
  headSet.ForceVerts = reader.ReadArray<HeadSet::ForceVert>();
}

void AssignAssets(HeadSet& headSet) {
  headSet.BaseMesh = LoadMesh("head");
  headSet.ShroudMesh = LoadMesh("shroud");
  headSet.LandmarkMesh = LoadMesh("landmarks");
  headSet.BlendShader = render::Shader::Find("head/blend");
  headSet.BlendWireframeShader = render::Shader::Find("head/blend_wireframe");
  headSet.RegWireframeShader = render::Shader::Find("head/preview_wireframe");
  headSet.TransitionMaskTexture = LoadTexture("skin_mask");
  headSet.NormalMapTexture = LoadTexture("fine_normals");
  headSet.MouthTexture = LoadTexture("mouth", {.mipmaps = true});
  // Trilinear filtering blends between mipmap levels, which is why this texture is loaded with
  // mipmaps.
  headSet.MouthTexture->filter = render::Filter::Trilinear;
  headSet.BlendShapes = ReadAsset("shapes.bin");
  headSet.MeshWeights = ReadAsset("regions.weights");
  headSet.HeadNeckWeights = ReadAsset("neck.weights");
  headSet.ShroudWeights = ReadAsset("shroud.weights");
  headSet.WrinkleMaps = LoadWrinkleMaps();
  // The lambda hides the options parameter, which the one-argument std::function has no place for.
  // Maps fetched again get the same default options as LoadWrinkleMaps gave them.
  headSet.LoadTexture = [](const std::string& name) { return LoadTexture(name); };
  LoadNamedVertices(headSet);
}

// A failure part-way leaves the later members unassigned. The object is then switched off, and the
// exception goes no further.
void BuildHeadSet(engine::Object& object) {
  try {
    AssignAssets(object.Add<HeadSet>());
  } catch (const std::exception& error) {
    Log::Error("Can't read the head asset: {}", error.what());
    object.SetActive(false);
  }
}

engine::Object& AddPart(engine::Object& head, std::string name, int layer,
                        render::MaterialPtr material) {
  engine::Object& part = head.CreateChild(std::move(name));
  part.SetLayer(layer);
  part.Add<render::MeshRenderer>().materials = {std::move(material)};
  return part;
}

// Reads the texture from the head set, which must therefore exist before a character is built.
// Each call makes a material of its own around the shared texture.
render::MaterialPtr MouthMaterial(const std::string& shader) {
  render::MaterialPtr material = render::MakeMaterial(shader);
  material->SetTexture("_MouthTex", Character::GetHeadset().MouthTexture);
  return material;
}

void BuildCharacter(engine::Object& head) {
  // The order follows HeadSet's constants: face 0, mouth 1, tongue 2.
  head.Add<render::MeshRenderer>().materials = {
      render::MakeMaterial("head/face"), MouthMaterial("head/mouth"), MouthMaterial("head/tongue")};

  Shroud& shroud =
      AddPart(head, "Shroud", head.Layer(), render::MakeMaterial("head/shroud")).Add<Shroud>();
  Character& character = head.Add<Character>();
  character.ShroudObject = shroud;
  const HeadSet& headSet = Character::GetHeadset();
  // The two blend objects go on BlendLayer to stay out of the other cameras' view, while the
  // shroud above shares the head's layer.
  character.HeadWrinklesObject = AddPart(head, "HeadWrinkles", BlendLayer,
                                         std::make_shared<render::Material>(headSet.BlendShader));
  character.HeadWiresObject =
      AddPart(head, "HeadWires", BlendLayer,
              std::make_shared<render::Material>(headSet.BlendWireframeShader));
}

}  // namespace

// Made at the first call and kept until the program ends, so references to it stay valid. No asset
// is read until BuildHeadSet runs.
const engine::Template& HeadSetObject() {
  static const engine::Template headSet{"HeadSet", BuildHeadSet};
  return headSet;
}

const engine::Template& CharacterObject() {
  static const engine::Template character{"Character", BuildCharacter};
  return character;
}

}  // namespace HeadTemplates
