/*
 * Reads and writes movies through FFmpeg, turning its error codes into exceptions and its pointers
 * into owned ones. Track takes one stream from a file held in memory: the library fetches bytes
 * through Read and Seek, NextPacket picks out the stream's packets, and NextFrame decodes them
 * into frames that ToPicture can convert. Mp4File writes to a temporary file beside the target,
 * and needs its calls in order: AddTrack for each track, Begin, Write for each packet, then
 * Finish.
 */
#include "platform/media/movie/ffmpeg.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/base/crypto.h"
#include "platform/base/text.h"

namespace media::ffmpeg {
namespace {

constexpr int ReadBufferSize = 1 << 16;
// Limits the product, not the sides: 8192 x 2048 reaches it exactly.
constexpr std::int64_t MaxFramePixels = 4096 * 4096;
constexpr int DecoderThreads = 2;
/// Not the playlist formats, which name other files and addresses.
constexpr const char* AcceptedFormats = "mov,matroska";

/// Failures reach the log through our exceptions.
void SilenceLibrary() {
  static std::once_flag once;
  std::call_once(once, av_log_set_level, AV_LOG_QUIET);
}

}  // namespace

// Results from zero up pass through, since some calls return a count or an index in them.
int Check(int result, std::string_view action) {
  if (result >= 0) return result;
  char reason[AV_ERROR_MAX_STRING_SIZE];
  av_strerror(result, reason, sizeof reason);
  throw std::runtime_error(fmt::format("Cannot {}: {}", action, reason));
}

Picture ToPicture(const AVFrame& frame, Owned<SwsContext>& converter) {
  // The library either returns the old context, when sizes and format still match, or frees it and
  // makes another. So `converter` gives up its pointer first and takes back whichever comes out.
  converter.reset(sws_getCachedContext(
      converter.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
      frame.width, frame.height, AV_PIX_FMT_RGBA,
      SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
  SwsContext* colours = Check(converter.get(), "convert colours");
  const int* matrix = sws_getCoefficients(frame.colorspace);
  // Set for every frame, because a reused context is matched by size and format but not by the
  // frame's matrix or range.
  sws_setColorspaceDetails(colours, matrix, frame.color_range == AVCOL_RANGE_JPEG, matrix, true, 0,
                           Unchanged, Unchanged);

  Picture picture(frame.width, frame.height);
  // A Picture keeps its bottom row first, while the library writes from the top. So it starts at
  // the last row and steps backwards: at a width of 640 the stride is -2560 bytes.
  std::uint8_t* topRow[Planes] = {&picture.At(0, picture.height - 1).r};
  const int strides[Planes] = {-picture.width * static_cast<int>(sizeof(Rgba8))};
  Check(sws_scale(colours, frame.data, frame.linesize, 0, frame.height, topRow, strides),
        "convert colours");
  return picture;
}

void Free::operator()(AVIOContext* io) const {
  // The library may have replaced the buffer that it was given, so the one to free is read from
  // the context, which does not free it itself.
  av_free(io->buffer);
  avio_context_free(&io);
}

void Free::operator()(AVFormatContext* format) const {
  // An opened input has its own way to close. What remains is an output, whose file may still be
  // open, or a context that was never opened.
  if (format->iformat) return avformat_close_input(&format);
  avio_closep(&format->pb);
  avformat_free_context(format);
}

Owned<AVFrame> NewFrame() { return Owned<AVFrame>(Check(av_frame_alloc(), "make a frame")); }

Owned<AVPacket> NewPacket() { return Owned<AVPacket>(Check(av_packet_alloc(), "make a packet")); }

Owned<AVCodecContext> NewCodec(const AVCodec* codec) {
  SilenceLibrary();
  return Owned<AVCodecContext>(
      Check(avcodec_alloc_context3(Check(codec, "find the codec")), "make a codec"));
}

// A frame may yield no packet or several, so this takes packets until the encoder wants more
// input. A null `frame` drains the encoder: the packets that it held back come out, up to the end
// of the stream.
void Encode(AVCodecContext& encoder, const AVFrame* frame,
            const std::function<void(Owned<AVPacket>)>& take) {
  Check(avcodec_send_frame(&encoder, frame), "encode a frame");
  while (true) {
    Owned<AVPacket> packet = NewPacket();
    const int result = avcodec_receive_packet(&encoder, packet.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    Check(result, "encode a frame");
    take(std::move(packet));
  }
}

// Track

Track::Track(ByteSpan file, AVMediaType type) : _file(file) {
  SilenceLibrary();
  auto* buffer = static_cast<std::uint8_t*>(Check(av_malloc(ReadBufferSize), "make a buffer"));
  _io.reset(Check(avio_alloc_context(buffer, ReadBufferSize, false, this, Read, nullptr, Seek),
                  "read the movie"));

  AVFormatContext* format = Check(avformat_alloc_context(), "read the movie");
  format->pb = _io.get();
  format->format_whitelist = av_strdup(AcceptedFormats);
  // A failed open frees `format` itself, so `_format` takes it over only afterwards.
  Check(avformat_open_input(&format, "", nullptr, nullptr), "read the movie");
  _format.reset(format);
  Check(avformat_find_stream_info(format, nullptr), "read the movie");

  const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
  // With no such stream, `_stream` keeps its initial value. Seconds, NextPacket, NextFrame and
  // Rewind dereference it, so they need a stream to have been found.
  if (index >= 0) _stream = format->streams[index];
}

// A stream's duration counts its own time base: 450000 at 1/90000 is 5 seconds. Otherwise the
// container's duration serves, in microseconds; an unknown one is negative and gives 0.
double Track::Seconds() const {
  if (_stream->duration > 0) return _stream->duration * av_q2d(_stream->time_base);
  return std::max<std::int64_t>(_format->duration, 0) * av_q2d({1, AV_TIME_BASE});
}

Owned<AVPacket> Track::NextPacket() {
  Owned<AVPacket> packet = NewPacket();
  while (av_read_frame(_format.get(), packet.get()) >= 0) {
    if (packet->stream_index == _stream->index) return packet;
    av_packet_unref(packet.get());
  }
  return nullptr;
}

Owned<AVFrame> Track::NextFrame() {
  if (!_decoder) OpenDecoder();
  Owned<AVFrame> frame = NewFrame();
  for (bool drained = false;;) {
    const int result = avcodec_receive_frame(_decoder.get(), frame.get());
    if (result >= 0) return frame;
    if (result == AVERROR_EOF || drained) return nullptr;
    const Owned<AVPacket> packet = NextPacket();
    // At the end of the file the packet is null, which makes the decoder hand out the frames that
    // it still holds. The result is ignored, so a packet that the decoder refuses is passed over
    // and the loop goes on to the next.
    avcodec_send_packet(_decoder.get(), packet.get());
    drained = !packet;
  }
}

void Track::Rewind() {
  Check(avformat_seek_file(_format.get(), _stream->index, INT64_MIN, 0, INT64_MAX, 0),
        "rewind the movie");
  // Drops frames from the old position, and lets a decoder that was drained to its end accept
  // packets again.
  if (_decoder) avcodec_flush_buffers(_decoder.get());
}

void Track::OpenDecoder() {
  Owned<AVCodecContext> decoder = NewCodec(avcodec_find_decoder(_stream->codecpar->codec_id));
  Check(avcodec_parameters_to_context(decoder.get(), _stream->codecpar), "decode the movie");
  decoder->pkt_timebase = _stream->time_base;
  decoder->max_pixels = MaxFramePixels;
  decoder->thread_count = DecoderThreads;
  Check(avcodec_open2(decoder.get(), nullptr, nullptr), "decode the movie");
  // Stored only once it is open, so a failure above leaves `_decoder` empty.
  _decoder = std::move(decoder);
}

int Track::Read(void* track, std::uint8_t* buffer, int capacity) {
  Track& self = *static_cast<Track*>(track);
  // Seek may have moved past the end, which makes the count negative. For 100000 bytes read 65536
  // at a time, the counts are 65536, 34464 and then the end.
  const auto count = std::min<std::int64_t>(capacity, std::ssize(self._file) - self._position);
  if (count <= 0) return AVERROR_EOF;
  std::ranges::copy(self._file.subspan(self._position, count), buffer);
  self._position += count;
  return static_cast<int>(count);
}

std::int64_t Track::Seek(void* track, std::int64_t offset, int whence) {
  Track& self = *static_cast<Track*>(track);
  // A question about the file's length, which must not move the position.
  if (whence == AVSEEK_SIZE) return std::ssize(self._file);
  if ((whence & ~AVSEEK_FORCE) != SEEK_SET || offset < 0) return AVERROR(EINVAL);
  return self._position = offset;
}

// Mp4File

Mp4File::Mp4File(Path path) : _path(std::move(path)), _unfinished(_path) {
  SilenceLibrary();
  // The random part keeps two writers of one path apart, and the shared folder lets Finish rename
  // without copying.
  _unfinished += "." + ToHex(SecureRandomBytes(4)) + ".part";
  // The scheme keeps a path with a colon from being taken for an address.
  const std::string url = "file:" + _unfinished.string();
  AVFormatContext* format = nullptr;
  // The format is named because the ending ".part" would not reveal it.
  Check(avformat_alloc_output_context2(&format, nullptr, "mp4", url.c_str()), "make a movie");
  _format.reset(format);
  Check(av_opt_set(format->priv_data, "movflags", "+faststart", 0), "make a movie");
}

Mp4File::~Mp4File() {
  std::error_code ignored;
  std::filesystem::remove(_unfinished, ignored);
}

int Mp4File::AddTrack(const AVCodecContext& encoder) {
  AVStream& stream = NewStream(encoder.time_base);
  Check(avcodec_parameters_from_context(stream.codecpar, &encoder), "add a track");
  return stream.index;
}

int Mp4File::AddTrack(const AVStream& copied) {
  AVStream& stream = NewStream(copied.time_base);
  Check(avcodec_parameters_copy(stream.codecpar, copied.codecpar), "add a track");
  return stream.index;
}

AVStream& Mp4File::NewStream(AVRational timeBase) {
  AVStream& stream = *Check(avformat_new_stream(_format.get(), nullptr), "add a track");
  stream.time_base = timeBase;
  return stream;
}

// The header describes the tracks, so they must have been added by now. Writing it may also change
// their time bases, which is why Write looks them up anew.
void Mp4File::Begin() {
  Check(avio_open(&_format->pb, _format->url, AVIO_FLAG_WRITE), "create " + _path.string());
  Check(avformat_write_header(_format.get(), nullptr), "write the movie");
}

void Mp4File::Write(int track, AVPacket& packet, AVRational timeBase) {
  packet.stream_index = track;
  // A timestamp of 1 at 1/30 becomes 512 in a track that counts 1/15360.
  av_packet_rescale_ts(&packet, timeBase, _format->streams[track]->time_base);
  Check(av_interleaved_write_frame(_format.get(), &packet), "write the movie");
}

// The rename comes last, after closing has flushed the file and reported any write error, so the
// target's name never stands for half a movie. If a step throws, the destructor removes the
// temporary file.
void Mp4File::Finish() {
  Check(av_write_trailer(_format.get()), "write the movie");
  Check(avio_closep(&_format->pb), "write the movie");
  std::filesystem::rename(_unfinished, _path);
}

}  // namespace media::ffmpeg
