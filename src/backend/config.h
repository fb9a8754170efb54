// The backend's settings, read and checked. docs/backend.md describes each.
#pragma once

#include <optional>
#include <string>

#include "backend/listener.h"
#include "backend/store/outside_service.h"
#include "platform/host/settings.h"

namespace backend {

/// What every client of one backend knows.
struct ClientSecrets {
  std::string apiKey;
  std::string loginSalt;
  std::string eventSalt;
  std::string temporaryLoginId;
};

/// What geolocation answers for everybody. Any of it may be empty.
struct Place {
  std::string country;
  std::string region;
  std::string city;
  std::string postal;
  std::string location;  ///< "latitude,longitude"
};

/// How much one client may make. 0 lifts a limit.
struct QuotaLimits {
  std::size_t accountsPerHour = 20;                     ///< New accounts from one client address.
  std::size_t namesPerAccount = 5;                      ///< Names that one account holds at once.
  std::uint64_t bytesPerUser = std::uint64_t{1} << 30;  ///< Of the objects that a user stored.
  /// Requests of one caller that are not reads. Renaming a user writes three for each of their
  /// scenes and follow rows.
  std::size_t writesPerMinute = 3000;
};

struct Config {
  /// Secrets that no setting gives are made once and kept in the data folder. Throws an error
  /// whose message is fit for the user.
  static Config Read(const Path& dataFolder, const host::Settings& settings);

  /// All that a client needs to use this backend at `url`.
  host::SettingValues ClientSettings(const std::string& url) const;

  Path dataFolder;
  std::optional<OutsideService> outsideDatabase;
  std::optional<OutsideService> outsideStorage;
  ClientSecrets client;
  std::string signingSecret;
  cloud::AccessKeys operatorKeys;       ///< Empty for no operator.
  std::string supportSecret;            ///< Empty for no support login.
  std::vector<std::string> moderators;  ///< User ids, and names in lower case.
  std::vector<std::string> wordLists;   ///< The languages of the bad words.
  Place place;
  QuotaLimits quotas;
  /// What a new store starts with; empty for nothing.
  Path starterContent;
};

/// Where a backend for several users listens. Throws for plain HTTP beyond this machine.
Listener::Options ReadListenerOptions(const host::Settings& settings);

/// What any backend asks of its connections. Throws for a limit that is not positive.
ConnectionLimits ReadConnectionLimits(const host::Settings& settings);

}  // namespace backend
