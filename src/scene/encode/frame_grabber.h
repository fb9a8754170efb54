#pragma once

#include <string_view>

#include "platform/render/texture.h"

/// How many times larger than `size` to draw: 2, or 1 where the device cannot afford that, which is
/// logged in the name of `operation`.
int SuperSampling(IVec2 size, bool realTime, std::string_view operation);

/// Fetches one frame after another from a render target, in memory that it reuses.
class FrameGrabber {
 public:
  explicit FrameGrabber(IVec2 size) : _frame(size.x, size.y) {}

  IVec2 Size() const { return _frame.Size(); }

  /// The target's picture, halved when it is twice the size, and scaled when it has another.
  /// Good until the next call.
  const Picture& Grab(const render::RenderTexturePtr& target);
  /// Black at first.
  const Picture& Last() const { return _frame; }

 private:
  Picture _frame;
  Picture _band;  // Rows of a target twice the size.
  render::RenderTexturePtr _halved;
};
