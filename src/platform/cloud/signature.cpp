/*
 * Signs requests, and reads an Authorization header and a signing time back into their parts. Sign
 * adds the headers, CanonicalRequest lays the whole request out as one text, and Signature hashes
 * that text and signs it with a derived key. Signer and checker must reach the same bytes, so
 * paths, queries and headers are first brought to one form. No state is kept between calls.
 */
#include "platform/cloud/signature.h"

#include <algorithm>
#include <map>

#include <fmt/ranges.h>

#include "platform/base/crypto.h"
#include "platform/base/text.h"
#include "platform/net/url.h"

namespace cloud {
namespace {

namespace chrono = std::chrono;

constexpr std::string_view Algorithm = "AWS4-HMAC-SHA256";
constexpr std::string_view ScopeEnd = "aws4_request";

// For example "20150830/us-east-1/dynamodb/aws4_request": only the part of the time before the 'T'
// is used.
std::string ScopeText(const SigningScope& scope) {
  const std::string time = FormatSigningTime(scope.time);
  return fmt::format("{}/{}/{}/{}", Split(time, 'T').front(), scope.region, scope.service,
                     ScopeEnd);
}

/// Object storage signs a key as it is sent. The other services tidy the path and encode it again.
std::string CanonicalPath(std::string_view path, std::string_view service) {
  if (service == "s3") return std::string(path);
  // "/a/./b/../c" becomes "/a/c", and a "%20" already in the path becomes "%2520".
  return net::PercentEncodePath(Path(path).lexically_normal().string());
}

std::string CanonicalQuery(std::string_view query) {
  auto parameters = net::ParseQuery(query);
  if (!parameters) throw std::invalid_argument("The query is malformed");
  // The order is that of the encoded texts, which can differ from the plain one: "a:" sorts before
  // "a1", because it is compared as "a%3A". Values decide between equal names.
  std::ranges::sort(*parameters, {}, [](const auto& parameter) {
    return std::pair(net::PercentEncode(parameter.first), net::PercentEncode(parameter.second));
  });
  return net::FormatQuery(*parameters);
}

std::string WithSingleBlanks(std::string_view value) {
  auto words = Split(Trim(value), ' ');
  // Each run of blanks leaves empty words behind; without them "a   b" becomes "a b".
  std::erase(words, "");
  return fmt::to_string(fmt::join(words, " "));
}

/// By lower-case name, with the values of a repeated header joined.
std::map<std::string, std::string> CanonicalHeaders(const net::Headers& headers) {
  std::map<std::string, std::string> canonical;
  for (const auto& [name, value] : headers) {
    const auto [entry, isNew] = canonical.try_emplace(ToLowerAscii(name));
    // "X-A: 1" followed by "x-a: 2" gives "x-a" the value "1,2", so the order of repeated headers
    // matters.
    entry->second += (isNew ? "" : ",") + WithSingleBlanks(value);
  }
  return canonical;
}

// Built from the same map as the header lines, so that names and order agree in both.
std::string SignedHeaderList(const net::Headers& headers) {
  std::vector<std::string> names;
  for (const auto& header : CanonicalHeaders(headers)) names.push_back(header.first);
  return fmt::to_string(fmt::join(names, ";"));
}

}  // namespace

void Sign(net::Request& request, const AccessKeys& keys, const SigningScope& scope) {
  const auto url = net::ParseUrl(request.url);
  if (!url) throw std::invalid_argument("The address to sign is malformed");
  const std::string payloadHash = ToHex(Sha256(request.body));

  net::Headers& headers = request.headers;
  // Headers to be signed must be in place before the canonical request is made. They are appended,
  // not replaced, so signing a request twice would join the old and new values.
  headers.emplace_back("Host", url->Authority());
  headers.emplace_back("X-Amz-Date", FormatSigningTime(scope.time));
  headers.emplace_back("X-Amz-Content-Sha256", payloadHash);
  if (!keys.sessionToken.empty()) headers.emplace_back("X-Amz-Security-Token", keys.sessionToken);

  const std::string canonical = CanonicalRequest(
      {request.method, url->path, url->query, headers, payloadHash}, scope.service);
  // The arguments are evaluated before the header is added, so Authorization does not list itself.
  headers.emplace_back("Authorization",
                       fmt::format("{} Credential={}/{}, SignedHeaders={}, Signature={}", Algorithm,
                                   keys.accessKeyId, ScopeText(scope), SignedHeaderList(headers),
                                   Signature(canonical, keys.secretKey, scope)));
}

std::string CanonicalRequest(const SignedParts& parts, std::string_view service) {
  std::string headerLines;
  for (const auto& [name, value] : CanonicalHeaders(parts.headers)) {
    headerLines += fmt::format("{}:{}\n", name, value);
  }
  // Each header line brings its own line break, so the one after the header block leaves the empty
  // line that the format requires.
  return fmt::format("{}\n{}\n{}\n{}\n{}\n{}", parts.method, CanonicalPath(parts.path, service),
                     CanonicalQuery(parts.query), headerLines, SignedHeaderList(parts.headers),
                     parts.payloadHash);
}

std::string Signature(std::string_view canonicalRequest, std::string_view secretKey,
                      const SigningScope& scope) {
  const std::string scopeText = ScopeText(scope);
  Bytes key = ToBytes(fmt::format("AWS4{}", secretKey));
  // Each result is the key for the next step, through date, region, service and the closing word,
  // so the final key fits this scope alone.
  for (const std::string_view step : Split(scopeText, '/')) key = HmacSha256(key, AsBytes(step));

  const std::string message =
      fmt::format("{}\n{}\n{}\n{}", Algorithm, FormatSigningTime(scope.time), scopeText,
                  ToHex(Sha256(AsBytes(canonicalRequest))));
  return ToHex(HmacSha256(key, AsBytes(message)));
}

std::optional<Authorization> ParseAuthorization(std::string_view header) {
  const std::size_t blank = header.find(' ');
  if (blank == std::string_view::npos || header.substr(0, blank) != Algorithm) return std::nullopt;

  std::map<std::string_view, std::string_view> fields;
  for (const std::string_view field : Split(header.substr(blank), ',')) {
    const auto sides = Split(Trim(field), '=');
    // A field needs exactly one '=', and no name may occur twice.
    if (sides.size() != 2 || !fields.emplace(sides[0], sides[1]).second) return std::nullopt;
  }

  // A missing field reads as empty here and is turned down by the checks below.
  const auto credential = Split(fields["Credential"], '/');
  const auto signedHeaders = Split(fields["SignedHeaders"], ';');
  // The size is tested first, as back() needs at least one part. Only the form is checked: date,
  // region and signature are passed on as they stand.
  if (credential.size() != 5 || credential.back() != ScopeEnd) return std::nullopt;
  if (fields["SignedHeaders"].empty() || fields["Signature"].empty()) return std::nullopt;
  return Authorization{.accessKeyId = std::string(credential[0]),
                       .date = std::string(credential[1]),
                       .region = std::string(credential[2]),
                       .service = std::string(credential[3]),
                       .signedHeaders = {signedHeaders.begin(), signedHeaders.end()},
                       .signature = std::string(fields["Signature"])};
}

std::string FormatSigningTime(chrono::sys_seconds time) {
  // Rounding down, not towards zero, keeps the date right for times before 1970 too.
  const auto midnight = chrono::floor<chrono::days>(time);
  const chrono::year_month_day date(midnight);
  const chrono::hh_mm_ss clock(time - midnight);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", int(date.year()), unsigned(date.month()),
                     unsigned(date.day()), clock.hours().count(), clock.minutes().count(),
                     clock.seconds().count());
}

std::optional<chrono::sys_seconds> ParseSigningTime(std::string_view text) {
  // The fixed length keeps every substr below within the text.
  if (text.size() != std::string_view("yyyyMMddThhmmssZ").size()) return std::nullopt;
  const auto digits = [&](std::size_t at, std::size_t count) {
    // Unreadable digits count as 0, which the date check or the final comparison then catches.
    return ParseNumber<std::uint16_t>(text.substr(at, count)).value_or(0);
  };
  const auto date = chrono::year(digits(0, 4)) / digits(4, 2) / digits(6, 2);
  if (!date.ok()) return std::nullopt;
  // Hour 25 runs over into the next day: "20150830T250000Z" would be written back as
  // "20150831T010000Z", and so gives nothing.
  const chrono::sys_seconds time = chrono::sys_days(date) + chrono::hours(digits(9, 2)) +
                                   chrono::minutes(digits(11, 2)) + chrono::seconds(digits(13, 2));
  // Whatever is malformed or out of range comes back as another text.
  return FormatSigningTime(time) == text ? std::optional(time) : std::nullopt;
}

}  // namespace cloud
