// Finds faces and their 68 landmarks. There is one finder in the process; use it from one thread.
//
// Rectangles and landmarks are in pixels of the upright picture, from its top left corner.
#pragma once

#include <span>

#include "platform/base/types.h"
#include "platform/zqplugins/work_scheduler.h"

namespace zq {

inline constexpr const char* LandmarkModelFile = "fl_153.bin";
inline constexpr const char* DetectorModelFile = "fr.bin";

/// Pixels, row after row, and what makes them upright: first the flips, then the turn.
struct FacePicture {
  std::span<const Rgba8> pixels;
  int width = 0;
  int height = 0;
  bool flipX = false;
  bool flipY = true;         ///< The bottom row comes first.
  bool rotateRight = false;  ///< A quarter turn, clockwise.
};

/// The right and bottom edges lie outside.
struct FaceRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

/// Bounds on the longer side of what is searched; 0 for none. Within them a small picture is
/// enlarged, so that faces 40 pixels wide are found.
struct FaceSearchSize {
  int minRez = 0;
  int maxRez = 0;
};

/// Remembers the folder of the two model files.
void DlibInit(const Path& dataPath);
/// False, with the reason logged, when a file is missing or damaged.
bool DlibLoadData();
void DlibUnloadData();
bool IsDlibDataLoaded();
/// Of the loaded model; 0 without one.
int DlibGetLandmarkCount();

/// Writes the landmarks of up to `maxFaceCount` faces, the most certain first, one after another
/// from the start of `landmarksOut`, and answers their number. Without a model it finds none.
/// Throws std::out_of_range when the pixels or `landmarksOut` are fewer than promised.
int DlibFindFaces(const FacePicture& picture, FaceSearchSize size, int maxFaceCount,
                  std::span<Vec2> landmarksOut, SchedulerHandle hWorkScheduler);

/// The same for the most certain face in `rect`. With `cacheFaceDetection` there is no search
/// while the previous call found a face in a picture of this size: that face is followed instead.
bool DlibFindFaceRect(const FacePicture& picture, FaceRect rect, FaceSearchSize size,
                      bool cacheFaceDetection, std::span<Vec2> landmarksOut,
                      SchedulerHandle hWorkScheduler);

}  // namespace zq
