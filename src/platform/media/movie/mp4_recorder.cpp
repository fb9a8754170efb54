/*
 * Passes frames from the caller's thread to an encoding thread through a short queue, and passes
 * their emptied buffers back for reuse. One mutex guards the queue, the spare buffers and the
 * closed flag, and one condition signals both new frames and new room. Closing refuses further
 * frames but lets the waiting ones be encoded; only a stop request abandons them.
 */
#include "platform/media/movie/mp4_recorder.h"

#include "platform/media/movie/video_encoder.h"

namespace media {
namespace {

// Bounds the memory: eight waiting frames of 1920 by 1080 take about 66 MB.
constexpr std::size_t MaxWaitingFrames = 8;
constexpr std::size_t MaxSpareFrames = 2;

}  // namespace

Mp4Recorder::Mp4Recorder(Path file, const Mp4Settings& settings)
    : _file(std::move(file)), _settings(settings), _thread([this](std::stop_token abandoned) {
        _written.Fulfil([&] { return WriteMovie(abandoned); });
        // After a failure nobody empties the queue, so this wakes a CommitFrame that waits for
        // room.
        Close();
      }) {}

Mp4Recorder::~Mp4Recorder() {
  // Unclosed, the jthread's own destructor requests a stop and joins, which abandons the movie.
  // Closed, a plain join lets the remaining frames be written. The lock ends with the `if`, since
  // the thread needs the mutex to finish.
  if (std::unique_lock lock(_mutex); !_closed) return;
  _thread.join();
}

void Mp4Recorder::CommitFrame(std::span<const Rgba8> pixels, std::int64_t nanoseconds) {
  if (std::ssize(pixels) != std::int64_t{_settings.size.x} * _settings.size.y) {
    throw std::invalid_argument("The frame does not have the size of the movie");
  }
  std::unique_lock lock(_mutex);
  _changed.wait(lock, [this] { return _closed || _waiting.size() < MaxWaitingFrames; });
  if (_closed) return;
  // Memory that has held a frame before is ready to be written, which new memory is not.
  Frame frame{{}, nanoseconds};
  if (!_spare.empty()) {
    frame.pixels = std::move(_spare.back());
    _spare.pop_back();
  }
  // The copy is long, so the encoder's thread may use the queue meanwhile. It may also have closed
  // the recorder, hence the second check.
  lock.unlock();
  frame.pixels.assign(pixels.begin(), pixels.end());
  lock.lock();
  if (_closed) return;
  _waiting.push_back(std::move(frame));
  _changed.notify_all();
}

Task<Path> Mp4Recorder::FinishWriting() {
  Close();
  return _written.GetTask();
}

void Mp4Recorder::Close() {
  const std::scoped_lock lock(_mutex);
  _closed = true;
  _changed.notify_all();
}

Path Mp4Recorder::WriteMovie(const std::stop_token& abandoned) {
  VideoEncoder encoder(_file, _settings);
  while (auto frame = AwaitFrame(abandoned)) {
    encoder.Add(frame->pixels, frame->nanoseconds);
    const std::scoped_lock lock(_mutex);
    if (_spare.size() < MaxSpareFrames) _spare.push_back(std::move(frame->pixels));
  }
  // Comes before Finish, so an abandoned recording never becomes a complete file.
  if (abandoned.stop_requested()) throw std::runtime_error("The recording was abandoned");
  encoder.Finish();
  return _file;
}

std::optional<Mp4Recorder::Frame> Mp4Recorder::AwaitFrame(const std::stop_token& abandoned) {
  std::unique_lock lock(_mutex);
  _changed.wait(lock, abandoned, [this] { return _closed || !_waiting.empty(); });
  // Closed with frames still waiting is not the end: they are handed out first.
  if (_waiting.empty() || abandoned.stop_requested()) return std::nullopt;
  Frame frame = std::move(_waiting.front());
  _waiting.pop_front();
  _changed.notify_all();
  return frame;
}

}  // namespace media
