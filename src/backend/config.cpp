/*
 * Builds the backend's configuration from the host's settings, refusing contradictory or
 * out-of-range values with a SettingsError that names the setting. Small readers each check one
 * kind of value, and Config::Read combines them, then lets ReadSecrets fill in the secrets.
 * ClientSettings goes the other way and writes out what a client needs. Listener and connection
 * options are read separately and do not pass through Config.
 */
#include "backend/config.h"

#include <cmath>

#include <fmt/format.h>

#include "backend/seal.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/net/url.h"

namespace backend {
namespace {

using host::SettingsError;

constexpr std::size_t SecretDigits = 48;
constexpr std::size_t SupportSecretLength = 16;

// Pairs each setting's name with its member. ReadSecrets fills the members by it and
// ClientSettings writes them out by it, so both use the same names. What is listed here is handed
// to clients, which is why the signing secret is read apart from it.
constexpr std::pair<const char*, std::string ClientSecrets::*> ClientSecretKeys[] = {
    {"backend.api_key", &ClientSecrets::apiKey},
    {"backend.login_salt", &ClientSecrets::loginSalt},
    {"backend.event_salt", &ClientSecrets::eventSalt},
    {"backend.temporary_login_id", &ClientSecrets::temporaryLoginId},
};

void ReadSecrets(Config& config, const host::Settings& settings) {
  const Path file = config.dataFolder / "secrets.toml";
  host::SettingValues kept = host::ReadSettingsFile(file);
  bool madeAny = false;
  // A given setting wins, then the value kept in the file, then a new random one. Given values are
  // not copied to the file.
  const auto secret = [&](const char* key) {
    if (std::string given = settings.Text(key); !given.empty()) return given;
    if (kept[key].empty()) {
      kept[key] = RandomHex(SecretDigits);
      madeAny = true;
    }
    return kept[key];
  };

  for (const auto& [key, member] : ClientSecretKeys) config.client.*member = secret(key);
  config.signingSecret = secret("backend.signing_secret");
  // Written only when something was made, so a start that finds all its secrets leaves the file
  // alone. A new signing secret would make tokens sealed under the former one useless, hence the
  // need to keep it.
  if (madeAny) host::WriteSettingsFile(file, kept, "Made by the backend. Keep it private.");
}

/// The settings `prefix`_key and `prefix`_secret.
cloud::AccessKeys ReadKeys(const host::Settings& settings, const std::string& prefix) {
  cloud::AccessKeys keys{settings.Text(prefix + "_key"), settings.Text(prefix + "_secret")};
  // Half a pair is an error. Callers can therefore test accessKeyId alone to learn whether there
  // are keys.
  if (keys.accessKeyId.empty() != keys.secretKey.empty()) {
    throw SettingsError(fmt::format("Set both {0}_key and {0}_secret, or neither", prefix));
  }
  return keys;
}

std::optional<OutsideService> ReadOutside(const host::Settings& settings,
                                          const std::string& prefix) {
  const OutsideService service{.url = settings.Text(prefix + "_url"),
                               .region = settings.Text(prefix + "_region", "us-east-1"),
                               .keys = ReadKeys(settings, prefix)};
  // The keys have been read by now, so half a pair throws even without a URL, while a full pair
  // without a URL is ignored.
  if (service.url.empty()) return std::nullopt;
  if (!net::IsConfidentialUrl(service.url)) {
    throw SettingsError(prefix + "_url must be an https address, or http on this machine");
  }
  if (service.keys.accessKeyId.empty()) {
    throw SettingsError(fmt::format("{0}_url needs {0}_key and {0}_secret", prefix));
  }
  return service;
}

/// In lower case, as the app sends it.
std::string ReadSupportSecret(const host::Settings& settings) {
  std::string secret = ToLowerAscii(settings.Text("backend.support_secret"));
  if (!secret.empty() &&
      (secret.size() != SupportSecretLength || secret.find(':') != secret.npos)) {
    throw SettingsError("backend.support_secret must be 16 characters, none of them a colon");
  }
  return secret;
}

/// The entries between the setting's commas, in lower case.
std::vector<std::string> ReadList(const host::Settings& settings, const char* key,
                                  const char* fallback = "") {
  const std::string text = ToLowerAscii(settings.Text(key, fallback));
  std::vector<std::string> entries;
  for (const std::string_view entry : Split(text, ',')) {
    // Blank entries are skipped: "Alice, ,bob," gives "alice" and "bob", and an empty setting
    // gives an empty list.
    if (!Trim(entry).empty()) entries.emplace_back(Trim(entry));
  }
  return entries;
}

SettingsError NotPositive(std::string_view key) {
  return SettingsError(fmt::format("{} must be above 0", key));
}

std::size_t Count(const host::Settings& settings, std::string_view key, std::size_t fallback) {
  const std::int64_t value = settings.Integer(key, static_cast<std::int64_t>(fallback));
  // Checked before the cast, which would turn -1 into a huge unsigned count.
  if (value <= 0) throw NotPositive(key);
  return static_cast<std::size_t>(value);
}

std::chrono::milliseconds Seconds(const host::Settings& settings, std::string_view key,
                                  std::chrono::milliseconds fallback) {
  constexpr double PerSecond = 1000;
  const double seconds = settings.Number(key, static_cast<double>(fallback.count()) / PerSecond);
  // Written as a negation so that NaN, which fails every comparison, is refused too. The setting
  // is in seconds and may be a fraction: 0.25 gives 250 ms.
  if (!(seconds > 0)) throw NotPositive(key);
  return std::chrono::milliseconds(std::llround(seconds * PerSecond));
}

// Unlike Count, accepts 0, which lifts the limit.
std::size_t Quota(const host::Settings& settings, std::string_view key, std::size_t fallback) {
  const std::int64_t value = settings.Integer(key, static_cast<std::int64_t>(fallback));
  if (value < 0) throw SettingsError(fmt::format("{} must be 0 or more", key));
  return static_cast<std::size_t>(value);
}

QuotaLimits ReadQuotas(const host::Settings& settings) {
  // The setting is in megabytes and the limit in bytes, so the default is divided on the way in
  // and multiplied back: 1 << 30 bytes become 1024, and a setting of 5 gives 5242880.
  constexpr std::uint64_t Megabyte = 1 << 20;
  const QuotaLimits defaults;
  return {
      .accountsPerHour = Quota(settings, "backend.accounts_per_hour", defaults.accountsPerHour),
      .namesPerAccount = Quota(settings, "backend.names_per_account", defaults.namesPerAccount),
      .bytesPerUser = Megabyte * Quota(settings, "backend.megabytes_per_user",
                                       defaults.bytesPerUser / Megabyte),
      .writesPerMinute = Quota(settings, "backend.writes_per_minute", defaults.writesPerMinute)};
}

}  // namespace

Config Config::Read(const Path& dataFolder, const host::Settings& settings) {
  Config config{.dataFolder = dataFolder,
                .outsideDatabase = ReadOutside(settings, "backend.database"),
                .outsideStorage = ReadOutside(settings, "backend.storage"),
                .operatorKeys = ReadKeys(settings, "backend.operator"),
                .supportSecret = ReadSupportSecret(settings),
                .moderators = ReadList(settings, "backend.moderators"),
                .wordLists = ReadList(settings, "backend.word_lists", "english"),
                .place = {.country = settings.Text("place.country"),
                          .region = settings.Text("place.region"),
                          .city = settings.Text("place.city"),
                          .postal = settings.Text("place.postal"),
                          .location = settings.Text("place.location")},
                .quotas = ReadQuotas(settings)};
  if (settings.Flag("backend.starter_content", true)) config.starterContent = AssetPath("starter");
  // Comes last because it may write the secrets file: a setting refused above leaves nothing on
  // disk.
  ReadSecrets(config, settings);
  return config;
}

// Holds the URL and the client secrets only. The signing secret, the operator's keys and the
// support secret stay with the backend.
host::SettingValues Config::ClientSettings(const std::string& url) const {
  host::SettingValues values = {{"backend.url", url}};
  for (const auto& [key, member] : ClientSecretKeys) values[key] = client.*member;
  return values;
}

Listener::Options ReadListenerOptions(const host::Settings& settings) {
  Listener::Options options{.address = settings.Text("backend.address", "127.0.0.1"),
                            .certificate = settings.Text("backend.certificate"),
                            .privateKey = settings.Text("backend.private_key")};
  if (options.certificate.empty() != options.privateKey.empty()) {
    throw SettingsError("Set both backend.certificate and backend.private_key, or neither");
  }
  // Certificate and key are both set or both empty by now, so testing one of them tells whether
  // there is TLS. The default address is loopback and passes without a certificate.
  if (options.certificate.empty() && !net::IsLoopback(options.address)) {
    throw SettingsError("Beyond this machine the backend speaks only TLS: set backend.certificate");
  }
  return options;
}

ConnectionLimits ReadConnectionLimits(const host::Settings& settings) {
  // The fallbacks are the struct's own defaults, and they pass the same checks as given values.
  const ConnectionLimits defaults;
  return {.workers = Count(settings, "backend.workers", defaults.workers),
          .allowance = Seconds(settings, "backend.allowance", defaults.allowance),
          .minimumRate = Count(settings, "backend.minimum_rate", defaults.minimumRate),
          .silence = Seconds(settings, "backend.silence", defaults.silence)};
}

}  // namespace backend
