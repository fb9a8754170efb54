#pragma once

#include <functional>
#include <memory>

#include "scene/encode/frame_grabber.h"

namespace media {
class Mp4Recorder;
}

/// A silent MP4 movie that is being recorded from a render target. Dropped before it is closed, it
/// leaves no file. Main thread only.
class MovieRecording {
 public:
  /// The file is the callback's, to move or delete. The path is empty when the movie failed.
  using DoneCallback = std::function<void(const Path& filename)>;

  explicit MovieRecording(IVec2 size);

  /// Shows what the target holds from this time on; without one, the last frame again or black.
  void AddFrame(const render::RenderTexturePtr& target, std::int64_t nanoseconds);
  bool HasFrames() const { return _hasFrames; }

  /// Completes the file and then calls back, also when this object is gone by then. Only the first
  /// call counts.
  void Close(DoneCallback done);
  bool IsClosed() const { return !_recorder; }

 private:
  std::shared_ptr<media::Mp4Recorder> _recorder;
  FrameGrabber _grabber;
  bool _hasFrames = false;
};
