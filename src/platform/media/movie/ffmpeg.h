// FFmpeg's objects with owners, and its failures as exceptions. Private to this folder.
#pragma once

#include <functional>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/base/picture.h"
#include "platform/base/types.h"

namespace media::ffmpeg {

/// The length of the arrays that describe a picture to the colour converter.
inline constexpr int Planes = 4;
/// A contrast or saturation of 1, in its fixed point.
inline constexpr int Unchanged = 1 << 16;

/// Passes `result` on, or throws std::runtime_error("Cannot <action>: <reason>") if it is negative.
int Check(int result, std::string_view action);

template <class T>
T* Check(T* result, std::string_view action) {
  if (!result) Check(AVERROR(ENOSYS), action);
  return result;
}

struct Free {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  void operator()(SwrContext* converter) const { swr_free(&converter); }
  void operator()(SwsContext* converter) const { sws_freeContext(converter); }
  void operator()(AVIOContext* io) const;
  void operator()(AVFormatContext* format) const;
};

template <class T>
using Owned = std::unique_ptr<T, Free>;

Owned<AVFrame> NewFrame();
Owned<AVPacket> NewPacket();
Owned<AVCodecContext> NewCodec(const AVCodec* codec);

/// The frame in RGBA, bottom row first, through a converter that is kept for the next frame.
Picture ToPicture(const AVFrame& frame, Owned<SwsContext>& converter);

/// Gives the encoder a frame, or null after the last, and `take` the packets that are ready.
void Encode(AVCodecContext& encoder, const AVFrame* frame,
            const std::function<void(Owned<AVPacket>)>& take);

/// One track of a movie file in memory, which must outlive it. Nothing that the file refers to is
/// opened.
class Track {
 public:
  /// Throws when the file is no movie.
  Track(ByteSpan file, AVMediaType type);
  Track(const Track&) = delete;
  Track& operator=(const Track&) = delete;

  /// False when the movie has no track of that type; it is then of no other use.
  explicit operator bool() const { return _stream != nullptr; }
  const AVStream& Stream() const { return *_stream; }
  double Seconds() const;

  /// Null at the end.
  Owned<AVPacket> NextPacket();
  /// Null at the end. Damaged packets are passed over.
  Owned<AVFrame> NextFrame();
  void Rewind();

 private:
  static int Read(void* track, std::uint8_t* buffer, int capacity);
  static std::int64_t Seek(void* track, std::int64_t offset, int whence);
  void OpenDecoder();

  ByteSpan _file;
  std::int64_t _position = 0;
  Owned<AVIOContext> _io;
  Owned<AVFormatContext> _format;
  AVStream* _stream = nullptr;
  Owned<AVCodecContext> _decoder;
};

/// An MP4 file being written, with its index at the front. It takes its name only when it is
/// complete; one that is not is deleted.
class Mp4File {
 public:
  explicit Mp4File(Path path);
  ~Mp4File();

  /// These answer the new track's number.
  int AddTrack(const AVCodecContext& encoder);
  int AddTrack(const AVStream& copied);

  /// After the tracks have been added.
  void Begin();
  /// The packet's times count in `timeBase`.
  void Write(int track, AVPacket& packet, AVRational timeBase);
  void Finish();

 private:
  AVStream& NewStream(AVRational timeBase);

  Path _path;
  Path _unfinished;
  Owned<AVFormatContext> _format;
};

}  // namespace media::ffmpeg
