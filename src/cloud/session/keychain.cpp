#include "cloud/session/keychain.h"

#include <system_error>

#include "cloud/session/aws_settings.h"
#include "core/json_text.h"
#include "core/scrambler.h"
#include "platform/base/log.h"
#include "platform/host/profile.h"

namespace VelvaneKeyhchain {
namespace {

using QV::AwsConstants::KeychainFileKey;
using QV::AwsConstants::KeychainPreferenceKey;

constexpr char Preference[] = "KC";

Path FilePath() { return host::CurrentFolders().files / "kcdata.qv"; }

std::optional<std::string> getKCdata() { return ReadTextFile(FilePath()); }

void setKCdata(std::string_view data) {
  try {
    ReplaceFile(FilePath(), AsBytes(data), FileAccess::OwnerOnly);
  } catch (const std::system_error& error) {
    Log::Error("Could not write the keychain's file: {}", error.what());
  }
}

std::optional<DKCData> Decode(std::string_view encoded, std::string_view key) {
  return QV::Storage::TryJsonToObject<DKCData>(QV::Storage::DecodeStoredString(encoded, key, ""));
}

}  // namespace

DKCData Load() {
  if (auto data = Decode(host::Prefs().GetString(Preference), KeychainPreferenceKey()))
    return *data;
  return Decode(getKCdata().value_or(""), KeychainFileKey()).value_or(DKCData());
}

void Save(const DKCData& data) {
  const std::string json = QV::Storage::ObjectToJson(data);
  host::Prefs().SetString(Preference,
                          QV::Storage::EncodeStoredString(KeychainPreferenceKey(), json));
  const std::string encoded = QV::Storage::EncodeStoredString(KeychainFileKey(), json);
  if (getKCdata() != encoded) setKCdata(encoded);
}

void Delete() { host::Prefs().DeleteKey(Preference); }

void SetIconBadgeNumber(int number) { Log::Info("Setting icon badge number: {}", number); }

}  // namespace VelvaneKeyhchain
