/*
 * Wraps an SDL audio device so that it runs from Open until destruction and passes each block of
 * float samples to the exchange function. Both public entry points first go through
 * StartSoundSystem, which decides from the settings and the video state whether sound may be used.
 */
#include "platform/media/playback/sound_device.h"

#include <SDL.h>

#include "platform/base/log.h"
#include "platform/host/profile.h"

namespace media {
namespace {

/// About 10 ms: a click follows its touch at once.
constexpr int BlockFrames = 512;

/// Whether there is a sound system. It is started once, and stays.
bool StartSoundSystem() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
  const std::string driver = host::CurrentSettings().Text("audio.driver");
  // This answer is not remembered, so a call made after the window has opened can still start the
  // sound.
  if (driver == "none" || (driver.empty() && !SDL_WasInit(SDL_INIT_VIDEO))) return false;

  // A failed start is remembered, so it is tried and logged once.
  static bool failedBefore = false;
  if (failedBefore) return false;
  if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  failedBefore = SDL_InitSubSystem(SDL_INIT_AUDIO) != 0;
  if (failedBefore) Log::Info("There is no sound: {}", SDL_GetError());
  return !failedBefore;
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::Open(Kind kind, int frequency, int channels,
                                               Exchange exchange) {
  if (!StartSoundSystem()) return nullptr;
  std::unique_ptr<SoundDevice> device(new SoundDevice(std::move(exchange)));
  const SDL_AudioSpec wanted{
      .freq = frequency,
      .format = AUDIO_F32SYS,
      .channels = static_cast<Uint8>(channels),
      .samples = BlockFrames,
      .callback =
          [](void* self, Uint8* bytes, int count) {
            // SDL counts in bytes: 512 stereo frames arrive as 4096 bytes and are passed on as
            // 1024 floats.
            static_cast<SoundDevice*>(self)->_exchange(
                {reinterpret_cast<float*>(bytes), count / sizeof(float)});
          },
      .userdata = device.get(),
  };
  // The zero allows no deviation from the wanted format, so SDL converts where the hardware
  // differs.
  device->_id = SDL_OpenAudioDevice(nullptr, kind == Kind::Microphone, &wanted, nullptr, 0);
  if (!device->_id) {
    Log::Info("Cannot open a sound device: {}", SDL_GetError());
    return nullptr;
  }
  // SDL opens devices paused; no callback arrives before this.
  SDL_PauseAudioDevice(device->_id, false);
  return device;
}

std::optional<std::string> SoundDevice::FirstName(Kind kind) {
  const bool capture = kind == Kind::Microphone;
  if (!StartSoundSystem() || SDL_GetNumAudioDevices(capture) < 1) return std::nullopt;
  const char* name = SDL_GetAudioDeviceName(0, capture);
  return name ? std::optional<std::string>(name) : std::nullopt;
}

SoundDevice::~SoundDevice() {
  // Closing ends the callbacks before _exchange is destroyed.
  if (_id) SDL_CloseAudioDevice(_id);
}

}  // namespace media
