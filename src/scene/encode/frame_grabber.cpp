#include "scene/encode/frame_grabber.h"

#include <algorithm>

#include "core/perf.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"

int SuperSampling(IVec2 size, bool realTime, std::string_view operation) {
  if (std::max(size.x, size.y) <= Perf::GetMaxSuperSampleThumb(realTime) / 2) return 2;
  Log::Info("{}: Too high resolution to super-sample", operation);
  return 1;
}

const Picture& FrameGrabber::Grab(const render::RenderTexturePtr& target) {
  if (target->Size() == Size()) {
    target->ReadPixels(_frame);
  } else {
    // A bilinear fetch between four pixels is their mean, and leaves a quarter as much to read
    // back.
    if (!_halved) {
      _halved = std::make_shared<render::RenderTexture>(
          Size(), render::RenderTextureOptions{.depth = false});
    }
    render::Blit(target, _halved);
    _halved->ReadPixels(_frame);
  }
  return _frame;
}
