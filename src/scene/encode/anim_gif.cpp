/*
 * Reads frames back from a render target and passes them to the plugin's single GIF writer, so
 * Begin must succeed before AddFrame, and End closes the sequence. An object keeps just the
 * parameters, the grabber and the frame count that drives the tolerance.
 */
#include "scene/encode/anim_gif.h"

#include <algorithm>

#include "core/work_scheduler.h"
#include "platform/base/maths.h"
#include "platform/zqplugins/gif.h"

Picture AnimGif::Interleave(std::span<const Picture> renders) {
  Picture mixed = renders.front();
  for (int y = 0; y < mixed.height; ++y) {
    // With four renders, row 5 comes from the second.
    std::ranges::copy(renders[y % renders.size()].Row(y), mixed.Row(y).begin());
  }
  return mixed;
}

std::unique_ptr<AnimGif> AnimGif::Begin(const Params& params, const Picture& paletteImage) {
  const bool begun = zq::AnimatedGifBeginWrite(params.filePath, paletteImage, params.size,
                                               params.transparentDeltas, true);
  return std::unique_ptr<AnimGif>(begun ? new AnimGif(params) : nullptr);
}

bool AnimGif::AddFrame(const render::RenderTexturePtr& target, float dt) {
  const float tolerance = Tolerance(_frameCount++, _params.minTolerance, _params.maxTolerance);
  return zq::AnimatedGifFrameWrite(_grabber.Grab(target).pixels, dt, tolerance,
                                   QV::WorkScheduler::GetHandle());
}

bool AnimGif::End() { return zq::AnimatedGifEnd(); }

float AnimGif::Tolerance(int frame, float min, float max) {
  // Frame 7 still gets `min`, frame 8 a third of the way up, frame 14 `max`, and frame 16 `min`
  // again.
  constexpr float Thirds[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3};
  return Lerp(min, max, Thirds[frame % std::size(Thirds)] / 3);
}
