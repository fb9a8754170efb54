// Web addresses and the encodings inside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

/// An http or https address.
struct Url {
  std::string scheme;  ///< Lower case.
  std::string host;    ///< Lower case; an IPv6 address keeps its brackets.
  int port = 0;        ///< The scheme's own when the address names none.
  std::string path;    ///< As written, still encoded; at least "/".
  std::string query;   ///< As written, without the "?".

  /// The host, with the port unless that is the scheme's own: the value of a Host header.
  std::string Authority() const;
};

/// Nothing for another scheme, a user name, white space or anything else that is malformed.
std::optional<Url> ParseUrl(std::string_view text);

inline bool IsHttpUrl(std::string_view text) { return ParseUrl(text).has_value(); }
bool IsMailUrl(std::string_view text);

/// Whether `host` is "localhost" or a loopback address, with or without brackets.
bool IsLoopback(std::string_view host);

/// Whether secrets may be sent there: over TLS, or to this machine.
bool IsConfidentialUrl(std::string_view text);

/// `base` and `path` with exactly one "/" between them.
std::string JoinUrl(std::string_view base, std::string_view path);

/// Writes every byte but letters, digits and "-._~" as "%XX".
std::string PercentEncode(std::string_view text);
/// The same, but keeps "/".
std::string PercentEncodePath(std::string_view path);
/// Nothing when a "%" is not followed by two hexadecimal digits. A "+" stays.
std::optional<std::string> PercentDecode(std::string_view text);

/// The names and values of a query or of a form's body, not encoded.
using Parameters = std::vector<std::pair<std::string, std::string>>;

std::string FormatQuery(const Parameters& parameters);
/// Reads "+" as a blank, and a name without "=" as having an empty value.
std::optional<Parameters> ParseQuery(std::string_view query);

}  // namespace net
