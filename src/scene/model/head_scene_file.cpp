// Saving a scene into its file or an undo slot, and loading it.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/flatten.h"
#include "core/perf.h"
#include "core/report.h"
#include "core/storage.h"
#include "core/stored_file.h"
#include "scene/model/head_scene.h"
#include "scene/model/scene_host.h"

namespace Storage = QV::Storage;

namespace {

/// Width over height. Thumbnails have a fixed height, so those of a wider photo cannot be drawn.
constexpr int WidestPhoto = 50;

/// Keeps a scene from being saved over its only copy in a form that Load would refuse.
void RequireReadable(ByteSpan file) {
  // Reads the record back through the same call that Load uses. A throw here comes before
  // WriteFile touches the disk.
  Storage::InputStream stream(file);
  if (!HeadSceneStore::Read(stream)) throw std::runtime_error("The scene exceeds a file's limits");
}

// Turns the refusal of one head into false, so the rest of the scene can still load. Exceptions
// not derived from runtime_error pass through.
bool TryLoad(Character& character, Storage::InputStream& stream, bool thumbnailMode,
             bool dataOnlyMode) {
  try {
    return character.Load(stream, thumbnailMode, dataOnlyMode);
  } catch (const std::runtime_error& error) {
    Log::Info("A head record is refused: {}", error.what());
    return false;
  }
}

}  // namespace

// Saving

void HeadScene::Save() {
  Log::Info("Saving with GUID: {}", _guid);
  Save(GetScenePath());
}

void HeadScene::Save(const Path& path) {
  // The scene's own file gets thumbnails, the best compression and a cleanup afterwards; another
  // path, such as an undo slot, gets none of these.
  const bool own = path == GetScenePath();
  // A copy made under a new id counts as clean until the user changes it, and has no file yet.
  std::error_code error;
  // Saving elsewhere changes _path, so the next save to the scene's own file writes even if
  // nothing was modified since. A failed existence check counts as no file and also leads to a
  // write.
  if (IsModified() || _path != path || !std::filesystem::exists(path, error)) {
    // The heads count as saved once they are in the stream, so this stands for them if a write
    // fails.
    _modified = true;
    if (own) SaveThumbnails();
    WriteFile(path, own);
    // Reached when the write did not throw, so a failed save leaves the scene marked as modified.
    _modified = false;
    _path = path;
  }
  if (own) Cleanup(0);
}

// Builds the whole file in memory, the record first and then the heads in _chars order, which is
// the order the loader expects. The disk file is replaced last, so an earlier failure leaves the
// old one as it was.
void HeadScene::WriteFile(const Path& path, bool bestCompression) {
  using enum Storage::Flags;
  Bytes file;
  Storage::SaveStream(MakeRecord(), file, bestCompression ? CompressedBest : CompressedFast);
  // Checked before the heads are appended, as the check covers the record alone.
  if (path == GetScenePath()) RequireReadable(file);
  for (const auto& character : _chars) character->Save(file, bestCompression);

  // The photo goes first, so that no file ever lacks it.
  QV::ImageStore::AddImage(_bgImageChecksum, _bgImageBytes);
  ReplaceFile(path, file);
}

// The counterpart of ReadProperties: a new saved property has to be added to both.
HeadSceneStore HeadScene::MakeRecord() const {
  HeadSceneStore record;
  // The cast assigns just the ThumbDims part of the record.
  static_cast<ThumbDims&>(record) = _thumbs;
  record.animThumbFormat = "VT";
  record.bgImageChecksum = _bgImageChecksum;
  record.guid = _guid;
  record.creatorUser = _creatorUser;
  record.creatorGuid = _creatorGuid;
  record.mashupUserId = _mashup.userId;
  record.mashupSceneId = _mashup.sceneId;
  record.shareTag1 = _shareTag1;
  record.shareTag2 = _shareTag2;
  record.wireframe = _wireframe;
  record.disableAnimThumb = DisableAnimThumb;
  record.loopLengthSeconds = _loopLengthSeconds;
  record.loopFrequencyHz = _loopFrequencyHz;
  // Must match the number of heads that WriteFile appends, because the loader reads that many.
  record.nChars = GetCharCount();
  record.textObjects = _texts;
  record.textVersion = TextVersion;
  SaveDetectedFaces(record);
  return record;
}

void HeadScene::SaveDetectedFaces(HeadSceneStore& record) const {
  std::vector<Vec2> landmarks;
  // FindFacesAgain passes a record that is already filled, so the old links must go. Entry i here
  // belongs to the i-th block of landmarks.
  record.detectedFaceCharPos.clear();
  for (const DetectedFace& face : _faces) {
    landmarks.insert(landmarks.end(), face.landmarks.begin(), face.landmarks.end());
    record.detectedFaceCharPos.push_back(face.charPos);
  }
  record.detectedFaceLandmarks = Storage::Vector2sToFloats(landmarks);
}

// Loading

bool HeadScene::Load(Path path, bool apply, bool thumbnailMode, bool dataOnlyMode) {
  const std::optional<Bytes> file = ReadFile(path);
  if (!file) {
    QV::Report::Error("Tried to load scene path that didn't exist: " + path.string(),
                      "SceneNotExist");
    return false;
  }
  Storage::InputStream stream(*file);
  std::optional<HeadSceneStore> record = HeadSceneStore::Read(stream);
  if (!record) {
    Log::Info("Error loading hss");
    return false;
  }

  // Thumbnails use their own image key, so "abc" becomes "abc-t". The suffixed key is also what
  // ends up in _bgImageChecksum.
  std::string checksum = record->bgImageChecksum + (thumbnailMode ? "-t" : "");
  QV::ImageStore::ImageBytes bytes;
  render::TexturePtr photo;
  // With data only, photo stays null, and the steps below take a null _bgImageTexture as the sign
  // of that mode.
  if (!dataOnlyMode) {
    photo = QV::ImageStore::GetOrCreateTexture(checksum, bytes, true);
    // Multiplying avoids a division by a zero height and integer rounding: 5000 x 100 passes, 5001
    // x 100 is refused.
    if (!photo || photo->Width() > WidestPhoto * photo->Height()) {
      Log::Info("The photo of {} is missing or unusable", path.string());
      return false;
    }
  }

  // Up to here the results were kept in locals, so a missing file, bad record or unusable photo
  // leaves the current scene as it was.
  Reset();
  // Needs path before the next line moves it away.
  _guid = DetermineGuid(path, record->guid);
  _path = std::move(path);
  _thumbnailMode = thumbnailMode;
  _bgImageChecksum = std::move(checksum);
  _bgImageBytes = std::move(bytes);
  _bgImageTexture = std::move(photo);
  if (_bgImageTexture) CreateBGImage();
  ReadProperties(*record);
  ReadFacesAndCharacters(*record, stream);
  // Cleared after reading, since adding the faces marks the scene as modified.
  _modified = false;
  if (apply) Apply();
  return true;
}

void HeadScene::ReadProperties(const HeadSceneStore& record) {
  _thumbs = record;
  _creatorUser = record.creatorUser;
  _creatorGuid = record.creatorGuid;
  _mashup = {record.mashupUserId, record.mashupSceneId};
  _shareTag1 = record.shareTag1;
  _shareTag2 = record.shareTag2;
  _wireframe = record.wireframe;
  // Not stored in the file but derived from the wireframe flag.
  _lineBlend = _wireframe ? 0 : 1;
  DisableAnimThumb = record.disableAnimThumb;
  _loopLengthSeconds = record.loopLengthSeconds;
  _loopFrequencyHz = record.loopFrequencyHz;

  // Without a photo of their own, the captions are meant for the one in the studio.
  const float aspect =
      _bgImageTexture ? GetImageAspect() : SceneHost::Current().GetCurrentImageAspect();
  _texts = record.ReadTexts(aspect, _bgImageTexture ? std::sqrt(aspect) : aspect);
  textVersion = record.textVersion;
}

void HeadScene::ReadFacesAndCharacters(HeadSceneStore& record, Storage::InputStream& stream) {
  // Asked before FindFacesAgain rewrites the record's landmarks, as the answer is needed again for
  // the heads.
  const bool relink = record.HasUnknownLandmarks();
  if (relink && _bgImageTexture) FindFacesAgain(record);

  // Drops what DetectFaces left behind. FindFacesAgain has copied those faces into the record,
  // from which they are rebuilt with their links.
  _faces.clear();
  const std::vector<int>& links = record.detectedFaceCharPos;
  for (int face = 0; face < std::ssize(links); ++face) AddDetectedFaceAt(record.ReadFace(face), 0);

  for (int stored = 0; stored < record.nChars; ++stored) {
    // Each head is read even if no face links to it, because the next one follows it in the
    // stream. An unlinked head stays in the scene.
    Character* character = ReadCharacter(stream);
    const auto link = std::ranges::find(links, stored);
    if (!character || link == links.end()) continue;

    DetectedFace& face = _faces[link - links.begin()];
    // Uses the actual position, not stored, because refused heads leave no gap: if record 0 is
    // refused, record 1 becomes head 0.
    face.charPos = GetCharCount() - 1;
    if (relink) {
      character->Landmarks = face.landmarks;
      character->LandmarksSetManually();
    }
  }
  UpdateCharOrder();
}

/// With fewer faces than heads there is no telling which is whose, and the heads are dropped.
void HeadScene::FindFacesAgain(HeadSceneStore& record) {
  DetectFaces();
  // When nothing is found the record stays unchanged, and its stored faces are used.
  if (_faces.empty()) return;

  // Copied before SaveDetectedFaces overwrites the links.
  std::vector<int> links = record.detectedFaceCharPos;
  std::erase(links, NoCharacter);
  SaveDetectedFaces(record);
  if (GetDetectedFaceCount() < record.nChars) {
    record.nChars = 0;
  } else {
    // Hands the old links to the first new faces in their stored order: {2, NoCharacter, 0} gives
    // face 0 head 2 and face 1 head 0.
    std::ranges::copy(links, record.detectedFaceCharPos.begin());
  }
}

// Returns null for a refused head, after taking it out again. It was added last, so pop_back
// removes the right one and other indices hold.
Character* HeadScene::ReadCharacter(Storage::InputStream& stream) {
  Character& character = AddCharacter();
  if (!TryLoad(character, stream, _thumbnailMode, !_bgImageTexture)) {
    Log::Info("Error loading character");
    Discard(character);
    _chars.pop_back();
    return nullptr;
  }
  if (_bgImageTexture) character.SetRenderTextures(_blendRendTex, _blendRendTex);
  if (GetCharCount() > 1 && !Perf::GetShowTutThumbnailVideos()) Cleanup(0);
  return &character;
}

bool HeadScene::LoadAsThumbnail(const Path& path, bool apply, bool superSample) {
  const std::optional<ThumbDims> dims = LoadThumbDims(path);
  // If the dimensions cannot be read, Load is not attempted and the current scene stays.
  if (!dims || !Load(path, apply, true, false)) return false;

  // Supersampling doubles both sides, so 128 x 96 is drawn at 256 x 192. Stored sizes of zero are
  // raised to one pixel.
  const IVec2 size = glm::max(IVec2(dims->thumbX, dims->thumbY) * (superSample ? 2 : 1), 1);
  DrawOffScreen(size, WholeScene, false);
  return true;
}
