/*
 * Lets one address serve several cloud protocols. ProtocolOf recognises the protocol from path,
 * method and target header, and its answer then selects the service name for signatures and the
 * form in which a Refusal is reported. Refusals carry the JSON protocols' error codes, which are
 * translated only for the XML ones.
 */
#include "backend/protocol.h"

#include <fmt/format.h>

#include "platform/cloud/xml.h"

namespace backend {
namespace {

constexpr int FirstServerError = 500;

/// The protocols that speak XML have their own names for these errors.
constexpr std::pair<std::string_view, std::string_view> XmlCodes[] = {
    {"AccessDeniedException", "AccessDenied"},
    {"ExpiredTokenException", "ExpiredToken"},
    {"InvalidSignatureException", "SignatureDoesNotMatch"},
    {"UnrecognizedClientException", "InvalidAccessKeyId"},
    {"ValidationException", "InvalidRequest"}};

// A code without an entry in the table goes out unchanged.
std::string XmlError(const Refusal& refusal) {
  std::string_view code = refusal.code;
  for (const auto& [jsonCode, xmlCode] : XmlCodes) {
    if (refusal.code == jsonCode) code = xmlCode;
  }
  return cloud::xml::TextElement("Code", code) + cloud::xml::TextElement("Message", refusal.what());
}

}  // namespace

Protocol ProtocolOf(const HttpRequest& request) {
  const std::string_view path = request.RawPath();
  // Tested before the method, because the next line takes everything but POST for storage.
  if (path.starts_with("/v1/apps/")) return Protocol::Analytics;
  if (request.method != "POST") return Protocol::Storage;
  if (path == "/login" || path == "/geolocation") return Protocol::Login;
  if (path.starts_with("/2015-03-31/functions/")) return Protocol::Functions;
  if (path != "/") return Protocol::Storage;

  // Three protocols post to the root path, and just the header tells them apart: one exact target
  // means Identity, any other Database, and none Push.
  const std::string_view target = request.Header("X-Amz-Target");
  if (target == "AWSCognitoIdentityService.GetCredentialsForIdentity") return Protocol::Identity;
  return target.empty() ? Protocol::Push : Protocol::Database;
}

std::string_view SigningName(Protocol protocol) {
  switch (protocol) {
    case Protocol::Login:
      return "execute-api";
    case Protocol::Identity:
      return "cognito-identity";
    case Protocol::Database:
      return "dynamodb";
    case Protocol::Functions:
      return "lambda";
    case Protocol::Push:
      return "sns";
    case Protocol::Analytics:
      return "mobiletargeting";
    case Protocol::Storage:
      break;
  }
  return "s3";
}

HttpResponse ErrorResponse(Protocol protocol, const Refusal& refusal) {
  // A login refused with 403 is thus sent as 200, while a 503 stays 503. Storage has the code and
  // message directly under its root element, whereas Push wraps them in a further Error element.
  switch (protocol) {
    case Protocol::Login:
      // The app reads the message, and the clock offset in it, only from a successful transfer.
      return JsonResponse({{"errorMessage", refusal.what()}},
                          refusal.status < FirstServerError ? 200 : refusal.status);
    case Protocol::Storage:
      return XmlResponse("Error", XmlError(refusal), refusal.status);
    case Protocol::Push:
      return XmlResponse("ErrorResponse", fmt::format("<Error>{}</Error>", XmlError(refusal)),
                         refusal.status);
    default:
      HttpResponse response =
          TargetResponse({{"__type", refusal.code}, {"message", refusal.what()}});
      // TargetResponse always sets 200, so the refusal's status has to be put in afterwards.
      response.status = refusal.status;
      response.headers.emplace_back("x-amzn-ErrorType", refusal.code);
      return response;
  }
}

HttpResponse TargetResponse(const Json& json) {
  return {200, "application/x-amz-json-1.0", cloud::wire::Dump(json)};
}

}  // namespace backend
