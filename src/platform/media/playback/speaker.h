#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/media/playback/sound_device.h"
#include "platform/media/sound.h"

namespace media {

/// A sound while it plays. It stops when its owner lets go of it.
struct Voice {
  const SoundPtr sound;
  std::atomic<float> volume = 1;
  /// How far it has come. Setting it jumps there.
  std::atomic<double> seconds = 0;
};

/// Mixes the world's voices for the loudspeaker. Without one they are silent and stand still.
class Speaker {
 public:
  static constexpr int Frequency = 48000;
  static constexpr int Channels = 2;

  /// The current world's. Main thread only.
  static Speaker& Current();

  /// Main thread only.
  [[nodiscard]] std::shared_ptr<Voice> Play(SoundPtr sound, float volume);

  /// Fills `samples` with what comes next, and moves the voices on. The device calls it.
  void Mix(std::span<float> samples);

 private:
  std::mutex _mutex;
  std::vector<std::weak_ptr<Voice>> _voices;
  std::optional<std::unique_ptr<SoundDevice>> _device;  // Sought at the first sound.
};

}  // namespace media
