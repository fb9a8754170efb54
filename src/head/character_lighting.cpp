// Separates the photo into the light that fell on the face, and the face's albedo.
#include "core/perf.h"
#include "core/work_scheduler.h"
#include "head/character.h"
#include "head/character_globals.h"
#include "platform/base/maths.h"
#include "platform/media/picture_codec.h"

namespace {

constexpr int AlbedoTextureJpgQuality = 98;
constexpr int WrinkleSize = 175;

// The parts of the face, as lists of landmarks.
// clang-format off
constexpr std::array ExtractLightingMaskControlTris{  // The forehead
    68, 70, 72,   68, 69, 70,   70, 71, 72,   70, 72, 74,   70, 71, 72,   72, 73, 74,
    69, 71, 73,   68, 69, 73,   74, 69, 73,   70, 68, 0,    72, 74, 16};
constexpr std::array LeftEyeOutline{36, 85, 37, 86, 38, 87,    39, 81, 40, 80, 41, 79};
constexpr std::array RightEyeOutline{42, 88, 43, 89, 44, 90,   45, 84, 46, 83, 47, 82};
constexpr std::array OuterLips{
    48, 113, 49, 114, 50, 115, 51, 116, 52, 117, 53, 118,
    54, 136, 55, 135, 56, 134, 57, 133, 58, 132, 59, 131};
// Runs in step with OuterLips: both lists have 24 entries, start at landmark 48 and reach 54 at
// index 12, so the two loops meet at those landmarks.
constexpr std::array InnerLips{
    48, 119, 109, 120, 61, 121, 62, 122, 63, 123, 111, 124,
    54, 130, 112, 129, 65, 128, 66, 127, 67, 126, 110, 125};
// clang-format on

/// The fitted head at rest, as the light met it.
struct OrientedHead {
  std::vector<Vec3> normals, tangents;
  std::vector<Vec2> assetUVs;

  // The base mesh's first UV set decides the vertex count, so `neutral` must already be filled
  // with at least that many normals and tangents.
  OrientedHead(const HeadPose& pose, const PoseBuffers& neutral, const render::Mesh& baseMesh)
      : assetUVs(baseMesh.Uvs(0).begin(), baseMesh.Uvs(0).end()) {
    // The inverse transpose keeps normals square to the surface when the pose scales the axes
    // unequally: with x doubled, the normal (1, 1, 0) turns into (0.5, 1, 0). Lengths change on
    // the way, hence the normalizing below.
    const glm::mat3 toScene = glm::transpose(glm::inverse(glm::mat3(pose.HeadToScene())));
    for (std::size_t vert = 0; vert < assetUVs.size(); ++vert) {
      normals.push_back(Normalized(toScene * neutral.normals[vert]));
      tangents.push_back(Normalized(toScene * Vec3(neutral.tangents[vert])));
    }
  }
};

zq::LitLandmarks PartsOfFace(FaceLandmarks& landmarks) {
  return {.vControlUVs = landmarks,
          .maskControlTris = ExtractLightingMaskControlTris,
          .eyeOutlines = {LeftEyeOutline, RightEyeOutline},
          .outerLips = OuterLips,
          .innerLips = InnerLips};
}

// The albedo is not carried over here; it goes through CreateAlbedoTextureFromJpg instead.
HeadLighting LightOf(const zq::Lighting& found) {
  return {.vAvgSkinColor = found.vAvgSkinColor,
          .vMainLightDir = found.vMainLightDir,
          .vMainLightColor = found.vMainLightColor,
          .vAmbLightColor = found.vAmbLightColor,
          .directionality = found.directionality,
          .vLightMult = found.vLightMult,
          .vIrradiance = found.vIrradiance,
          .imageSaturation = found.saturation,
          .topRowContrast = found.topRowContrast,
          .wrinkleStrength = found.wrinkleStrength,
          .uvScaleOffset = found.uvScaleOffset};
}

}  // namespace

void Character::ExtractLighting() {
  // Fitting can fail, so the flag is tested again on the next line before anything is read from
  // the mesh.
  if (!_deformedMeshValid) DeformMeshToLandmarks(true, true);
  if (!_deformedMeshValid || !_imgTexture) return;

  const HeadSet& headset = GetHeadset();
  PoseBuffers& neutral = CharacterGlobals::Get().pose;
  // The pose buffers are shared by all heads and may hold another one's expression. They have to
  // be neutral before OrientedHead and `head` read them.
  headset.SetBlendShapeBaseNoPos(neutral.Channels());
  const OrientedHead oriented(*this, neutral, *headset.BaseMesh);
  // WriteToMesh reads these UVs later, when ExtractLightingPrepModel runs.
  _deformProjUVs = _fitted.deformProjUncroppedUVs;
  const zq::LitHead head{.vHeadUVs = _deformProjUVs,
                         .vHeadTMaskUVs = oriented.assetUVs,
                         .vOrientedNormals = oriented.normals,
                         .vOrientedTangents = oriented.tangents,
                         .hshShadow0123 = neutral.uv1s,
                         .headTris = headset.BaseMesh->Triangles(HeadSet::FaceMaterial),
                         .tmaskImg = headset.TransitionMaskTexture->Pixels(),
                         .nmapImg = headset.NormalMapTexture->Pixels()};
  const zq::LightingOptions options{
      .shSharpen = _adv.ShSharpen,
      .specLumPercentile = _adv.SpecLumPercentile,
      .boolHighlightDebug = _adv.HighlightDebug,
      .computeWrinkleStrength = !_thumbnailMode,
      .wrinkleSize = WrinkleSize,
      .superSampleUnder = _thumbnailMode ? 0 : Perf::GetRelightSupersampleUnder()};
  // PartsOfFace takes its landmarks by mutable reference, so it gets a copy and the head's own
  // Landmarks stay as they are.
  FaceLandmarks controlUVs = Landmarks;
  const zq::Lighting found =
      zq::ExtractLighting(_imgTexture->Pixels(), head, PartsOfFace(controlUVs), options,
                          QV::WorkScheduler::GetHandle());

  // By way of the JPEG, so that the head looks the same now as when it comes from the cache.
  _lighting = LightOf(found);
  CreateAlbedoTextureFromJpg(media::EncodeJpeg(found.albedo, AlbedoTextureJpgQuality));
  ExtractLightingPrepModel();
}

// Replaces texture, bytes and checksum together, or on failure returns false and leaves the old
// three in place.
bool Character::CreateAlbedoTextureFromJpg(Bytes jpgData) {
  std::string csum;
  QV::ImageStore::ImageBytes bytes = std::make_shared<const Bytes>(std::move(jpgData));
  render::TexturePtr texture = QV::ImageStore::GetOrCreateTexture(csum, bytes, false);
  if (!texture) return false;

  // Equal bytes can bring back the texture already held, and removing that would drop the one in
  // use. The removal goes by the old checksum, so it must come before the members are overwritten.
  if (_albedoTexture && _albedoTexture != texture) {
    QV::ImageStore::RemoveTexture(_albedoTextureJpgCsum);
  }
  texture->name = "char albedo";
  _albedoTexture = std::move(texture);
  _albedoTextureJpg = std::move(bytes);
  _albedoTextureJpgCsum = std::move(csum);
  return true;
}

// Needs _lighting, _albedoTexture and _deformProjUVs to be set already, as the steps below write
// them to the mesh and materials.
void Character::ExtractLightingPrepModel() {
  _extractedLightingValid = true;
  WriteToMesh();
  ComputeHeadBoneRotation();
  WriteMaterialParams();
  if (ShroudObject) ShroudObject->UpdateFromChar();
}

// Carries the wrinkle strength from the In range over to the Out range. With In from 0 to 2 and
// Out from 1 to 3, a strength of 0.5 lies a quarter of the way and gives 1.5.
float Character::GetWrinkleScale() const {
  return Lerp(_adv.WrinkleOutMin, _adv.WrinkleOutMax,
              InverseLerp(_adv.WrinkleInMin, _adv.WrinkleInMax, _lighting.wrinkleStrength));
}

// Both arguments are added to what is there, so repeated calls pile up. Writing the materials also
// clears _ShowPhoto, which ends the view set by SetToOriginalImgTexture.
void Character::AdjustLightParams(float intensity, float saturation) {
  _adv.MouthLightMult += intensity;
  _adv.MouthSpecMult += saturation;
  WriteMaterialParams();
}
