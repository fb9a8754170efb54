#include "platform/net/url.h"

#include <algorithm>
#include <cstdint>

#include <arpa/inet.h>
#include <fmt/format.h>

#include "platform/base/text.h"

namespace net {
namespace {

constexpr auto NotFound = std::string_view::npos;

int OwnPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool HasBlankOrControl(std::string_view text) {
  return std::ranges::any_of(text, [](unsigned char c) { return c <= ' ' || c == '\x7f'; });
}

/// What precedes the first `separator` and what follows it. Without one, all precedes.
std::pair<std::string_view, std::string_view> Cut(std::string_view text, char separator) {
  const std::size_t at = text.find(separator);
  if (at == NotFound) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

bool IsBracketed(std::string_view host) { return host.starts_with('[') && host.ends_with(']'); }

std::optional<in6_addr> ParseIpv6(std::string_view host) {
  const std::string bare(IsBracketed(host) ? host.substr(1, host.size() - 2) : host);
  in6_addr address{};
  return inet_pton(AF_INET6, bare.c_str(), &address) == 1 ? std::optional(address) : std::nullopt;
}

bool IsHost(std::string_view host) {
  if (IsBracketed(host)) return ParseIpv6(host).has_value();
  return !host.empty() && std::ranges::all_of(host, IsUnreserved);
}

bool ReadAuthority(std::string_view authority, Url& url) {
  const std::size_t colon = authority.ends_with(']') ? NotFound : authority.rfind(':');
  url.host = ToLowerAscii(authority.substr(0, colon));
  url.port = colon == NotFound
                 ? OwnPort(url.scheme)
                 : ParseNumber<std::uint16_t>(authority.substr(colon + 1)).value_or(0);
  return IsHost(url.host) && url.port != 0;
}

}  // namespace

std::optional<Url> ParseUrl(std::string_view text) {
  const auto [scheme, rest] = Cut(Cut(text, '#').first, ':');
  Url url{.scheme = ToLowerAscii(scheme)};
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  if (!rest.starts_with("//") || HasBlankOrControl(text)) return std::nullopt;

  const auto [location, query] = Cut(rest.substr(2), '?');
  const auto [authority, path] = Cut(location, '/');
  if (!ReadAuthority(authority, url)) return std::nullopt;
  url.path = fmt::format("/{}", path);
  url.query = query;
  return url;
}

std::string Url::Authority() const {
  return port == OwnPort(scheme) ? host : fmt::format("{}:{}", host, port);
}

bool IsMailUrl(std::string_view text) {
  return ToLowerAscii(text).starts_with("mailto:") && !HasBlankOrControl(text);
}

bool IsLoopback(std::string_view host) {
  if (in_addr address{}; inet_pton(AF_INET, std::string(host).c_str(), &address) == 1) {
    return ntohl(address.s_addr) >> IN_CLASSA_NSHIFT == IN_LOOPBACKNET;
  }
  if (const auto address = ParseIpv6(host)) return IN6_IS_ADDR_LOOPBACK(&*address);
  return ToLowerAscii(host) == "localhost";
}

bool IsConfidentialUrl(std::string_view text) {
  const auto url = ParseUrl(text);
  return url && (url->scheme == "https" || IsLoopback(url->host));
}

std::string JoinUrl(std::string_view base, std::string_view path) {
  if (base.ends_with('/')) base.remove_suffix(1);
  if (path.starts_with('/')) path.remove_prefix(1);
  return fmt::format("{}/{}", base, path);
}

std::string PercentEncode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    if (IsUnreserved(c)) {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", static_cast<std::uint8_t>(c));
    }
  }
  return encoded;
}

std::string PercentEncodePath(std::string_view path) {
  return ReplaceAll(PercentEncode(path), "%2F", "/");
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t at = text.find('%'); at != NotFound; at = text.find('%')) {
    const std::string_view digits = text.substr(at + 1, 2);
    std::uint8_t byte = 0;
    if (std::from_chars(digits.begin(), digits.end(), byte, 16).ptr - digits.begin() != 2) {
      return std::nullopt;
    }
    decoded.append(text.substr(0, at)).push_back(static_cast<char>(byte));
    text.remove_prefix(at + 1 + digits.size());
  }
  return decoded.append(text);
}

std::string FormatQuery(const Parameters& parameters) {
  std::string query;
  for (const auto& [name, value] : parameters) {
    if (!query.empty()) query += '&';
    query += PercentEncode(name) + '=' + PercentEncode(value);
  }
  return query;
}

std::optional<Parameters> ParseQuery(std::string_view query) {
  Parameters parameters;
  const std::string withBlanks = ReplaceAll(query, "+", " ");
  for (const std::string_view piece : Split(withBlanks, '&')) {
    if (piece.empty()) continue;
    const auto [encodedName, encodedValue] = Cut(piece, '=');
    auto name = PercentDecode(encodedName);
    auto value = PercentDecode(encodedValue);
    if (!name || !value) return std::nullopt;
    parameters.emplace_back(std::move(*name), std::move(*value));
  }
  return parameters;
}

}  // namespace net
