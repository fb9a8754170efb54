/*
 * Finds faces through the process-wide finder and makes each a whole set: the finder gives the
 * first landmarks, and GenerateProceduralLandmarks completes them in place. s_count counts the
 * instances, so the first initialises the finder and the last unloads the model. Constructing an
 * instance does not load the model; that takes DlibLoad.
 */
#include "head/facetrack.h"

#include <algorithm>
#include <stdexcept>

#include "core/package_data.h"
#include "core/report.h"
#include "core/work_scheduler.h"
#include "platform/base/log.h"

namespace QV {
namespace {

constexpr int Found = Facetrack::DlibOriginalLandmarkCount;
constexpr int Whole = Facetrack::DlibLandmarkCount;

// The division rounds down, so a face that fits only in part does not count: at 153 landmarks a
// face, 305 points hold one, and asking for two throws.
void RequireRoom(std::span<Vec2> landmarks, int faceCount) {
  if (std::ssize(landmarks) / Whole < faceCount) {
    throw std::out_of_range("The landmark array is too short for the faces asked for");
  }
}

void CompleteFace(std::span<const Vec2> found, std::span<Vec2> face) {
  std::ranges::copy(found, face.begin());
  Facetrack::GenerateProceduralLandmarks(face, 0, true);
}

}  // namespace

Facetrack::Facetrack() {
  if (s_count++ == 0) zq::DlibInit(Storage::GetStreamingAssetDir());
}

Facetrack::~Facetrack() {
  if (--s_count == 0) DlibUnload();
}

bool Facetrack::DlibLoad() {
  if (IsDlibDataLoaded()) return true;
  Log::Info("Loading face data");
  Storage::GetStreamingAsset(zq::LandmarkModelFile);
  Storage::GetStreamingAsset(zq::DetectorModelFile);
  return Report::Assert(zq::DlibLoadData(), "Could not load the face data");
}

void Facetrack::DlibUnload() {
  if (!IsDlibDataLoaded()) return;
  Log::Info("Unloading face data");
  zq::DlibUnloadData();
}

int Facetrack::DlibFindFaces(const zq::FacePicture& img, zq::FaceSearchSize size, int maxFaceCount,
                             std::span<Vec2> landmarksOut) {
  RequireRoom(landmarksOut, maxFaceCount);
  // The finder packs its faces more tightly than whole ones lie in the output, hence a buffer
  // between. The lower bound of 0 keeps a negative count from becoming a huge size.
  std::vector<Vec2> found(std::max(maxFaceCount, 0) * Found);
  const int count = zq::DlibFindFaces(img, size, maxFaceCount, found, WorkScheduler::GetHandle());
  for (int face = 0; face < count; ++face) {
    CompleteFace(std::span(found).subspan(face * Found, Found), landmarksOut.subspan(face * Whole));
  }
  return count;
}

bool Facetrack::DlibFindFaceRect(const zq::FacePicture& img, zq::FaceRect rect,
                                 zq::FaceSearchSize size, bool cacheFaceDetection,
                                 std::span<Vec2> landmarksOut) {
  RequireRoom(landmarksOut, 1);
  if (!zq::DlibFindFaceRect(img, rect, size, cacheFaceDetection, landmarksOut,
                            WorkScheduler::GetHandle())) {
    return false;
  }
  GenerateProceduralLandmarks(landmarksOut, 0, true);
  return true;
}

void Facetrack::Normalize(std::span<Vec2> landmarks, IVec2 pictureSize) {
  // In a picture of 640 by 480, (320, 120) becomes (0.5, 0.75). Neither side may be 0.
  for (Vec2& point : landmarks) point = {point.x / pictureSize.x, 1 - point.y / pictureSize.y};
}

void Facetrack::BeginTrueDepthTrack(std::function<void()> trueDepthTrackUpdateCallback) {
  _trueDepthTrackUpdateCallback = std::move(trueDepthTrackUpdateCallback);
}

void Facetrack::TrueDepthTrackUpdate() {
  // Calling an empty std::function would throw, and EndTrueDepthTrack leaves it empty.
  if (_trueDepthTrackUpdateCallback) _trueDepthTrackUpdateCallback();
}

}  // namespace QV
