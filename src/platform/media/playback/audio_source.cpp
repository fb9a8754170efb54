/*
 * Holds the one reference that keeps a Voice sounding, so replacing or resetting it silences the
 * earlier sound.
 */
#include "platform/media/playback/audio_source.h"

#include "platform/base/maths.h"

namespace media {

void AudioSource::Play(SoundPtr sound) {
  _voice = sound && IsActive() ? Speaker::Current().Play(std::move(sound), _volume) : nullptr;
}

void AudioSource::SetVolume(float volume) {
  _volume = Clamp01(volume);
  if (_voice) _voice->volume = _volume;
}

}  // namespace media
