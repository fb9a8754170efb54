/*
 * Interprets answers that are not a usable success. A Refusal takes a code and a message out of
 * the header or the body once, on construction; its queries then compare the code with the lists
 * below to guide retries, and ToError chooses the exception. Text from the service is reduced to
 * one short line before it is stored, so whatever is built from a Refusal later is short too.
 */
#include "platform/cloud/answers.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/base/text.h"
#include "platform/cloud/xml.h"

namespace cloud {
namespace {

constexpr int NotModified = 304;
constexpr int TooManyRequests = 429;
constexpr int FirstServerError = 500;
// Counted in bytes.
constexpr std::size_t MaxTextLength = 400;

// Each service has its own words for the same few things.
constexpr std::array BusyCodes = {"ProvisionedThroughputExceededException",
                                  "RequestLimitExceeded",
                                  "RequestTimeout",
                                  "Throttled",
                                  "Throttling",
                                  "ThrottlingException",
                                  "TooManyRequestsException"};
// These codes lead to KeysRefused and a try with new keys; the signature codes below only choose
// the type of error.
constexpr std::array KeyCodes = {"ExpiredToken",       "ExpiredTokenException",
                                 "InvalidAccessKeyId", "InvalidClientTokenId",
                                 "InvalidToken",       "UnrecognizedClientException"};
constexpr std::array SignatureCodes = {"InvalidSignatureException", "RequestExpired",
                                       "RequestTimeTooSkewed", "SignatureDoesNotMatch"};

bool IsOneOf(std::string_view code, std::span<const char* const> codes) {
  // The code is a string_view, so this compares characters, not pointers. Case counts.
  return std::ranges::find(codes, code) != codes.end();
}

/// The first of these fields that the body has, whether that is JSON or XML.
std::string Field(std::string_view body, std::initializer_list<const char*> names) {
  // With exceptions off, a body that is not JSON gives a discarded value in which find() finds
  // nothing, so the search goes on to XML.
  const auto json = wire::Json::parse(body, nullptr, false);
  // Each name is tried in both forms before the next one, so the order of `names` sets the
  // priority.
  for (const char* name : names) {
    if (const auto field = json.find(name); field != json.end() && field->is_string()) {
      return field->get<std::string>();
    }
    if (auto text = xml::FindText(body, name)) return *text;
  }
  return {};
}

/// Further lines can quote the whole request, session token and all, and errors get logged.
std::string FirstLine(std::string_view text) {
  // front() is valid because Split returns at least one piece. Trimming comes before the cut, so
  // leading blanks do not use up the length.
  return std::string(Trim(Split(text, '\n').front()).substr(0, MaxTextLength));
}

/// A code may come as "namespace#Code" or as "Code:address".
std::string BareCode(std::string_view code) {
  // "a.b#Throttled:xyz" becomes "a.b#Throttled", then "Throttled". The colon goes first, since a
  // '#' in the address would otherwise be taken for the one before the code.
  return FirstLine(Split(Split(code, ':').front(), '#').back());
}

}  // namespace

// The header wins over the body for the code. Where neither has one, the code stays empty and
// matches none of the lists.
Refusal::Refusal(const net::Response& response)
    : _status(response.status),
      _code(BareCode(response.Header("x-amzn-ErrorType")
                         .value_or(Field(response.Text(), {"__type", "Code"})))),
      _message(FirstLine(Field(response.Text(), {"message", "Message"}))) {}

bool Refusal::IsPassing() const {
  // The code counts whatever the status is: a 400 with "ThrottlingException" is passing too.
  return _status >= FirstServerError || _status == TooManyRequests || IsOneOf(_code, BusyCodes);
}

bool Refusal::IsAboutKeys() const { return IsOneOf(_code, KeyCodes); }

std::exception_ptr Refusal::ToError() const {
  // Status 503 with the message "Busy" and no code reads "HTTP status 503: Busy"; with the code
  // "Throttled" it reads "Throttled: Busy".
  std::string text = _code.empty() ? fmt::format("HTTP status {}", _status) : _code;
  if (!_message.empty()) text += ": " + _message;

  // Tested before any code, so a 304 gets its own type and fixed words whatever else the answer
  // holds.
  if (_status == NotModified) {
    return std::make_exception_ptr(NotModifiedError(_status, "NotModified", "Not modified"));
  }
  if (_code == "ConditionalCheckFailedException") {
    return std::make_exception_ptr(ConditionalCheckFailedError(_status, _code, text));
  }
  // Callers get the same type for refused keys and for a refused signature; the code in it tells
  // them apart.
  if (IsAboutKeys() || IsOneOf(_code, SignatureCodes)) {
    return std::make_exception_ptr(
        SignatureError(_status, _code, "The request's signature was refused. " + text));
  }
  return std::make_exception_ptr(ServiceError(_status, _code, text));
}

ServiceError MalformedAnswer(const net::Response& response) {
  return {response.status, "", "The service's answer is malformed"};
}

}  // namespace cloud
