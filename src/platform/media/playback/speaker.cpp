/*
 * Adds up the playing voices into stereo blocks, resampling each from its own frequency. Play runs
 * on the main thread and stores weak references, while Mix runs on the device's thread, so the
 * list is shared under the mutex and a voice's volume and position are atomic. A voice drops out
 * once its owner releases it.
 */
#include "platform/media/playback/speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"

namespace media {
namespace {

void AddVoice(Voice& voice, std::span<float> mix) {
  const Sound& sound = *voice.sound;
  const float volume = voice.volume;
  const int frames = static_cast<int>(mix.size()) / Speaker::Channels;
  // Reading and advancing in one atomic step keeps a jump made meanwhile by another thread from
  // being overwritten.
  const double start = voice.seconds.fetch_add(static_cast<double>(frames) / Speaker::Frequency);
  const auto sample = [&](int frame, int channel) {
    if (frame >= sound.FrameCount()) return 0.0f;
    // A mono sound has its single channel used for both sides.
    return sound.samples[frame * sound.channels + std::min(channel, sound.channels - 1)];
  };

  for (int frame = 0; frame < frames; ++frame) {
    // At 24000 Hz, frame 3 of a block starting at 0 falls on place 1.5, halfway between stored
    // frames 1 and 2.
    const double place =
        (start + static_cast<double>(frame) / Speaker::Frequency) * sound.frequency;
    if (place < 0 || place >= sound.FrameCount()) continue;
    const int before = static_cast<int>(place);
    const auto between = static_cast<float>(place - before);
    for (int channel = 0; channel < Speaker::Channels; ++channel) {
      mix[frame * Speaker::Channels + channel] +=
          volume * std::lerp(sample(before, channel), sample(before + 1, channel), between);
    }
  }
}

}  // namespace

Speaker& Speaker::Current() { return engine::World::Current().Service<Speaker>(); }

std::shared_ptr<Voice> Speaker::Play(SoundPtr sound, float volume) {
  // An empty optional means not yet tried. A null device is kept too, so a failed opening is not
  // repeated at each sound.
  if (!_device) {
    _device = SoundDevice::Open(SoundDevice::Kind::Speaker, Frequency, Channels,
                                [this](std::span<float> samples) { Mix(samples); });
  }
  std::shared_ptr<Voice> voice(new Voice{std::move(sound), volume});
  const std::scoped_lock lock(_mutex);
  std::erase_if(_voices, [](const auto& other) { return other.expired(); });
  _voices.push_back(voice);
  return voice;
}

void Speaker::Mix(std::span<float> samples) {
  std::ranges::fill(samples, 0.0f);
  const std::scoped_lock lock(_mutex);
  for (const std::weak_ptr<Voice>& entry : _voices) {
    // The lock keeps the voice alive while it is mixed, even if its owner lets go meanwhile.
    if (const auto voice = entry.lock()) AddVoice(*voice, samples);
  }
  for (float& sample : samples) sample = std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace media
