/*
 * Turns a login into signing keys, and a signature back into a caller. IdentityToken seals the
 * owner; Exchange opens that token, adds a new key pair and a new expiry, and seals the result as
 * the session token. The client signs with the keys and sends the session token along, from which
 * Identify recovers the secret and computes the signature again. The operator's keys come from the
 * configuration and need no token.
 */
#include "backend/authenticator.h"

#include <algorithm>

#include "backend/store/refusal.h"
#include "platform/base/crypto.h"
#include "platform/base/text.h"
#include "platform/cloud/signature.h"
#include "platform/net/url.h"

namespace backend {
namespace {

constexpr auto IdentityTokenLife = std::chrono::hours(24);
constexpr auto KeysLife = std::chrono::hours(1);
constexpr std::size_t AccessKeyIdDigits = 20;
constexpr std::size_t SecretKeyDigits = 40;

/// What a token says.
struct Claims {
  std::string id;
  bool isTemporary = false;
  // In milliseconds, on the same scale as Milliseconds(request.arrival), with which it is
  // compared.
  std::int64_t expiry = 0;
  std::string accessKeyId;  ///< With the secret key, in a session token only.
  std::string secretKey;

  // A token yields one of these two roles and no other; Operator comes from the configured keys
  // alone.
  Caller Owner() const { return {isTemporary ? Caller::Role::Temporary : Caller::Role::User, id}; }
};
BOOST_DESCRIBE_STRUCT(Claims, (), (id, isTemporary, expiry, accessKeyId, secretKey))

std::string Seal(const Sealer& sealer, const Claims& claims) {
  return sealer.Seal(cloud::wire::Dump(cloud::wire::ToJson(claims)));
}

std::optional<Claims> Open(const Sealer& sealer, std::string_view token) {
  const std::optional<std::string> json = sealer.Open(token);
  if (!json) return std::nullopt;
  return cloud::wire::FromJson<Claims>(cloud::wire::Parse(*json));
}

Refusal BadSignature(const std::string& message) {
  return {403, "InvalidSignatureException", message};
}

// Date, region and service go into the expected signature, so changing one of them after signing
// makes the comparison in Identify fail. The region is taken as claimed; the service must be the
// one being called.
cloud::SigningScope FreshScope(const HttpRequest& request, const cloud::Authorization& claimed,
                               std::string_view service) {
  const auto time = cloud::ParseSigningTime(request.Header("X-Amz-Date"));
  if (!time || claimed.service != service) {
    throw BadSignature("The signature has no date or is for another service");
  }
  // Both limits are included: a request that arrives at 12:00 may be dated from 11:45 to 12:15.
  if (std::chrono::abs(request.arrival - *time) > MaxClockSkew) {
    throw BadSignature("Signature expired: the signature's date is too far from the server's");
  }
  return {*time, claimed.region, claimed.service};
}

// Copies the headers that the signature claims to cover, for the canonical request. A host or
// target header that is present but not covered is refused, because it could be altered without
// changing the signature.
net::Headers SignedHeaders(const HttpRequest& request, const cloud::Authorization& claimed) {
  net::Headers headers;
  for (const auto& header : request.headers) {
    const std::string name = ToLowerAscii(header.first);
    if (std::ranges::count(claimed.signedHeaders, name) > 0) {
      headers.push_back(header);
    } else if (name == "host" || name == "x-amz-target") {
      throw BadSignature("The signature must cover the header " + name);
    }
  }
  return headers;
}

/// Over TLS, the provider's tools sign an object's Content-MD5 in place of the object.
std::string PayloadHash(const HttpRequest& request, const cloud::Authorization& claimed) {
  constexpr std::string_view Unsigned = "UNSIGNED-PAYLOAD";
  const ByteSpan body = AsBytes(request.body);
  // The placeholder is accepted only if Content-MD5 is itself signed and matches the body
  // received. In any other case the body's own SHA-256 is used, so a client's claim about its
  // payload is never taken on its word.
  const bool isCoveredByMd5 = request.Header("X-Amz-Content-Sha256") == Unsigned &&
                              std::ranges::count(claimed.signedHeaders, "content-md5") > 0 &&
                              request.Header("Content-MD5") == ToBase64(Md5(body));
  return isCoveredByMd5 ? std::string(Unsigned) : ToHex(Sha256(body));
}

}  // namespace

Authenticator::Authenticator(const Config& config)
    : _operatorKeys(config.operatorKeys),
      _identityTokens(config.signingSecret, "identity token"),
      _sessionTokens(config.signingSecret, "session token") {}

Caller Authenticator::Identify(const HttpRequest& request, std::string_view service) const {
  const std::string_view header = request.Header("Authorization");
  // Only a missing or empty header makes the caller anonymous. A malformed one is refused, not
  // downgraded.
  if (header.empty()) return {};
  const std::optional<cloud::Authorization> claimed = cloud::ParseAuthorization(header);
  if (!claimed) throw BadSignature("The signature is malformed");
  if (!net::ParseQuery(request.RawQuery())) throw Invalid("The query is malformed");

  const cloud::SigningScope scope = FreshScope(request, *claimed, service);
  const Signer signer = FindSigner(claimed->accessKeyId, request);
  const cloud::SignedParts parts{.method = request.method,
                                 .path = std::string(request.RawPath()),
                                 .query = std::string(request.RawQuery()),
                                 .headers = SignedHeaders(request, *claimed),
                                 .payloadHash = PayloadHash(request, *claimed)};
  const std::string expected =
      cloud::Signature(cloud::CanonicalRequest(parts, service), signer.secretKey, scope);
  if (!SecretsEqual(expected, claimed->signature)) {
    throw BadSignature("The request signature we calculated does not match the one you provided");
  }
  return signer.caller;
}

Authenticator::Signer Authenticator::FindSigner(const std::string& accessKeyId,
                                                const HttpRequest& request) const {
  // Without an operator both configured keys are empty. The first test keeps an empty claimed id
  // from matching them and gaining the operator's role with an empty secret.
  if (!_operatorKeys.accessKeyId.empty() && accessKeyId == _operatorKeys.accessKeyId) {
    return {{Caller::Role::Operator}, _operatorKeys.secretKey};
  }
  const std::optional<Claims> claims = Open(_sessionTokens, request.Header("X-Amz-Security-Token"));
  // The token must belong to the key id in the signature, since the secret used to check that
  // signature comes out of the token.
  if (!claims || claims->accessKeyId != accessKeyId) {
    throw Refusal(403, "UnrecognizedClientException", "The signature's keys are unknown");
  }
  if (claims->expiry < Milliseconds(request.arrival)) {
    throw Refusal(403, "ExpiredTokenException", "The signature's keys have expired");
  }
  return {claims->Owner(), claims->secretKey};
}

// The role survives only as isTemporary, so the caller must be a User or a Temporary; another role
// would be read back as User.
std::string Authenticator::IdentityToken(const Caller& caller, Time now) const {
  return Seal(_identityTokens, {.id = caller.id,
                                .isTemporary = caller.role == Caller::Role::Temporary,
                                .expiry = Milliseconds(now + IdentityTokenLife)});
}

Json Authenticator::Exchange(const Json& request, Time now) const {
  // There is one identity provider, so the name that the token comes under says nothing.
  const auto logins = request.find("Logins");
  // Exactly one login is required, which also makes begin() valid below.
  const bool hasToken = logins != request.end() && logins->is_object() && logins->size() == 1;
  std::optional<Claims> claims =
      hasToken ? Open(_identityTokens, TextMember(*logins, logins->begin().key())) : std::nullopt;
  if (!claims || claims->expiry < Milliseconds(now) ||
      claims->id != TextMember(request, "IdentityId")) {
    throw Refusal(400, "NotAuthorizedException", "Invalid login token");
  }

  // Rounded down because Expiration is given in whole seconds; the sealed expiry then agrees with
  // it. An exchange at 12:00:00.700 gives 13:00:00 in both.
  const auto expiry = std::chrono::floor<std::chrono::seconds>(now + KeysLife);
  // The owner and role carry over from the identity token, but its expiry does not: a token about
  // to expire still buys keys for the full KeysLife.
  claims->expiry = Milliseconds(expiry);
  claims->accessKeyId = RandomHex(AccessKeyIdDigits);
  claims->secretKey = RandomHex(SecretKeyDigits);
  return {{"IdentityId", claims->id},
          {"Credentials",
           {{"AccessKeyId", claims->accessKeyId},
            {"SecretKey", claims->secretKey},
            {"SessionToken", Seal(_sessionTokens, *claims)},
            {"Expiration", expiry.time_since_epoch().count()}}}};
}

}  // namespace backend
