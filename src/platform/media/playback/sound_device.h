#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace media {

/// The machine's default loudspeaker or microphone, running until it is destroyed. Main thread.
///
/// Real devices are used only while the app has a window, so tests and scripts neither make noise
/// nor listen. The setting audio.driver overrides that: it names an SDL sound driver, or "none".
class SoundDevice {
 public:
  enum class Kind { Speaker, Microphone };
  /// Fills or takes the next samples, frame after frame, on the device's own thread.
  using Exchange = std::function<void(std::span<float> samples)>;

  /// Null when there is none. The samples are converted to or from what the device uses.
  static std::unique_ptr<SoundDevice> Open(Kind kind, int frequency, int channels,
                                           Exchange exchange);
  /// The name of the first of this kind, or nothing.
  static std::optional<std::string> FirstName(Kind kind);

  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  ~SoundDevice();

 private:
  explicit SoundDevice(Exchange exchange) : _exchange(std::move(exchange)) {}

  Exchange _exchange;
  unsigned _id = 0;
};

}  // namespace media
