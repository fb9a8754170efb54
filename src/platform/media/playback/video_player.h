#pragma once

#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/signal.h"
#include "platform/media/movie/movie_reader.h"
#include "platform/media/playback/speaker.h"
#include "platform/net/http.h"
#include "platform/render/texture.h"

namespace media {

/// Plays a movie into a render texture, with its sound. The pictures follow the engine's unscaled
/// clock, and the sound follows the pictures. It stops when it is disabled.
class VideoPlayer : public engine::Component {
 public:
  /// The movie is stretched over it. It keeps the last picture when the movie stops.
  render::RenderTexturePtr target;
  bool looping = false;
  float volume = 1;
  bool muted = false;

  /// When it stops by itself: at the end of a movie that does not loop, or after logging why the
  /// movie cannot be played.
  engine::Signal<> onEnded;

  /// A file's path, an http or https address, or empty. Setting it stops the player.
  const std::string& Source() const { return _source; }
  void SetSource(std::string source);

  /// Reads the source anew and plays it from the start, unless it is playing or being fetched.
  /// Does nothing without a source, or while the player is not active.
  void Play();
  /// Rewinds, and lets go of the movie.
  void Stop();

  /// False while an address is still being fetched.
  bool IsPlaying() const { return _movie != nullptr; }
  /// The number of the frame that shows; 0 when stopped.
  int Frame() const { return _movie ? _movie->Frame() : 0; }
  /// 0 until the source has been played.
  int FrameCount() const { return _frameCount; }

 private:
  void Update() override;
  void OnDisable() override { Stop(); }

  void Attempt(void (VideoPlayer::*step)());
  void OpenFile();
  void OpenDownload();
  void Open(Bytes file);
  void Advance();
  void Show();
  void End();

  std::string _source;
  std::optional<net::Transfer> _download;
  std::unique_ptr<MovieReader> _movie;
  int _frameCount = 0;
  double _seconds = 0;
  std::shared_ptr<Voice> _voice;
  std::optional<int> _shownFrame;
  render::TexturePtr _picture = std::make_shared<render::Texture>(Picture());
};

}  // namespace media
