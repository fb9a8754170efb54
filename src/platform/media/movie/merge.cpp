/*
 * Copies the movie's picture packets unchanged into a new MP4 and encodes the voice beside them.
 * The voice is resampled whole into memory first, because its track has to be added before the
 * file begins. After that the pictures set the pace: before each packet is written, the voice is
 * encoded up to that packet's decoding time, which keeps the two tracks interleaved. At the end
 * the voice is cut at the length of the pictures and its encoder drained before the file is
 * finished.
 */
#include "platform/media/movie/merge.h"

#include <algorithm>
#include <stdexcept>

#include "platform/base/files.h"
#include "platform/media/movie/ffmpeg.h"
#include "platform/media/sound.h"

namespace media {
namespace {

using ffmpeg::Check;
using ffmpeg::Owned;

constexpr int TrackFrequency = 48000;
constexpr int BitRatePerChannel = 96'000;

/// Turns a sound into an AAC track, a little at a time.
class VoiceTrack {
 public:
  VoiceTrack(const Sound& sound, ffmpeg::Mp4File& file)
      : _codec(OpenCodec(sound.channels)), _file(file), _track(file.AddTrack(*_codec)) {
    Resample(sound);
  }

  // Writes whole blocks only, since the encoder accepts a shorter one just at the very end. With
  // blocks of 1024, 0.05 seconds is 2400 frames: two blocks go out and 352 frames wait for a later
  // call.
  void WriteUpTo(double seconds) {
    while (_written + _codec->frame_size <= FramesUpTo(seconds)) WriteBlock(_codec->frame_size);
  }

  void FinishAt(double seconds) {
    WriteUpTo(seconds);
    // Less than a block is left here. Nothing may follow it but the null that drains the encoder.
    if (const int rest = FramesUpTo(seconds) - _written; rest > 0) WriteBlock(rest);
    Encode(nullptr);
  }

 private:
  static Owned<AVCodecContext> OpenCodec(int channels) {
    Owned<AVCodecContext> codec = ffmpeg::NewCodec(avcodec_find_encoder(AV_CODEC_ID_AAC));
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = TrackFrequency;
    codec->time_base = {1, TrackFrequency};
    codec->bit_rate = BitRatePerChannel * channels;
    // MP4 keeps the decoder's setup in its header, not in the packets, and the encoder must know
    // this before it is opened.
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(codec.get(), nullptr, nullptr), "start the sound encoder");
    return codec;
  }

  void Resample(const Sound& sound) {
    SwrContext* raw = nullptr;
    Check(swr_alloc_set_opts2(&raw, &_codec->ch_layout, AV_SAMPLE_FMT_FLTP, TrackFrequency,
                              &_codec->ch_layout, AV_SAMPLE_FMT_FLT, sound.frequency, 0, nullptr),
          "convert the voice");
    // Owned before swr_init, so a failure there still frees it.
    const Owned<SwrContext> converter(raw);
    Check(swr_init(raw), "convert the voice");

    // An upper bound. The count that really came out goes into _length, and FramesUpTo never lets
    // a block read beyond that.
    const int capacity = swr_get_out_samples(raw, sound.FrameCount());
    _channels.assign(sound.channels, std::vector<float>(capacity));
    std::uint8_t* out[AV_NUM_DATA_POINTERS] = {};
    std::ranges::transform(_channels, out, [](std::vector<float>& channel) {
      return reinterpret_cast<std::uint8_t*>(channel.data());
    });
    // The input is interleaved, so one pointer covers all its channels; the output is planar, with
    // a pointer for each.
    const std::uint8_t* in[AV_NUM_DATA_POINTERS] = {
        reinterpret_cast<const std::uint8_t*>(sound.samples.data())};
    _length = Check(swr_convert(raw, out, capacity, in, sound.FrameCount()), "convert the voice");
  }

  int FramesUpTo(double seconds) const {
    // A negative time gives 0, and one past the voice gives its length: 1.5 seconds is 72000
    // frames, but 48000 if that is all there is.
    return static_cast<int>(std::clamp<double>(seconds * TrackFrequency, 0, _length));
  }

  void WriteBlock(int frames) {
    const Owned<AVFrame> block = ffmpeg::NewFrame();
    block->format = _codec->sample_fmt;
    block->ch_layout = _codec->ch_layout;
    block->nb_samples = frames;
    // The time base is one sample, so the index of the block's first sample is its time stamp.
    block->pts = _written;
    Check(av_frame_get_buffer(block.get(), 0), "make a frame");
    for (std::size_t c = 0; c < _channels.size(); ++c) {
      std::copy_n(&_channels[c][_written], frames, reinterpret_cast<float*>(block->data[c]));
    }
    _written += frames;
    Encode(block.get());
  }

  void Encode(const AVFrame* block) {
    ffmpeg::Encode(*_codec, block, [this](Owned<AVPacket> packet) {
      _file.Write(_track, *packet, _codec->time_base);
    });
  }

  // Must stay declared before _track, whose initialiser passes the opened encoder to AddTrack.
  Owned<AVCodecContext> _codec;
  ffmpeg::Mp4File& _file;
  int _track;
  std::vector<std::vector<float>> _channels;
  int _length = 0;
  int _written = 0;
};

Sound LoadVoice(const Path& file) {
  if (!std::filesystem::exists(file)) return {};
  if (auto sound = LoadWav(file)) return std::move(*sound);
  throw std::runtime_error("Cannot read the voice in " + file.string());
}

}  // namespace

void MergeMovieAndVoice(const Path& movie, const Path& voice, const Path& merged) {
  const auto contents = ReadFile(movie);
  if (!contents) throw std::runtime_error("Cannot read " + movie.string());
  ffmpeg::Track pictures(*contents, AVMEDIA_TYPE_VIDEO);
  if (!pictures) throw std::runtime_error("There are no pictures in " + movie.string());

  ffmpeg::Mp4File file(merged);
  const int pictureTrack = file.AddTrack(pictures.Stream());
  std::optional<VoiceTrack> voiceTrack;
  // The sound may go out of scope here, since the track keeps its own resampled copy.
  if (const Sound sound = LoadVoice(voice); !sound.samples.empty()) voiceTrack.emplace(sound, file);

  file.Begin();
  const AVRational timeBase = pictures.Stream().time_base;
  while (const Owned<AVPacket> packet = pictures.NextPacket()) {
    // Decoding times, unlike showing times, do not jump back where pictures are stored out of
    // order.
    if (voiceTrack) voiceTrack->WriteUpTo(static_cast<double>(packet->dts) * av_q2d(timeBase));
    file.Write(pictureTrack, *packet, timeBase);
  }
  if (voiceTrack) voiceTrack->FinishAt(pictures.Seconds());
  file.Finish();
}

}  // namespace media
