// Faces in pictures, as whole sets of 153 landmarks. Main thread only.
#pragma once

#include <functional>
#include <span>

#include "head/landmarks/face_layout.h"
#include "platform/base/picture.h"
#include "platform/zqplugins/faces/face_finder.h"

namespace QV {

/// All of it is process-wide. An instance only keeps the finder initialised: with the last one the
/// model is unloaded.
class Facetrack : public FaceLayout {
 public:
  /// The smallest size at which a picture is searched when it is worth a closer look.
  static constexpr int DlibMinRez = 512;
  static constexpr int TrueDepthValCount = 68;

  Facetrack();
  ~Facetrack();
  Facetrack(const Facetrack&) = delete;
  Facetrack& operator=(const Facetrack&) = delete;

  /// Loads the model unless it is loaded. A failure is reported; searches then find nothing.
  static bool DlibLoad();
  static void DlibUnload();
  static bool IsDlibDataLoaded() { return zq::IsDlibDataLoaded(); }

  /// Writes up to `maxFaceCount` faces, one after another, in pixels from the top left, and answers
  /// their number. Throws std::out_of_range when that many would not fit.
  static int DlibFindFaces(const zq::FacePicture& img, zq::FaceSearchSize size, int maxFaceCount,
                           std::span<Vec2> landmarksOut);
  /// The same for one face in a rectangle. `cacheFaceDetection` follows the last face found, which
  /// is much quicker than a search.
  static bool DlibFindFaceRect(const zq::FacePicture& img, zq::FaceRect rect,
                               zq::FaceSearchSize size, bool cacheFaceDetection,
                               std::span<Vec2> landmarksOut);

  /// A picture as the finder takes it.
  static zq::FacePicture Upright(const Picture& picture) {
    return {picture.pixels, picture.width, picture.height};
  }
  /// From the finder's pixels to stored landmarks: 0 to 1 over the picture, y up.
  static void Normalize(std::span<Vec2> landmarks, IVec2 pictureSize);

  // A depth camera would deliver through these. No desktop has one.

  static bool IsTrueDepthSupported() { return false; }
  static void BeginTrueDepthTrack(std::function<void()> trueDepthTrackUpdateCallback);
  static void EndTrueDepthTrack() { BeginTrueDepthTrack(nullptr); }
  static bool TrueDepthUpdate(std::span<float> /*vals*/) { return false; }
  static void TrueDepthTrackUpdate();

 private:
  static inline int s_count = 0;
  static inline std::function<void()> _trueDepthTrackUpdateCallback;
};

}  // namespace QV
