#include "platform/media/movie/video_encoder.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
}

namespace media {
namespace {

using ffmpeg::Check;
using ffmpeg::Owned;

/// Every usual frame rate is a whole number of these.
constexpr AVRational Tick{1, 90'000};
constexpr AVRational Nanosecond{1, 1'000'000'000};

/// The encoder shares the processor with the drawing, so it spends bits rather than time.
constexpr const char* Preset = "superfast";
constexpr const char* Quality = "19";
/// Left to itself, the encoder takes one and a half threads a core, and each holds frames of its
/// own: on a large machine that came to hundreds of megabytes for one movie. A few keep up with
/// the drawing all the same.
constexpr unsigned MaxThreads = 4;

Owned<AVCodecContext> OpenCodec(const Mp4Settings& settings) {
  Owned<AVCodecContext> codec = ffmpeg::NewCodec(avcodec_find_encoder_by_name("libx264"));
  codec->width = settings.size.x / 2 * 2;
  codec->height = settings.size.y / 2 * 2;
  codec->sample_aspect_ratio = {1, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->color_range = AVCOL_RANGE_MPEG;
  codec->colorspace = AVCOL_SPC_BT709;
  codec->color_primaries = AVCOL_PRI_BT709;
  codec->color_trc = AVCOL_TRC_BT709;
  codec->time_base = Tick;
  codec->framerate = av_d2q(settings.frameRate, Tick.den);
  codec->gop_size = std::numeric_limits<int>::max();  // Key frames go by time: see Add.
  codec->max_b_frames = 0;                            // So packets come in the order of showing.
  codec->rc_max_rate = settings.bitRate;
  codec->rc_buffer_size = settings.bitRate;
  codec->thread_count =
      static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, MaxThreads));
  codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(codec->priv_data, "preset", Preset, 0);
  av_opt_set(codec->priv_data, "crf", Quality, 0);
  av_opt_set(codec->priv_data, "forced-idr", "1", 0);
  Check(avcodec_open2(codec.get(), nullptr, nullptr), "start the video encoder");
  return codec;
}

Owned<SwsContext> MakeConverter(const AVCodecContext& codec) {
  Owned<SwsContext> converter(
      Check(sws_getContext(codec.width, codec.height, AV_PIX_FMT_RGBA, codec.width, codec.height,
                           codec.pix_fmt, SWS_AREA | SWS_ACCURATE_RND, nullptr, nullptr, nullptr),
            "convert colours"));
  const int* matrix = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(converter.get(), matrix, true, matrix, false, 0, ffmpeg::Unchanged,
                           ffmpeg::Unchanged);
  return converter;
}

Owned<AVFrame> MakeFrame(const AVCodecContext& codec) {
  Owned<AVFrame> frame = ffmpeg::NewFrame();
  frame->width = codec.width;
  frame->height = codec.height;
  frame->format = codec.pix_fmt;
  Check(av_frame_get_buffer(frame.get(), 0), "make a frame");
  return frame;
}

}  // namespace

VideoEncoder::VideoEncoder(const Path& file, const Mp4Settings& settings)
    : _sourceSize(settings.size),
      _keyFrameTicks(std::int64_t{settings.keyFrameInterval} * Tick.den),
      _codec(OpenCodec(settings)),
      _converter(MakeConverter(*_codec)),
      _frame(MakeFrame(*_codec)),
      _file(file),
      _track(_file.AddTrack(*_codec)),
      _frameTicks(std::lround(Tick.den / settings.frameRate)) {
  _file.Begin();
}

void VideoEncoder::Add(std::span<const Rgba8> pixels, std::int64_t nanoseconds) {
  if (!_startNanoseconds) _startNanoseconds = nanoseconds;
  const std::int64_t time = av_rescale_q(nanoseconds - *_startNanoseconds, Nanosecond, Tick);
  if (time <= _frame->pts) return;

  Convert(pixels);
  const bool isKey = time >= _nextKeyFrame;
  if (isKey) _nextKeyFrame = time + _keyFrameTicks;
  _frame->pict_type = isKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  _frame->pts = time;
  Encode(_frame.get());
}

void VideoEncoder::Finish() {
  Encode(nullptr);
  if (!_held) throw std::runtime_error("The movie has no frames");
  WriteHeldPacket();
  _file.Finish();
}

void VideoEncoder::Convert(std::span<const Rgba8> pixels) {
  Check(av_frame_make_writable(_frame.get()), "make a frame");
  const std::uint8_t* topRow[ffmpeg::Planes] = {&pixels.last(_sourceSize.x).front().r};
  const int strides[ffmpeg::Planes] = {-_sourceSize.x * static_cast<int>(sizeof(Rgba8))};
  Check(sws_scale(_converter.get(), topRow, strides, 0, _frame->height, _frame->data,
                  _frame->linesize),
        "convert colours");
}

void VideoEncoder::Encode(const AVFrame* frame) {
  ffmpeg::Encode(*_codec, frame, [this](Owned<AVPacket> packet) {
    if (_held) {
      _frameTicks = packet->pts - _held->pts;
      WriteHeldPacket();
    }
    _held = std::move(packet);
  });
}

void VideoEncoder::WriteHeldPacket() {
  _held->duration = _frameTicks;
  _file.Write(_track, *_held, Tick);
}

}  // namespace media
