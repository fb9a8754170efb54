/*
 * Makes an upright grey copy of a picture, has the detector propose face boxes in it, and places
 * 68 landmarks in a box by predicting them several times. A doubtful box is dropped when its
 * predictions disagree. Lids and lips are then refined on the colour picture, unless a face is
 * being followed. One process-wide `finder` holds both models and the face last found, so calls
 * share state and must not overlap. DlibInit has to name the folder before DlibLoadData; until
 * that succeeds, the searches find nothing.
 */
#include "platform/zqplugins/faces/face_finder.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <utility>

#include "platform/base/log.h"
#include "platform/zqplugins/faces/detector.h"
#include "platform/zqplugins/faces/feature_edges.h"
#include "platform/zqplugins/faces/landmark_model.h"

namespace zq {
namespace {

using Shape = LandmarkModel::Shape;
constexpr int PointCount = LandmarkModel::PointCount;

/// Takes a face 40 pixels wide safely past the smallest that the detector sees.
constexpr float MaxEnlargement = 2.6f;

/// The prediction depends a little on its starting box, so it starts from several: shifts in x and
/// y and a change of size, each as a part of the box.
constexpr Vec3 Nudges[] = {{0, 0, 0},
                           {-0.03f, 0, 0},
                           {0.03f, 0, 0},
                           {0, -0.03f, 0},
                           {0, 0.03f, 0},
                           {0, 0, -0.06f},
                           {0, 0, 0.06f},
                           {-0.02f, -0.02f, 0.03f},
                           {0.02f, 0.02f, 0.03f},
                           {-0.02f, 0.02f, -0.03f},
                           {0.02f, -0.02f, -0.03f}};
// Must stay odd, so that the sorted predictions have a true middle: of 11 values, index 5 has five
// on either side.
constexpr int NudgeCount = std::ssize(Nudges);

/// On a face, unlike on a badge, those predictions agree to within this part of the box.
constexpr float MaxScatter = 0.02f;

struct Placement {
  Shape shape;
  float scatter = 0;
};

// The box is in pixels of an upright picture of this size, so it means nothing in a picture of
// another size.
struct FollowedFace {
  IVec2 pictureSize;
  Rect box;
};

struct Finder {
  explicit Finder(const Path& folder)
      : model(LandmarkModel::Load(folder / LandmarkModelFile)),
        detector(folder / DetectorModelFile) {}

  std::shared_ptr<const LandmarkModel> model;
  FaceDetector detector;
  // Empty after a search that found nothing, which makes the next call search again.
  std::optional<FollowedFace> followed;
};

Path dataFolder;
std::optional<Finder> finder;

// Counts whole faces, as the division rounds down: 135 points have room for one face, 136 for two.
void RequireRoom(std::span<Vec2> landmarks, int faceCount) {
  if (std::ssize(landmarks) / PointCount < faceCount) {
    throw std::out_of_range("The landmark array is too short for the faces asked for");
  }
}

GreyPicture UprightGrey(const FacePicture& source, SchedulerHandle scheduler) {
  const int width = source.width;
  const int height = source.height;
  // The product is taken in 64 bits, where two large ints cannot overflow. Surplus pixels are
  // accepted and ignored.
  if (width < 0 || height < 0 || std::ssize(source.pixels) < std::int64_t{width} * height) {
    throw std::out_of_range("The picture has fewer pixels than its size says");
  }
  GreyPicture grey(source.rotateRight ? IVec2(height, width) : IVec2(width, height));
  const auto convertRow = [&](int y) {
    const auto row = source.pixels.subspan(std::size_t(source.flipY ? height - 1 - y : y) * width);
    for (int x = 0; x < width; ++x) {
      const Rgba8 pixel = row[source.flipX ? width - 1 - x : x];
      // The flips choose which source pixel is read, the turn where it is written. In a picture 4
      // wide and 3 high, a turn sends (0, 0) to (2, 0), the top right corner of the 3 by 4 result.
      grey.At(source.rotateRight ? IVec2(height - 1 - y, x) : IVec2(x, y)) =
          static_cast<std::uint8_t>((pixel.r + pixel.g + pixel.b) / 3);
    }
  };
  constexpr int RowsPerTask = 64;
  // Tasks need no lock: each call fills a row of `grey` of its own, or after a turn a column of
  // its own.
  ParallelFor(scheduler, height, convertRow, RowsPerTask);
  return grey;
}

std::vector<FaceBox> Search(const GreyPicture& picture, FaceRect rect, FaceSearchSize size,
                            SchedulerHandle scheduler) {
  // Clamping keeps the crop inside the picture. An area with nothing left ends the search here, so
  // the longer side below is at least 1 and can be divided by.
  const IVec2 min = glm::clamp(IVec2(rect.left, rect.top), IVec2(), picture.size);
  const IVec2 max = glm::clamp(IVec2(rect.right, rect.bottom), IVec2(), picture.size);
  if (max.x <= min.x || max.y <= min.y) return {};

  const auto longerSide = static_cast<float>(std::max(max.x - min.x, max.y - min.y));
  // The scale is 2.6 or more unless `maxRez` lowers it, which wins over `minRez`. For a longer
  // side of 1000, a `minRez` of 3900 gives 3.9, and a `maxRez` of 1500 gives 1.5, whatever
  // `minRez` says.
  float scale = std::max(MaxEnlargement, size.minRez / longerSide);
  if (size.maxRez > 0) scale = std::min(scale, size.maxRez / longerSide);
  return finder->detector.Detect(picture, {min.x, min.y, max.x, max.y}, scale, scheduler);
}

// For a box 100 pixels wide, an x of 0.03 shifts it by 3 pixels, and a z of -0.06 shrinks it to 94
// about its centre.
Rect Nudged(const Rect& box, Vec3 nudge) {
  const Vec2 centre = box.Center() + Vec2(nudge) * box.Size();
  const Vec2 reach = box.Size() * (1 + nudge.z) / 2.0f;
  return Rect::FromCorners(centre - reach, centre + reach);
}

/// The median of the predictions from every nudged box, which ignores the odd one that goes astray.
Placement PlaceLandmarks(const GreyPicture& picture, const Rect& box, SchedulerHandle scheduler) {
  std::array<Shape, NudgeCount> guesses;
  // Each call writes only its own guess. The guesses are read straight afterwards, so this relies
  // on ParallelFor returning when all of them are done.
  ParallelFor(scheduler, NudgeCount,
              [&](int i) { guesses[i] = finder->model->Predict(picture, Nudged(box, Nudges[i])); });

  Shape shape;
  for (int point = 0; point < PointCount; ++point) {
    // x and y are sorted apart, so the resulting point need not be one that was predicted.
    for (const int axis : {0, 1}) {
      std::array<float, NudgeCount> values;
      std::ranges::transform(guesses, values.begin(),
                             [&](const Shape& guess) { return guess[point][axis]; });
      std::ranges::sort(values);
      shape[point][axis] = values[NudgeCount / 2];
    }
  }

  // The mean distance of a predicted point from its median, divided by the box's width so that one
  // limit suits faces of all sizes. In a box 100 pixels wide, 2 pixels on average make 0.02, which
  // is just accepted.
  float strayed = 0;
  for (const Shape& guess : guesses) {
    for (int point = 0; point < PointCount; ++point)
      strayed += glm::distance(guess[point], shape[point]);
  }
  return {shape, strayed / (NudgeCount * PointCount * box.width)};
}

std::vector<Shape> FindShapes(const GreyPicture& picture, FaceRect rect, FaceSearchSize size,
                              int most, SchedulerHandle scheduler) {
  std::vector<Shape> shapes;
  for (const auto& [box, isCertain] : Search(picture, rect, size, scheduler)) {
    // Tested before the costly placing. The boxes come with the most certain first, so these are
    // the best ones, and a rejected box does not use up a place.
    if (std::ssize(shapes) >= most) break;
    const auto [shape, scatter] = PlaceLandmarks(picture, box, scheduler);
    if (isCertain || scatter <= MaxScatter) shapes.push_back(shape);
  }
  return shapes;
}

void FindEdges(const FacePicture& picture, std::span<Vec2> landmarks) {
  WidenEyeOpenings(picture, landmarks);
  FindLipLine(picture, landmarks);
}

}  // namespace

int DlibFindFaces(const FacePicture& picture, FaceSearchSize size, int maxFaceCount,
                  std::span<Vec2> landmarksOut, SchedulerHandle hWorkScheduler) {
  // Comes before the test for a model, so a short array throws even when nothing is loaded.
  RequireRoom(landmarksOut, maxFaceCount);
  if (!finder) return 0;

  const GreyPicture grey = UprightGrey(picture, hWorkScheduler);
  auto shapes =
      FindShapes(grey, {0, 0, grey.size.x, grey.size.y}, size, maxFaceCount, hWorkScheduler);
  for (Shape& shape : shapes) FindEdges(picture, shape);
  std::ranges::copy(shapes | std::views::join, landmarksOut.begin());
  return static_cast<int>(shapes.size());
}

bool DlibFindFaceRect(const FacePicture& picture, FaceRect rect, FaceSearchSize size,
                      bool cacheFaceDetection, std::span<Vec2> landmarksOut,
                      SchedulerHandle hWorkScheduler) {
  RequireRoom(landmarksOut, 1);
  if (!finder) return false;

  const GreyPicture grey = UprightGrey(picture, hWorkScheduler);
  // Forgets the followed face at once, so that a search without result cannot leave an old box
  // behind.
  const auto last = std::exchange(finder->followed, std::nullopt);
  // Following starts from the last box and skips the detector, so `rect`, `size` and the scatter
  // limit play no part in it.
  const std::vector<Shape> shapes =
      cacheFaceDetection && last && last->pictureSize == grey.size
          ? std::vector{PlaceLandmarks(grey, last->box, hWorkScheduler).shape}
          : FindShapes(grey, rect, size, 1, hWorkScheduler);
  if (shapes.empty()) return false;

  // Taken from the model's own points, before FindEdges moves any, since BoxAround fits the
  // model's mean shape to them. It is kept even without `cacheFaceDetection`, for a next call that
  // may ask to follow.
  finder->followed = {grey.size, finder->model->BoxAround(shapes.front())};
  std::ranges::copy(shapes.front(), landmarksOut.begin());
  // Where a face is followed from frame to frame, steady points matter more than exact ones.
  if (!cacheFaceDetection) FindEdges(picture, landmarksOut);
  return true;
}

void DlibInit(const Path& dataPath) { dataFolder = dataPath; }

bool DlibLoadData() {
  try {
    // The old finder is destroyed before the new one is built, so a failed reload leaves no model
    // at all.
    finder.emplace(dataFolder);
  } catch (const std::exception& error) {
    Log::Warning("The face model cannot be read: {}", error.what());
  }
  return IsDlibDataLoaded();
}

// The followed face goes with the models.
void DlibUnloadData() { finder.reset(); }

bool IsDlibDataLoaded() { return finder.has_value(); }

int DlibGetLandmarkCount() { return finder ? PointCount : 0; }

}  // namespace zq
