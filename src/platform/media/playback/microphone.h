#pragma once

#include <mutex>
#include <optional>

#include "platform/media/playback/sound_device.h"
#include "platform/media/sound.h"

namespace media {

/// Records into a looping clip until it is destroyed. Main thread only.
///
/// The setting audio.microphone is "none", or names a WAV file that stands in for the device: the
/// file is heard once from the opening on, in step with the engine's unscaled clock, then silence.
class Microphone {
 public:
  /// Nothing when there is no microphone.
  static std::optional<std::string> DeviceName();
  /// Null when there is none. The clip holds `seconds`; a file keeps its own frequency.
  static std::unique_ptr<Microphone> Open(int seconds, int frequency);

  int Frequency() const { return _clip.frequency; }
  int Channels() const { return _clip.channels; }
  /// Of the clip, in frames.
  int Length() const { return _clip.FrameCount(); }

  /// The frame of the clip that will be written next.
  int Position();
  /// Fills `samples` from the clip, starting at this frame and wrapping round at its end.
  void Read(std::span<float> samples, int frame);

 private:
  Microphone(int seconds, int frequency, int channels);

  void Append(std::span<const float> samples);
  void CatchUpWithFile();

  std::mutex _mutex;
  Sound _clip;
  std::size_t _samplesHeard = 0;

  std::optional<Sound> _file;
  double _openedAt = 0;
  std::unique_ptr<SoundDevice> _device;
};

}  // namespace media
