#pragma once

#include "platform/media/movie/ffmpeg.h"
#include "platform/media/movie/mp4_recorder.h"

namespace media {

/// The work of an Mp4Recorder's thread. Every call throws when it fails.
class VideoEncoder {
 public:
  VideoEncoder(const Path& file, const Mp4Settings& settings);

  void Add(std::span<const Rgba8> pixels, std::int64_t nanoseconds);
  void Finish();

 private:
  void Convert(std::span<const Rgba8> pixels);
  void Encode(const AVFrame* frame);
  void WriteHeldPacket();

  IVec2 _sourceSize;
  std::int64_t _keyFrameTicks;
  ffmpeg::Owned<AVCodecContext> _codec;
  ffmpeg::Owned<SwsContext> _converter;
  ffmpeg::Owned<AVFrame> _frame;
  ffmpeg::Mp4File _file;
  int _track;

  std::optional<std::int64_t> _startNanoseconds;
  std::int64_t _nextKeyFrame = 0;
  ffmpeg::Owned<AVPacket> _held;  // Until the next one tells how long it lasts.
  std::int64_t _frameTicks;
};

}  // namespace media
