/*
 * Compares the device's language code with a short table by exact match, so "en-US" or an unlisted
 * code gives Unknown, and Chinese gets no script variant.
 */
#include "core/system_language.h"

#include "platform/host/device.h"

SystemLanguage DeviceLanguage() {
  using enum SystemLanguage;
  constexpr std::pair<std::string_view, SystemLanguage> Codes[] = {
      {"en", English}, {"fr", French},  {"de", German},   {"es", Spanish},
      {"ru", Russian}, {"zh", Chinese}, {"ja", Japanese},
  };
  const std::string device = host::Device::Language();
  for (const auto& [code, language] : Codes) {
    if (code == device) return language;
  }
  return Unknown;
}
