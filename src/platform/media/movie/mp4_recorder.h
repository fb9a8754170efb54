#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/base/picture.h"
#include "platform/base/task.h"

namespace media {

struct Mp4Settings {
  IVec2 size;            ///< An odd side loses its last pixel, since H.264 stores colour for pairs.
  float frameRate = 60;  ///< A hint to the encoder: the time stamps say when frames show.
  int bitRate = 5'909'760;   ///< The most bits a second. Calm pictures take fewer.
  int keyFrameInterval = 3;  ///< In seconds.
};

/// Writes frames into a silent MP4 file that any player shows: H.264, yuv420p, BT.709, with the
/// index at the front. It encodes on a thread of its own. Call it from one thread.
class Mp4Recorder {
 public:
  /// `file`, whose folder must exist, is replaced only by a complete movie. Whatever goes wrong
  /// with the encoder or the file, from here on, shows in the task of FinishWriting.
  Mp4Recorder(Path file, const Mp4Settings& settings);
  /// Waits for a finish that was asked for. Without one it leaves no file.
  ~Mp4Recorder();

  /// Copies a frame, bottom row first, that shows from this time on. The movie starts with its
  /// first frame, and its last lasts as long as the one before; a frame that is no later than the
  /// previous is dropped. Waits only when the encoder is several frames behind.
  /// Throws std::invalid_argument for the wrong number of pixels.
  void CommitFrame(std::span<const Rgba8> pixels, std::int64_t nanoseconds);

  /// The path of the complete file. The task ends on the encoder's thread; it faults when there
  /// was no frame. Later frames are ignored.
  Task<Path> FinishWriting();

 private:
  struct Frame {
    std::vector<Rgba8> pixels;
    std::int64_t nanoseconds = 0;
  };

  Path WriteMovie(const std::stop_token& abandoned);
  /// Nothing when no more will come.
  std::optional<Frame> AwaitFrame(const std::stop_token& abandoned);
  void Close();

  const Path _file;
  const Mp4Settings _settings;
  Promise<Path> _written;

  std::mutex _mutex;
  std::condition_variable_any _changed;
  std::deque<Frame> _waiting;
  std::vector<std::vector<Rgba8>> _spare;  // The memory of frames that were encoded.
  bool _closed = false;                    // By the finish, or by a failure.

  std::jthread _thread;
};

}  // namespace media
