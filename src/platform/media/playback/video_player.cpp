/*
 * Drives a MovieReader from the frame clock and keeps a Voice in step with it. Play opens a file
 * at once, or starts a download that Update polls until it can be opened; from then on Update
 * advances the movie. Steps that can fail run through Attempt, which logs the error and ends
 * playback.
 */
#include "platform/media/playback/video_player.h"

#include <cmath>

#include "platform/base/files.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"

namespace media {
namespace {

/// How far the sound may run from the pictures before it is put back, in seconds.
constexpr double MaxDrift = 0.1;

bool IsAddress(std::string_view source) {
  return source.starts_with("http://") || source.starts_with("https://");
}

}  // namespace

void VideoPlayer::SetSource(std::string source) {
  Stop();
  _source = std::move(source);
  _frameCount = 0;
}

void VideoPlayer::Play() {
  if (_source.empty() || !IsActive() || _movie || _download) return;
  if (IsAddress(_source)) {
    _download = net::Send({.url = _source});
  } else {
    Attempt(&VideoPlayer::OpenFile);
  }
}

void VideoPlayer::Stop() {
  if (_download) _download->Abort();
  _download.reset();
  _movie.reset();
  _voice.reset();
  _shownFrame.reset();
  _seconds = 0;
}

void VideoPlayer::Update() {
  if (_movie) {
    Attempt(&VideoPlayer::Advance);
  } else if (_download && _download->IsDone()) {
    Attempt(&VideoPlayer::OpenDownload);
  }
}

// Catches std::runtime_error and what derives from it; other exceptions pass through. For a file
// this runs inside Play, so onEnded can fire before Play returns.
void VideoPlayer::Attempt(void (VideoPlayer::*step)()) {
  try {
    (this->*step)();
  } catch (const std::runtime_error& error) {
    Log::Error("Cannot play {}: {}", _source, error.what());
    End();
  }
}

void VideoPlayer::OpenFile() {
  auto file = ReadFile(_source);
  if (!file) throw std::runtime_error("The file cannot be read");
  Open(std::move(*file));
}

void VideoPlayer::OpenDownload() {
  // Taking the transfer out first leaves no download pending, whatever the outcome.
  const net::Transfer download = *std::exchange(_download, std::nullopt);
  if (const auto error = download.Error()) throw std::runtime_error(*error);
  Open(download.GetTask().Get().body);
}

void VideoPlayer::Open(Bytes file) {
  _movie = std::make_unique<MovieReader>(std::move(file));
  _frameCount = _movie->FrameCount();
  if (Sound sound = _movie->ReadSound(); !sound.samples.empty()) {
    _voice = Speaker::Current().Play(std::make_shared<Sound>(std::move(sound)), muted ? 0 : volume);
  }
  Show();
}

void VideoPlayer::Advance() {
  // The cap keeps a long stall from skipping a stretch of the movie.
  _seconds += std::min(engine::Time::UnscaledDelta(), engine::Time::MaxDelta);
  const bool isOver = _seconds >= _movie->Seconds();
  // A movie of no length ends even when looping, since fmod by zero gives no number. Otherwise
  // 10.02 s into a 10 s movie becomes 0.02 s.
  const bool wraps = isOver && looping && _movie->Seconds() > 0;
  if (wraps) _seconds = std::fmod(_seconds, _movie->Seconds());

  _movie->MoveTo(_seconds);
  Show();
  if (_voice) {
    _voice->volume = muted ? 0 : volume;
    // Small differences are left alone, because each correction is an audible jump.
    if (wraps || std::abs(_voice->seconds - _seconds) > MaxDrift) _voice->seconds = _seconds;
  }
  if (isOver && !wraps) End();
}

void VideoPlayer::Show() {
  // The empty _shownFrame after Stop differs from any number, so a first frame is always drawn.
  // Without a target nothing is recorded, and the frame is drawn once a target is set.
  if (!target || std::exchange(_shownFrame, Frame()) == Frame()) return;
  _picture->SetPixels(_movie->FramePicture());
  render::Blit(_picture, target);
}

void VideoPlayer::End() {
  // Stopping first lets a handler of onEnded call Play again, which would do nothing while _movie
  // is set.
  Stop();
  onEnded();
}

}  // namespace media
