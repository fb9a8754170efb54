#pragma once

#include <memory>

#include "platform/base/picture.h"
#include "platform/media/sound.h"

namespace media {

/// Decodes an MP4, QuickTime, Matroska or WebM movie from start to end. Times are seconds from its
/// first frame. Call it from one thread; a call that fails throws std::runtime_error.
class MovieReader {
 public:
  /// Its first frame becomes the current one.
  explicit MovieReader(Bytes file);
  ~MovieReader();

  double Seconds() const;
  int FrameCount() const;

  /// Makes the frame that shows at this time the current one. Going back starts from the first.
  void MoveTo(double seconds);
  /// The number of the current frame, from 0.
  int Frame() const;
  Picture FramePicture() const;

  /// The whole sound track, in mono or stereo. It has no samples when the movie is silent.
  Sound ReadSound() const;

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace media
