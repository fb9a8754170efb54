// Saving a head into its scene's file, and loading it.
#include "core/flatten.h"
#include "core/stored_file.h"
#include "head/character.h"
#include "head/character_store.h"

namespace Storage = QV::Storage;

void Character::Save(Bytes& s, bool bestCompression) {
  // Stamped before the record copies _adv, so that the file tells which version its tuning has.
  _adv.LoadVersion = AdvancedTuningParams::Version;
  const CharacterStore record{
      .imgChecksum = _imgChecksum,
      .landmarks = Storage::Vector2sToFloats(Landmarks),
      .landmarksValid = _landmarksValid,
      .rotOffset = RotOffset,
      .cameraParamsValid = _cameraParamsValid,
      .cameraParamsVersion = CharacterStore::CameraParamsVersion,
      .rotToImage = RotToImage,
      .scaleToImage = ScaleToImage,
      .transToImage = TransToImage,
      .cameraDist = CameraDist,
      .animTracks = CompressControlTracksOnSave(_controlTracks, GetHeadset().GetTableControls()),
      .adv = _adv};
  using enum Storage::Flags;
  Storage::SaveStream(record, s, bestCompression ? CompressedBest : CompressedFast);

  // The record names the photo by checksum alone, so the bytes go to the image store separately.
  if (_imgBytes) QV::ImageStore::AddImage(_imgChecksum, _imgBytes);
  if (_modified) SaveIntermediate();
  _modified = false;
}

bool Character::Load(Storage::InputStream& s, bool thumbnailMode, bool dataOnlyMode) {
  const std::optional<CharacterStore> record = Storage::LoadStream<CharacterStore>(s);
  if (!record) return false;

  SetAdvancedTuning(record->ReadTuning());
  UpdateAdvancedTuningChecksum();

  _thumbnailMode = thumbnailMode;
  std::string checksum = dataOnlyMode ? "" : record->imgChecksum;
  // Thumbnails go by an id of their own: "abc" becomes "abc-t".
  if (thumbnailMode && !checksum.empty()) checksum += "-t";
  // The bytes in memory are handed on only if they belong to the same id.
  SetImage(checksum, checksum == _imgChecksum ? _imgBytes : nullptr);

  const std::optional<FaceLandmarks> landmarks = record->ReadLandmarks();
  Landmarks = landmarks.value_or(FaceLandmarks());
  // The saved flag counts only if the landmarks themselves could be read; otherwise default
  // landmarks stand in, marked invalid.
  _landmarksValid = landmarks && record->landmarksValid;

  const std::optional<HeadPose> pose = record->ReadPose();
  // Assigns just the HeadPose part of this head. Without a readable pose the old values stay, but
  // _cameraParamsValid turns false.
  if (pose) static_cast<HeadPose&>(*this) = *pose;
  _cameraParamsValid = pose.has_value();

  RotOffset = record->rotOffset;
  _controlTracks = DecompressAnimTracksOnLoad(record->animTracks, GetHeadset().GetTableControls());
  _modified = false;
  return true;
}

// Reads the record without changing any head, and gives the id as saved, without the "-t" of
// thumbnails.
std::optional<std::string> Character::LoadImageId(Storage::InputStream& s) {
  const std::optional<CharacterStore> record = Storage::LoadStream<CharacterStore>(s);
  return record ? std::optional(record->imgChecksum) : std::nullopt;
}
