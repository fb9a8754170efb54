// Signature Version 4: how a client signs a request, in the steps that a server repeats.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http.h"

namespace cloud {

struct AccessKeys {
  std::string accessKeyId;
  std::string secretKey;
  std::string sessionToken;  ///< Only temporary keys have one.

  bool operator==(const AccessKeys&) const = default;
};

/// When a signature is made, and for what.
struct SigningScope {
  std::chrono::sys_seconds time;
  std::string region;
  std::string service;  ///< Such as "dynamodb" or "s3".
};

/// Adds Host, X-Amz-Date, X-Amz-Content-Sha256, the session token and Authorization, which covers
/// the body and every other header. Throws std::invalid_argument for a malformed address.
void Sign(net::Request& request, const AccessKeys& keys, const SigningScope& scope);

/// What a signature covers. The path and the query are as on the wire, still encoded.
struct SignedParts {
  std::string method;
  std::string path;
  std::string query;
  net::Headers headers;     ///< Only the signed ones, in any order and letter case.
  std::string payloadHash;  ///< The body's SHA-256 in hexadecimal.
};

/// Throws std::invalid_argument for a malformed query.
std::string CanonicalRequest(const SignedParts& parts, std::string_view service);

/// 64 hexadecimal digits.
std::string Signature(std::string_view canonicalRequest, std::string_view secretKey,
                      const SigningScope& scope);

/// The contents of an Authorization header.
struct Authorization {
  std::string accessKeyId;
  std::string date;  ///< "yyyyMMdd"
  std::string region;
  std::string service;
  std::vector<std::string> signedHeaders;
  std::string signature;
};

std::optional<Authorization> ParseAuthorization(std::string_view header);

/// The form of X-Amz-Date, such as "20150830T123600Z".
std::string FormatSigningTime(std::chrono::sys_seconds time);
std::optional<std::chrono::sys_seconds> ParseSigningTime(std::string_view text);

}  // namespace cloud
