#pragma once

#include <memory>
#include <vector>

#include "platform/zqplugins/faces/face_finder.h"
#include "platform/zqplugins/faces/grey_picture.h"

namespace zq {

struct FaceBox {
  Rect box;
  bool isCertain = false;
};

/// Finds the boxes of faces that are 80 pixels wide or more, with dlib's gradient-histogram
/// filters.
class FaceDetector {
 public:
  /// Reads a detector that dlib serialised. Throws std::exception when it cannot.
  explicit FaceDetector(const Path& file);
  ~FaceDetector();

  /// Searches `area` as if it were `scale` times as large. The most certain face comes first.
  std::vector<FaceBox> Detect(const GreyPicture& picture, FaceRect area, float scale,
                              SchedulerHandle scheduler) const;

 private:
  struct Filters;
  std::unique_ptr<Filters> _filters;
};

}  // namespace zq
