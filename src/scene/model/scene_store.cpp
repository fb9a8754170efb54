/*
 * Reads the record at the head of a scene file and refuses it unless its ids, thumbnail sizes,
 * timing, faces, tags and captions are within bounds. The checks throw, and the reader turns that
 * into a logged refusal with no record. Later reads convert what older files hold: landmarks go
 * through the face layout, and captions of the first text version are rescaled. These conversions
 * rely on the bounds having been checked and do not change the record.
 */
#include "scene/model/scene_store.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/flatten.h"
#include "core/image_store.h"
#include "core/stored_file.h"
#include "head/control_track.h"
#include "head/landmarks/face_layout.h"
#include "platform/base/log.h"

namespace {

using QV::FaceLayout;

// Far beyond anything that the app makes; they keep a record from costing endless time or memory.
constexpr int MaxFaces = 100;
constexpr int MaxTexts = 200;
constexpr int MaxTextBytes = 4096;
constexpr int MaxIdBytes = 128;  // It must still be a file name with an extension.
constexpr int MaxThumbSide = 16'384;
constexpr float LowestRate = 1, HighestRate = 240;
constexpr float LongestLoop = 1200;
constexpr float FarthestLandmark = 100;
constexpr float LargestTextValue = 1e5f;

bool Within(double value, double min, double max) { return value >= min && value <= max; }

bool IsSoundId(const std::optional<std::string>& id) {
  // An absent or empty id passes; any other must be short enough and usable as a plain file name.
  return !id || id->empty() || (id->size() <= MaxIdBytes && IsPlainFileName(*id));
}

bool HasSoundIds(const HeadSceneStore& record) {
  return QV::ImageStore::IsValidChecksum(record.bgImageChecksum) && IsSoundId(record.guid) &&
         IsSoundId(record.creatorUser) && IsSoundId(record.creatorGuid) &&
         IsSoundId(record.mashupUserId) && IsSoundId(record.mashupSceneId);
}

bool HasSoundThumbs(const ThumbDims& dims) {
  const auto [least, most] =
      std::minmax({dims.thumbX, dims.thumbY, dims.animThumbX, dims.animThumbY});
  return least >= 0 && most <= MaxThumbSide && dims.animThumbDt >= 0;
}

bool HasSoundLoop(const HeadSceneStore& record) {
  // The loop is counted in whole samples, so 4 seconds at 30 Hz are 120. A rate or product that is
  // not a number fails, as its comparisons are false.
  const float samples = std::trunc(record.loopLengthSeconds * record.loopFrequencyHz);
  return Within(record.loopFrequencyHz, LowestRate, HighestRate) &&
         Within(samples, 1, MaxTrackLength) && record.loopLengthSeconds <= LongestLoop;
}

bool HasSoundFaces(const HeadSceneStore& record) {
  if (!Within(record.nChars, 0, MaxFaces) || record.detectedFaceCharPos.size() > MaxFaces) {
    return false;
  }
  // A head may belong to one face only, while any number of faces may have none (-1). With no
  // heads the range is empty, and only -1 passes.
  std::set<int> linked;
  for (const int head : record.detectedFaceCharPos) {
    if (head == -1) continue;
    if (!Within(head, 0, record.nChars - 1) || !linked.insert(head).second) return false;
  }
  return std::ranges::all_of(record.detectedFaceLandmarks,
                             [](float value) { return std::abs(value) <= FarthestLandmark; });
}

bool IsSoundTag(const std::optional<std::string>& tag) {
  return !tag || tag->size() <= MaxTextBytes;
}

bool IsSoundText(const TextObjectStore& text) {
  if (text.text.size() > MaxTextBytes) return false;
  // Rotation and aspect are paired up just to share the length test, which also refuses values
  // that are not numbers.
  return std::ranges::all_of(
      std::array{text.position, text.size, text.originalSize, text.originalPos, text.times,
                 text.scale, Vec2(text.rotation, text.originalAspect)},
      [](Vec2 values) { return glm::length(values) <= LargestTextValue; });
}

void Check(const HeadSceneStore& record) {
  const auto require = [](bool sound, const char* what) {
    if (!sound) throw std::runtime_error(fmt::format("it has impossible {}", what));
  };
  require(HasSoundIds(record), "ids");
  require(HasSoundThumbs(record), "thumbnail sizes");
  require(HasSoundLoop(record), "timing");
  require(HasSoundFaces(record), "faces");
  require(IsSoundTag(record.shareTag1) && IsSoundTag(record.shareTag2), "tags");
  require(
      record.textObjects.size() <= MaxTexts && std::ranges::all_of(record.textObjects, IsSoundText),
      "captions");
}

std::vector<Vec2> StoredPoints(const HeadSceneStore& record, int face) {
  // Needs at least one face, as it divides by their number. Each share is rounded down to whole
  // points: 274 floats over 2 faces give 68 points, or 136 floats, each.
  const std::size_t floats =
      record.detectedFaceLandmarks.size() / 2 / record.detectedFaceCharPos.size() * 2;
  return QV::Storage::FloatsToVector2s(
      std::span(record.detectedFaceLandmarks).subspan(face * floats, floats));
}

}  // namespace

std::optional<HeadSceneStore> HeadSceneStore::Read(QV::Storage::InputStream& stream) {
  try {
    std::optional<HeadSceneStore> record = QV::Storage::LoadStream<HeadSceneStore>(stream);
    if (record) Check(*record);
    return record;
  } catch (const std::runtime_error& error) {
    Log::Info("A scene record is refused: {}", error.what());
    return std::nullopt;
  }
}

bool HeadSceneStore::HasUnknownLandmarks() const {
  // Landmarks without faces belong to nobody. Returning here also keeps the division below from
  // meeting zero faces.
  if (detectedFaceCharPos.empty()) return !detectedFaceLandmarks.empty();
  return detectedFaceLandmarks.size() % (2 * detectedFaceCharPos.size()) != 0 ||
         FaceLayout::FromStoredLandmarks(StoredPoints(*this, 0)).empty();
}

std::vector<Vec2> HeadSceneStore::ReadFace(int face) const {
  const std::vector<Vec2> stored = StoredPoints(*this, face);
  if (!HasUnknownLandmarks()) return FaceLayout::FromStoredLandmarks(stored);

  // The layout needs its full number of points, so the stored ones are repeated in turn: of 5
  // points, the sixth place takes the first again.
  std::vector<Vec2> repeated(FaceLayout::DlibLandmarkCount);
  for (std::size_t i = 0; i < repeated.size() && !stored.empty(); ++i) {
    repeated[i] = stored[i % stored.size()];
  }
  return FaceLayout::FromStoredLandmarks(repeated);
}

std::vector<TextObjectStore> HeadSceneStore::ReadTexts(float aspect, float widthScale) const {
  std::vector<TextObjectStore> texts = textObjects;
  // Only version 1 needs converting; texts of any other version are returned as stored.
  if (textVersion != 1) return texts;
  for (TextObjectStore& text : texts) {
    text.position.x *= aspect;
    text.size.x *= widthScale;
  }
  return texts;
}
