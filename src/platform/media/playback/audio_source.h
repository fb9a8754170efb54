#pragma once

#include "platform/engine/component.h"
#include "platform/media/playback/speaker.h"

namespace media {

/// Plays sound effects, one at a time. It falls silent when it is disabled or destroyed.
class AudioSource : public engine::Component {
 public:
  /// Plays the sound once, in place of whatever it plays. Does nothing while it is not active.
  void Play(SoundPtr sound);
  void Stop() { _voice.reset(); }

  /// 0 to 1. It also changes the sound that is playing.
  float Volume() const { return _volume; }
  void SetVolume(float volume);

 private:
  void OnDisable() override { Stop(); }

  float _volume = 1;
  std::shared_ptr<Voice> _voice;
};

}  // namespace media
