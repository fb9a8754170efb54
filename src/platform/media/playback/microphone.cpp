/*
 * Keeps the latest seconds of sound in a ring of samples, fed either by a device or by a WAV file.
 * A device pushes its samples into Append on its own thread, which is why the ring and its counter
 * are used under the mutex. A file has no thread: Position brings the ring up to date, so Read
 * alone sees nothing new from it.
 */
#include "platform/media/playback/microphone.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"

namespace media {
namespace {

constexpr std::string_view NoMicrophone = "none";

std::string Setting() { return host::CurrentSettings().Text("audio.microphone"); }

}  // namespace

std::optional<std::string> Microphone::DeviceName() {
  const std::string setting = Setting();
  if (setting.empty()) return SoundDevice::FirstName(SoundDevice::Kind::Microphone);
  if (setting == NoMicrophone) return std::nullopt;
  return Path(setting).filename();
}

std::unique_ptr<Microphone> Microphone::Open(int seconds, int frequency) {
  const std::string setting = Setting();
  if (setting == NoMicrophone) return nullptr;

  if (setting.empty()) {
    std::unique_ptr<Microphone> microphone(new Microphone(seconds, frequency, 1));
    // The device calls into this object through a bare pointer. That holds because the object
    // stays where it is on the heap, and because _device, the last member, is destroyed before the
    // ring and the mutex.
    microphone->_device = SoundDevice::Open(SoundDevice::Kind::Microphone, frequency, 1,
                                            std::bind_front(&Microphone::Append, microphone.get()));
    return microphone->_device ? std::move(microphone) : nullptr;
  }

  std::optional<Sound> file = LoadWav(setting);
  if (!file) {
    Log::Error("audio.microphone: {} is not a WAV file of 16-bit mono or stereo sound", setting);
    return nullptr;
  }
  std::unique_ptr<Microphone> microphone(new Microphone(seconds, file->frequency, file->channels));
  microphone->_file = std::move(file);
  microphone->_openedAt = engine::Time::Unscaled();
  return microphone;
}

Microphone::Microphone(int seconds, int frequency, int channels)
    : _clip{frequency, channels, std::vector<float>(std::max(seconds, 1) * frequency * channels)} {}

int Microphone::Position() {
  // This comes before the lock because it ends in Append, which takes the same mutex, and that
  // cannot be locked twice.
  if (_file) CatchUpWithFile();
  const std::scoped_lock lock(_mutex);
  // With a stereo clip of 10 frames, 46 samples heard give 46 % 20 = 6, which is frame 3.
  return static_cast<int>(_samplesHeard % _clip.samples.size()) / Channels();
}

void Microphone::Read(std::span<float> samples, int frame) {
  const std::scoped_lock lock(_mutex);
  std::size_t next = static_cast<std::size_t>(frame) * Channels();
  for (float& sample : samples) sample = _clip.samples[next++ % _clip.samples.size()];
}

void Microphone::Append(std::span<const float> samples) {
  const std::scoped_lock lock(_mutex);
  for (const float sample : samples) _clip.samples[_samplesHeard++ % _clip.samples.size()] = sample;
}

void Microphone::CatchUpWithFile() {
  // Rounding to whole frames before multiplying keeps the channels paired: 0.5 s of stereo at 8000
  // Hz makes 8000 samples due.
  const std::size_t due =
      std::llround((engine::Time::Unscaled() - _openedAt) * Frequency()) * Channels();
  std::vector<float> heard;
  for (std::size_t i = _samplesHeard; i < due; ++i) {
    heard.push_back(i < _file->samples.size() ? _file->samples[i] : 0);
  }
  Append(heard);
}

}  // namespace media
