#include "platform/zqplugins/faces/detector.h"

#include <algorithm>

#include <dlib/image_processing/object_detector.h>
#include <dlib/image_processing/scan_fhog_pyramid.h>

namespace zq {
namespace {

using Scanner = dlib::scan_fhog_pyramid<dlib::pyramid_down<6>>;
using Detector = dlib::object_detector<Scanner>;
using Image = dlib::array2d<std::uint8_t>;

/// The side of a face that fills the detector's window.
constexpr double WindowSide = 80;
/// A smaller level cannot hold enough of the window.
constexpr long MinLevelSide = 64;

/// The sizes at which a picture is searched: each is `ratio` times the one before.
struct Pyramid {
  double scale;
  double ratio = 5.0 / 6;
  std::size_t maxLevels = SIZE_MAX;
};

// A confidence swings by a few tenths with how a face happens to fall on the levels, so around
// dlib's threshold of 0 it says little. What is neither hopeless nor convincing is searched again
// on closely spaced levels, where a face peaks well above the things that only resemble one.
constexpr double Hopeless = -0.2;
constexpr double Convincing = 0.35;
constexpr double Certain = 0.8;
constexpr Pyramid CloserLook{.scale = 1.3, .ratio = 0.97, .maxLevels = 16};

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

Image Crop(const GreyPicture& picture, const dlib::rectangle& area) {
  Image image(area.height(), area.width());
  for (long y = 0; y < image.nr(); ++y) {
    std::copy_n(&picture.At({area.left(), area.top() + y}), image.nc(), &image[y][0]);
  }
  return image;
}

Image Resized(const Image& source, long rows, long columns) {
  Image image(rows, columns);
  dlib::resize_image(source, image);
  return image;
}

std::vector<Image> BuildLevels(Image image, Pyramid pyramid) {
  dlib::dpoint size = dlib::dpoint(image.nc(), image.nr()) * pyramid.scale;
  std::vector<Image> levels;
  while (std::min(size.x(), size.y()) >= MinLevelSide && levels.size() < pyramid.maxLevels) {
    // Interpolation alone would skip pixels.
    while (image.nc() >= 2 * size.x()) dlib::pyramid_down<2>()(image);
    levels.push_back(Resized(image, std::lround(size.y()), std::lround(size.x())));
    size *= pyramid.ratio;
  }
  return levels;
}

/// Takes its own copy of the detector, which keeps the level's features inside.
std::vector<Detection> SearchLevel(Detector detector, const Image& level,
                                   const dlib::rectangle& area) {
  std::vector<dlib::rect_detection> found;
  detector(level, found, Hopeless);

  const double scale = static_cast<double>(area.width()) / level.nc();
  const dlib::dpoint corner = area.tl_corner();
  std::vector<Detection> detections;
  detections.reserve(found.size());
  for (const dlib::rect_detection& face : found) {
    detections.push_back({face.detection_confidence,
                          {corner + scale * dlib::dpoint(face.rect.tl_corner()),
                           corner + scale * dlib::dpoint(face.rect.br_corner())}});
  }
  return detections;
}

/// A face shows on several levels; its most certain box stands for it.
std::vector<Detection> Distinct(std::vector<Detection> detections,
                                const dlib::test_box_overlap& overlap) {
  std::ranges::stable_sort(detections, std::greater{}, &Detection::confidence);
  std::vector<Detection> distinct;
  for (const Detection& detection : detections) {
    const auto covers = [&](const Detection& taken) { return overlap(taken.box, detection.box); };
    if (std::ranges::none_of(distinct, covers)) distinct.push_back(detection);
  }
  return distinct;
}

/// One picture's search.
struct Search {
  const Detector& detector;
  const GreyPicture& picture;
  SchedulerHandle scheduler;

  std::vector<Detection> In(const dlib::rectangle& area, Pyramid pyramid) const {
    const std::vector<Image> levels = BuildLevels(Crop(picture, area), pyramid);
    std::vector<std::vector<Detection>> byLevel(levels.size());
    ParallelFor(scheduler, static_cast<int>(levels.size()),
                [&](int level) { byLevel[level] = SearchLevel(detector, levels[level], area); });

    std::vector<Detection> all;
    for (const auto& found : byLevel) all.insert(all.end(), found.begin(), found.end());
    return Distinct(std::move(all), detector.get_overlap_tester());
  }

  /// What is there after all, around a doubtful box in `area`.
  std::vector<Detection> Confirm(const dlib::drectangle& box, const dlib::rectangle& area) const {
    constexpr double Surroundings = 1.7;
    Pyramid pyramid = CloserLook;
    pyramid.scale *= WindowSide / box.width();
    std::vector<Detection> found = In(area.intersect(box * Surroundings), pyramid);
    std::erase_if(found, [](const Detection& face) { return face.confidence < Convincing; });
    return found;
  }
};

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

std::vector<FaceBox> FaceDetector::Detect(const GreyPicture& picture, FaceRect area, float scale,
                                          SchedulerHandle scheduler) const {
  const Search search{_filters->oneLevel, picture, scheduler};
  const dlib::rectangle whole(area.left, area.top, area.right - 1, area.bottom - 1);

  std::vector<Detection> faces;
  for (const Detection& candidate : search.In(whole, {scale})) {
    if (candidate.confidence >= Convincing) {
      faces.push_back(candidate);
    } else {
      std::ranges::copy(search.Confirm(candidate.box, whole), std::back_inserter(faces));
    }
  }

  std::vector<FaceBox> boxes;
  for (const auto& [confidence, box] : Distinct(faces, search.detector.get_overlap_tester())) {
    boxes.push_back({Rect::FromCorners({box.left(), box.top()}, {box.right(), box.bottom()}),
                     confidence >= Certain});
  }
  return boxes;
}

}  // namespace zq
