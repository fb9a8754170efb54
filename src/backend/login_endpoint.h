// The app's first contact, before it has keys to sign with. One address takes three bodies: a
// login, a funnel event and a consent event. Each carries its time and a salted digest.
#pragma once

#include "backend/authenticator.h"
#include "backend/logins.h"

namespace backend {

class LoginEndpoint {
 public:
  LoginEndpoint(const Config& config, const Authenticator& authenticator, Logins& logins,
                Database& database)
      : _config(config), _authenticator(authenticator), _logins(logins), _database(database) {}

  /// Throws a Refusal. For a wrong clock its message holds "(toff:" milliseconds to add ")".
  Json Handle(const Json& request, Time now);

 private:
  Json LogIn(const Json& request, Time now);
  Logins::Binding LogInForSupport(const std::string& deviceUserId, std::string_view command);
  void RecordFunnelEvent(const Json& request, Time now);
  void RecordConsent(const Json& request, Time now);

  const Config& _config;
  const Authenticator& _authenticator;
  Logins& _logins;
  Database& _database;
};

}  // namespace backend
