// Requests and answers, apart from the sockets that carry them.
#pragma once

#include <chrono>
#include <string>

#include "platform/cloud/wire_json.h"
#include "platform/net/http.h"

namespace backend {

using cloud::wire::Json;
using Time = std::chrono::sys_time<std::chrono::milliseconds>;

inline Time Now() { return std::chrono::floor<Time::duration>(std::chrono::system_clock::now()); }
inline std::int64_t Milliseconds(Time time) { return time.time_since_epoch().count(); }

struct HttpRequest {
  std::string method;
  std::string target;  ///< The path and the query, encoded as they were sent.
  net::Headers headers;
  std::string body;
  std::string clientAddress;
  Time arrival = Now();

  /// The target up to its "?", and after it. Both are still encoded.
  std::string_view RawPath() const;
  std::string_view RawQuery() const;

  /// The header of this name in any letter case; empty when there is none.
  std::string_view Header(std::string_view name) const;

  /// The body, which may be a megabyte at most. They throw a Refusal or a FormatError.
  std::string_view SmallBody() const;
  Json JsonBody() const { return cloud::wire::Parse(SmallBody()); }
};

struct HttpResponse {
  int status = 200;
  std::string contentType;
  std::string body;
  net::Headers headers;
};

HttpResponse JsonResponse(const Json& json, int status = 200);
/// An answer whose root element holds `elements`.
HttpResponse XmlResponse(std::string_view root, std::string_view elements, int status = 200);

/// A member of a JSON object; empty when it is missing or null. Throws for another type.
std::string TextMember(const Json& object, std::string_view name);

}  // namespace backend
