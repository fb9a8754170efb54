/*
 * Copies a photo into dlib's own format and wraps one search of it as work that can be run again
 * and again.
 */
#include "bench/plain_dlib.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>

namespace bench {
namespace {

dlib::shape_predictor LoadPredictor() {
  dlib::shape_predictor predictor;
  dlib::deserialize(DLIB_LANDMARK_MODEL) >> predictor;
  return predictor;
}

}  // namespace

void PlainDlibLoad() { LoadPredictor(); }

Work PlainDlibSearch(const Picture& photo) {
  dlib::matrix<dlib::rgb_pixel> image(photo.height, photo.width);
  for (int y = 0; y < photo.height; ++y) {
    // Picture row y goes to matrix row height - 1 - y, since dlib counts rows from the top: of 480
    // rows, row 0 becomes row 479.
    std::ranges::transform(photo.Row(y), &image(photo.height - 1 - y, 0),
                           [](Rgba8 pixel) { return dlib::rgb_pixel(pixel.r, pixel.g, pixel.b); });
  }
  // The models are loaded here, once, so that running the work costs the search alone.
  return
      [image, detector = dlib::get_frontal_face_detector(), predictor = LoadPredictor()]() mutable {
        for (const dlib::rectangle& face : detector(image)) predictor(image, face);
      };
}

}  // namespace bench
