// The fit cache: one file for each set of inputs that a head has been fitted with, named by their
// digest. It holds the pose and the lighting as a record, and then the albedo as a JPEG.
#include "core/checksum.h"
#include "core/flatten.h"
#include "core/storage.h"
#include "core/stored_file.h"
#include "head/character.h"
#include "head/character_store.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace Storage = QV::Storage;

namespace {

/// Raise it when the fit or the lighting gives other results than before.
constexpr int IntermediateVersion = 158;

// Exists only to be digested: CalcIntemediateKey fills it, and nothing reads it back. Whatever can
// change the result of a fit has to be a field here, or a file made from other inputs would be
// found under the same name.
struct CharacterIntermediateChecksumStore {
  int intermediateVersion = IntermediateVersion;
  int cameraParamsVersion = CharacterStore::CameraParamsVersion;
  int blendShapeVersion = 0;
  int vertCount = 0;
  std::string imgChecksum;
  std::vector<float> landmarks;
  bool landmarksValid = false;
  // CalcIntemediateKey leaves this at its default, because only whole fits reach the cache:
  // LoadIntermediateOrDoApply deforms with both arguments true.
  bool calcOrientAndDist = true;
  bool thumbnailMode = false;
  int thumbnailHeight = 0;
  std::string advTuningCs;
};
// Boost.Describe shows reflection only the members listed here, so a new field must be added to
// this list as well as to the struct.
BOOST_DESCRIBE_STRUCT(CharacterIntermediateChecksumStore, (),
                      (intermediateVersion, cameraParamsVersion, blendShapeVersion, vertCount,
                       imgChecksum, landmarks, landmarksValid, calcOrientAndDist, thumbnailMode,
                       thumbnailHeight, advTuningCs))

struct CharacterIntermediateStore {
  Vec3 rotToImage, scaleToImage, transToImage;
  float cameraDist = 0;
  Vec3 vAvgSkinColor, vMainLightDir, vMainLightColor, vAmbLightColor;
  float directionality = 0;
  Vec3 vLightMult;
  // Flattened, four floats for each irradiance vector. Decode refuses any other number than
  // HeadLighting::IrradianceVectorCount vectors.
  std::vector<float> vIrradiance;
  std::string albedoTextureJpgCsum;
  int albedoTextureWidth = 0, albedoTextureHeight = 0;
  float imageSaturation = 0, topRowContrast = 0, wrinkleStrength = 0;
  // Two Vec2 laid end to end, so four floats.
  std::vector<float> uvScaleOffset;
};
BOOST_DESCRIBE_STRUCT(CharacterIntermediateStore, (),
                      (rotToImage, scaleToImage, transToImage, cameraDist, vAvgSkinColor,
                       vMainLightDir, vMainLightColor, vAmbLightColor, directionality, vLightMult,
                       vIrradiance, albedoTextureJpgCsum, albedoTextureWidth, albedoTextureHeight,
                       imageSaturation, topRowContrast, wrinkleStrength, uvScaleOffset))

/// A fit as the cache keeps it.
struct Intermediate {
  HeadPose pose;
  HeadLighting lighting;
  Bytes albedoJpg;
  std::string albedoJpgCsum;
  IVec2 albedoSize;
};

// Writes the record first and the JPEG after it. Decode reads one stream in the same order, so a
// change to either function needs the same change in the other, and a higher IntermediateVersion
// to keep old files from being found.
Bytes Encode(const Intermediate& fit) {
  const CharacterIntermediateStore record{
      .rotToImage = fit.pose.RotToImage,
      .scaleToImage = fit.pose.ScaleToImage,
      .transToImage = fit.pose.TransToImage,
      .cameraDist = fit.pose.CameraDist,
      .vAvgSkinColor = fit.lighting.vAvgSkinColor,
      .vMainLightDir = fit.lighting.vMainLightDir,
      .vMainLightColor = fit.lighting.vMainLightColor,
      .vAmbLightColor = fit.lighting.vAmbLightColor,
      .directionality = fit.lighting.directionality,
      .vLightMult = fit.lighting.vLightMult,
      .vIrradiance = Storage::Vector4sToFloats(fit.lighting.vIrradiance),
      .albedoTextureJpgCsum = fit.albedoJpgCsum,
      .albedoTextureWidth = fit.albedoSize.x,
      .albedoTextureHeight = fit.albedoSize.y,
      .imageSaturation = fit.lighting.imageSaturation,
      .topRowContrast = fit.lighting.topRowContrast,
      .wrinkleStrength = fit.lighting.wrinkleStrength,
      .uvScaleOffset = Storage::Vector2sToFloats(fit.lighting.uvScaleOffset)};
  Bytes file = Storage::SaveToBytes(record, Storage::Flags::CompressedFast);
  Storage::SaveStreamBytes(fit.albedoJpg, file, Storage::Flags::Default);
  return file;
}

template <std::size_t Size, class T>
std::array<T, Size> ExactlyAsMany(const std::vector<T>& values) {
  // Checked before the copy, since a longer vector would be written past the end of the array and
  // a shorter one would leave elements unfilled. ReadOrDiscard catches the exception and treats
  // the file as damaged.
  if (values.size() != Size) throw std::runtime_error("an array has the wrong length");
  std::array<T, Size> array;
  std::ranges::copy(values, array.begin());
  return array;
}

/// Throws std::runtime_error for a damaged file.
Intermediate Decode(ByteSpan file) {
  Storage::InputStream stream(file);
  const auto record = Storage::LoadStream<CharacterIntermediateStore>(stream);
  std::optional<Bytes> jpg = Storage::LoadStreamBytes(stream);
  if (!record || !jpg) throw std::runtime_error("it is cut short");
  // Ties the two parts of the file together. Only the beginning of the recorded checksum has to
  // equal the digest of the bytes, so a recorded one that carries more text after it still
  // matches.
  if (jpg->empty() || !record->albedoTextureJpgCsum.starts_with(Storage::ChecksumBytes(*jpg))) {
    throw std::runtime_error("the albedo is not the one that was stored");
  }
  return {
      .pose = {record->rotToImage, record->scaleToImage, record->transToImage, record->cameraDist},
      .lighting = {.vAvgSkinColor = record->vAvgSkinColor,
                   .vMainLightDir = record->vMainLightDir,
                   .vMainLightColor = record->vMainLightColor,
                   .vAmbLightColor = record->vAmbLightColor,
                   .directionality = record->directionality,
                   .vLightMult = record->vLightMult,
                   .vIrradiance = ExactlyAsMany<HeadLighting::IrradianceVectorCount>(
                       Storage::FloatsToVector4s(record->vIrradiance)),
                   .imageSaturation = record->imageSaturation,
                   .topRowContrast = record->topRowContrast,
                   .wrinkleStrength = record->wrinkleStrength,
                   .uvScaleOffset =
                       ExactlyAsMany<2>(Storage::FloatsToVector2s(record->uvScaleOffset))},
      .albedoJpg = std::move(*jpg),
      .albedoJpgCsum = record->albedoTextureJpgCsum,
      .albedoSize = {record->albedoTextureWidth, record->albedoTextureHeight}};
}

/// A damaged file is deleted, so that the next fit takes its place.
std::optional<Intermediate> ReadOrDiscard(const Path& path) {
  const std::optional<Bytes> file = ReadFile(path);
  // No file is the ordinary miss, so it passes without a warning.
  if (!file) return std::nullopt;
  try {
    return Decode(*file);
  } catch (const std::runtime_error& error) {
    Log::Warning("Discarding the cached fit {}: {}", path.filename().string(), error.what());
    std::error_code ignored;
    // SaveIntermediate only touches a file that exists, so a damaged one left in place would not
    // be rewritten. The error_code overload keeps a failed removal from throwing, and the caller
    // goes on to a new fit either way.
    std::filesystem::remove(path, ignored);
    return std::nullopt;
  }
}

}  // namespace

// On a miss the order matters: the lighting is extracted with the mesh already on the face, and
// DeformMeshToLandmarks clears _extractedLightingValid, so it cannot come second. SaveIntermediate
// writes only when every stage is marked valid.
void Character::LoadIntermediateOrDoApply() {
  if (TryLoadIntermediate()) return;
  DeformMeshToLandmarks(true, true);
  ExtractLighting();
  SaveIntermediate();
}

bool Character::WillApplyBeSlow() const {
  if (_extractedLightingValid && _landmarksValid) return false;
  // A negative size means that there is no file. Before the landmarks are valid the key is taken
  // with landmarksValid false, and SaveIntermediate stores nothing in that state, so the answer is
  // then true.
  return Storage::GetFileSize(CalcIntermediatePath()) < 0;
}

bool Character::TryLoadIntermediate() {
  std::optional<Intermediate> fit = ReadOrDiscard(CalcIntermediatePath());
  // The pose and the lighting are taken over only after the albedo has become a texture, so a
  // failure here leaves both to the full fit.
  if (!fit || !CreateAlbedoTextureFromJpg(std::move(fit->albedoJpg))) return false;

  static_cast<HeadPose&>(*this) = fit->pose;
  // Has to be set before the deform below: FitPose then skips estimating and refining, which is
  // the slow part that the cached pose replaces, and computes only the translation again.
  _cameraParamsValid = true;
  _lighting = fit->lighting;
  // The mesh is not in the file. It is worked out again from the landmarks and the cached pose,
  // together with the limits for eyes, tongue, gaze and frown.
  DeformMeshToLandmarks(true, true);
  // The deform has just reset _deformProjUVs to the uncropped places in the photo, so the stored
  // crop is applied after it, and once for each deform.
  zq::CropUVs(_deformProjUVs, {}, _lighting.uvScaleOffset);
  ExtractLightingPrepModel();
  return true;
}

void Character::SaveIntermediate() const {
  const bool isComplete = _landmarksValid && _cameraParamsValid && _deformedMeshValid &&
                          _extractedLightingValid && _albedoTexture;
  // While the tuning is live, each changed value gives another key, and a file for each would soon
  // push the fits of other photos out of the cache.
  if (!isComplete || AdvancedTuning) return;

  const Path path = CalcIntermediatePath();
  // The name is a digest of all the inputs, so an existing file already holds this fit. Touching
  // it marks it as used, which counts when DeleteOldestAccessed chooses what goes.
  if (Storage::GetFileSize(path) >= 0) {
    Storage::TouchFile(path);
    return;
  }
  // A cache that cannot be written only costs time: the fit or the save must go on.
  Log::Guarded([&] {
    Storage::DeleteOldestAccessed(Storage::Folder::CharacterInt, Character::MaxIntermediateFiles);
    ReplaceFile(path, Encode({*this, _lighting, *_albedoTextureJpg, _albedoTextureJpgCsum,
                              _albedoTexture->Size()}));
  });
}

Path Character::CalcIntermediatePath() const {
  return Storage::GetFilePath(Storage::Folder::CharacterInt, CalcIntemediateKey());
}

std::string Character::CalcIntemediateKey() const {
  // Fields not named here keep their defaults, among them both version numbers. Each landmark adds
  // two floats, so moving a single point leads to another file, and moving it back exactly leads
  // to the first one again.
  const CharacterIntermediateChecksumStore inputs{
      .blendShapeVersion = GetHeadset().GetBlendShapeVersion(),
      .vertCount = GetHeadset().GetVertCount(),
      .imgChecksum = _imgChecksum,
      .landmarks = Storage::Vector2sToFloats(Landmarks),
      .landmarksValid = _landmarksValid,
      .thumbnailMode = _thumbnailMode,
      .thumbnailHeight = Tuner::Data.SceneThumbHeight,
      .advTuningCs = Storage::ChecksumObject(_adv.AsSaved())};
  return Storage::ChecksumObject(inputs);
}
