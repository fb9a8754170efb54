#include "platform/zqplugins/faces/detector.h"

#include <algorithm>

#include <dlib/image_processing/object_detector.h>
#include <dlib/image_processing/scan_fhog_pyramid.h>

namespace zq {
namespace {

using Scanner = dlib::scan_fhog_pyramid<dlib::pyramid_down<6>>;
using Detector = dlib::object_detector<Scanner>;
using Image = dlib::array2d<std::uint8_t>;

/// Each level of the pyramid is this part of the one before.
constexpr double LevelRatio = 5.0 / 6;
/// A smaller level cannot hold enough of the detector's window.
constexpr long MinLevelSide = 64;

struct Detection {
  double confidence;
  dlib::drectangle box;
};

/// dlib goes through the levels one after another; we want to hand them to threads.
Detector ForOneLevel(const Detector& detector) {
  Scanner scanner;
  scanner.copy_configuration(detector.get_scanner());
  scanner.set_max_pyramid_levels(1);
  std::vector<Detector::feature_vector_type> weights;
  for (unsigned long i = 0; i < detector.num_detectors(); ++i) weights.push_back(detector.get_w(i));
  return {scanner, detector.get_overlap_tester(), weights};
}

Image Crop(const GreyPicture& picture, FaceRect area) {
  Image image(area.bottom - area.top, area.right - area.left);
  for (int y = 0; y < image.nr(); ++y) {
    std::copy_n(&picture.At({area.left, area.top + y}), image.nc(), &image[y][0]);
  }
  return image;
}

Image Resized(const Image& source, long rows, long columns) {
  Image image(rows, columns);
  dlib::resize_image(source, image);
  return image;
}

std::vector<Image> BuildPyramid(Image image, double scale) {
  long rows = std::lround(image.nr() * scale);
  long columns = std::lround(image.nc() * scale);
  std::vector<Image> levels;
  if (std::min(rows, columns) < MinLevelSide) return levels;

  // Interpolation alone would skip pixels.
  while (image.nc() >= 2 * columns) dlib::pyramid_down<2>()(image);
  while (std::min(rows, columns) >= MinLevelSide) {
    levels.push_back(Resized(levels.empty() ? image : levels.back(), rows, columns));
    rows = std::lround(rows * LevelRatio);
    columns = std::lround(columns * LevelRatio);
  }
  return levels;
}

/// Takes its own copy of the detector, which keeps the level's features inside.
std::vector<Detection> SearchLevel(Detector detector, const Image& level, FaceRect area) {
  std::vector<dlib::rect_detection> found;
  detector(level, found);

  const double scale = static_cast<double>(area.right - area.left) / level.nc();
  const dlib::dpoint corner(area.left, area.top);
  std::vector<Detection> detections;
  for (const dlib::rect_detection& face : found) {
    detections.push_back({face.detection_confidence,
                          {corner + scale * dlib::dpoint(face.rect.tl_corner()),
                           corner + scale * dlib::dpoint(face.rect.br_corner())}});
  }
  return detections;
}

/// A face shows on several levels; its most certain box stands for it.
std::vector<Rect> Distinct(std::vector<Detection> detections,
                           const dlib::test_box_overlap& overlap) {
  std::ranges::stable_sort(detections, std::greater{}, &Detection::confidence);
  std::vector<dlib::rectangle> taken;
  std::vector<Rect> boxes;
  for (const auto& [confidence, box] : detections) {
    if (dlib::overlaps_any_box(overlap, taken, box)) continue;
    taken.push_back(box);
    boxes.push_back(Rect::FromCorners({box.left(), box.top()}, {box.right(), box.bottom()}));
  }
  return boxes;
}

}  // namespace

struct FaceDetector::Filters {
  Detector oneLevel;
};

FaceDetector::FaceDetector(const Path& file) {
  Detector detector;
  dlib::deserialize(file.string()) >> detector;
  _filters = std::make_unique<Filters>(Filters{ForOneLevel(detector)});
}

FaceDetector::~FaceDetector() = default;

std::vector<Rect> FaceDetector::Detect(const GreyPicture& picture, FaceRect area, float scale,
                                       SchedulerHandle scheduler) const {
  const std::vector<Image> levels = BuildPyramid(Crop(picture, area), scale);
  std::vector<std::vector<Detection>> byLevel(levels.size());
  ParallelFor(scheduler, static_cast<int>(levels.size()), [&](int level) {
    byLevel[level] = SearchLevel(_filters->oneLevel, levels[level], area);
  });

  std::vector<Detection> all;
  for (const auto& found : byLevel) all.insert(all.end(), found.begin(), found.end());
  return Distinct(std::move(all), _filters->oneLevel.get_overlap_tester());
}

}  // namespace zq
