// Issues tokens and signing keys, and finds who signed a request. It remembers nothing: a token
// carries its owner, sealed, so backends with one signing secret accept each other's.
#pragma once

#include "backend/caller.h"
#include "backend/config.h"
#include "backend/http.h"
#include "backend/seal.h"

namespace backend {

/// How far a signature's time may lie from the request's arrival, either way.
inline constexpr auto MaxClockSkew = std::chrono::minutes(15);

class Authenticator {
 public:
  explicit Authenticator(const Config& config);

  /// What a login answers with.
  std::string IdentityToken(const Caller& caller, Time now) const;

  /// Answers GetCredentialsForIdentity: an identity token for keys that last an hour.
  Json Exchange(const Json& request, Time now) const;

  /// Anonymous for an unsigned request. Throws a Refusal unless the signature is fresh, made for
  /// `service`, and covers the body and all that says what to do with it.
  Caller Identify(const HttpRequest& request, std::string_view service) const;

 private:
  struct Signer {
    Caller caller;
    std::string secretKey;
  };

  Signer FindSigner(const std::string& accessKeyId, const HttpRequest& request) const;

  cloud::AccessKeys _operatorKeys;
  Sealer _identityTokens;
  Sealer _sessionTokens;
};

}  // namespace backend
