#include "scene/encode/frame_grabber.h"

#include <algorithm>

#include "core/image_tools.h"
#include "core/perf.h"
#include "platform/base/log.h"

int SuperSampling(IVec2 size, bool realTime, std::string_view operation) {
  if (std::max(size.x, size.y) <= Perf::GetMaxSuperSampleThumb(realTime) / 2) return 2;
  Log::Info("{}: Too high resolution to super-sample", operation);
  return 1;
}

const Picture& FrameGrabber::Grab(const render::RenderTexture& target) {
  if (target.Size() == Size()) {
    target.ReadPixels(_frame);
  } else {
    target.ReadPixels(_superSampled);
    QV::ImageStore::DownsampleImage2x2(_superSampled.pixels, target.Width(), target.Size(),
                                       _frame.pixels, {0, 0}, _frame.width);
  }
  return _frame;
}
