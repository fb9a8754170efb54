#pragma once

#include "scene/encode/frame_grabber.h"

/// A GIF that is being written from a render target. There is one at a time. Main thread only.
class AnimGif {
 public:
  /// The palette has to suit the whole loop, so it is made from this many moments of it.
  static constexpr int PaletteRenders = 4;

  struct Params {
    IVec2 size;
    bool superSample = true;
    bool crop = true;
    Path filePath;
    /// How far a pixel may be from its colour before it is written again.
    float minTolerance = 0, maxTolerance = 0;
    bool transparentDeltas = true;
  };

  /// One picture that takes its rows from each of these, which have one size, in turn.
  static Picture Interleave(std::span<const Picture> renders);

  /// Null when the file cannot be begun.
  static std::unique_ptr<AnimGif> Begin(const Params& params, const Picture& paletteImage);

  /// Appends what the target holds, to show for `dt` seconds.
  bool AddFrame(const render::RenderTexturePtr& target, float dt);
  /// False, and no file, when it could not all be written.
  bool End();

  /// Rises over each 16 frames, which saves bytes, and drops again before errors become a stain.
  static float Tolerance(int frame, float min, float max);

 private:
  explicit AnimGif(const Params& params) : _params(params), _grabber(params.size) {}

  Params _params;
  FrameGrabber _grabber;
  int _frameCount = 0;
};
