/*
 * Steps through a movie with two decoded frames in hand: the current one and the one after it,
 * whose time tells when the current one ends. Moving forward shifts the pair along; moving back
 * rewinds the track and decodes again from the start, so its cost grows with the distance from the
 * first frame. The sound is read through a second track over the same bytes, which leaves the
 * position in the pictures alone.
 */
#include "platform/media/movie/movie_reader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/media/movie/ffmpeg.h"

namespace media {
namespace {

using ffmpeg::Check;
using ffmpeg::Owned;

/// Lets a time that is a rounding error short of a frame's reach it.
constexpr double TimeTolerance = 1e-4;

/// Appends the frame's samples in the sound's own frequency and channels.
void AppendSamples(Sound& sound, SwrContext& converter, AVFrame& frame) {
  // The converter needs to know which channels it has, not just how many, so two unnamed channels
  // are taken as stereo.
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&frame.ch_layout, frame.ch_layout.nb_channels);
  }
  const Owned<AVFrame> converted = ffmpeg::NewFrame();
  converted->format = AV_SAMPLE_FMT_FLT;
  converted->sample_rate = sound.frequency;
  av_channel_layout_default(&converted->ch_layout, sound.channels);
  // The first call configures the converter from these two frames, and the call also allocates the
  // output. That is why ReadSound can pass a converter with no settings.
  Check(swr_convert_frame(&converter, converted.get(), &frame), "convert the movie's sound");
  const auto* samples = reinterpret_cast<const float*>(converted->data[0]);
  sound.samples.insert(sound.samples.end(), samples,
                       samples + converted->nb_samples * sound.channels);
}

}  // namespace

struct MovieReader::State {
  explicit State(Bytes contents) : file(std::move(contents)), pictures(file, AVMEDIA_TYPE_VIDEO) {
    Start();
  }

  // Expects the track at its beginning, as it is after construction or Rewind. `next` stays null
  // when the movie has a single frame.
  void Start() {
    Owned<AVFrame> first = pictures ? pictures.NextFrame() : nullptr;
    if (!first) throw std::runtime_error("The movie has no pictures");
    current = std::move(first);
    next = pictures.NextFrame();
    number = 0;
    // Makes the first frame's time 0. With a first stamp of 3000 in units of 1/90000, a frame
    // stamped 6000 is at 1/30 second.
    firstStamp = static_cast<double>(current->best_effort_timestamp);
  }

  double TimeOf(const AVFrame& frame) const {
    return (static_cast<double>(frame.best_effort_timestamp) - firstStamp) *
           av_q2d(pictures.Stream().time_base);
  }

  // Declared before `pictures`, which reads from these bytes and so must be built after them and
  // destroyed before them.
  const Bytes file;
  ffmpeg::Track pictures;
  Owned<AVFrame> current;
  Owned<AVFrame> next;
  int number = 0;
  double firstStamp = 0;
  Owned<SwsContext> converter;
};

MovieReader::MovieReader(Bytes file) : _state(std::make_unique<State>(std::move(file))) {}

MovieReader::~MovieReader() = default;

double MovieReader::Seconds() const { return _state->pictures.Seconds(); }

int MovieReader::FrameCount() const {
  const AVStream& stream = _state->pictures.Stream();
  if (stream.nb_frames > 0) return static_cast<int>(stream.nb_frames);
  // Not every container states the count, so it is estimated: 2.5 seconds at 30 frames a second
  // gives 75.
  return static_cast<int>(std::lround(Seconds() * av_q2d(stream.r_frame_rate)));
}

void MovieReader::MoveTo(double seconds) {
  State& state = *_state;
  seconds += TimeTolerance;
  // At frame 0 there is nothing earlier to go to, so a negative time does not cause a rewind.
  if (state.number > 0 && seconds < state.TimeOf(*state.current)) {
    state.pictures.Rewind();
    state.Start();
  }
  // With frames at 0, 0.04 and 0.08, a time of 0.05 stops at frame 1. A time past the end stops at
  // the last frame, when `next` is null.
  while (state.next && state.TimeOf(*state.next) <= seconds) {
    state.current = std::exchange(state.next, state.pictures.NextFrame());
    ++state.number;
  }
}

int MovieReader::Frame() const { return _state->number; }

Picture MovieReader::FramePicture() const {
  return ffmpeg::ToPicture(*_state->current, _state->converter);
}

Sound MovieReader::ReadSound() const {
  ffmpeg::Track track(_state->file, AVMEDIA_TYPE_AUDIO);
  if (!track) return {};
  // Surround sound is mixed down to stereo, and a count of 0 is treated as mono.
  Sound sound{.channels = std::clamp(track.Stream().codecpar->ch_layout.nb_channels, 1, 2)};
  const Owned<SwrContext> converter(Check(swr_alloc(), "convert the movie's sound"));
  while (const Owned<AVFrame> frame = track.NextFrame()) AppendSamples(sound, *converter, *frame);
  return sound;
}

}  // namespace media
