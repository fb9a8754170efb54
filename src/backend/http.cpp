/*
 * Reads parts of a request on demand and builds the JSON and XML answers. The request accessors
 * return views into the request's own strings, so a view must not outlive the request. Input that
 * breaks a rule ends in a thrown refusal.
 */
#include "backend/http.h"

#include <fmt/format.h>

#include "backend/store/refusal.h"
#include "platform/base/text.h"

namespace backend {
namespace {

constexpr std::size_t MaxSmallBodySize = 1 << 20;

}  // namespace

std::string_view HttpRequest::RawPath() const {
  // Without a "?", `find` gives npos and `substr` takes the whole target.
  return std::string_view(target).substr(0, target.find('?'));
}

std::string_view HttpRequest::RawQuery() const {
  const std::size_t mark = target.find('?');
  return mark == std::string::npos ? "" : std::string_view(target).substr(mark + 1);
}

std::string_view HttpRequest::Header(std::string_view name) const {
  const std::string wanted = ToLowerAscii(name);
  // When a name occurs twice, the first one wins.
  for (const auto& [key, value] : headers) {
    if (ToLowerAscii(key) == wanted) return value;
  }
  return {};
}

std::string_view HttpRequest::SmallBody() const {
  if (body.size() > MaxSmallBodySize) throw TooLarge();
  return body;
}

HttpResponse JsonResponse(const Json& json, int status) {
  return {status, "application/json", cloud::wire::Dump(json)};
}

HttpResponse XmlResponse(std::string_view root, std::string_view elements, int status) {
  // `elements` goes in as it stands, so the caller must have escaped its texts.
  return {status, "application/xml",
          fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?><{0}>{1}</{0}>)", root, elements)};
}

std::string TextMember(const Json& object, std::string_view name) {
  const auto member = object.find(name);
  if (member == object.end() || member->is_null()) return "";
  if (!member->is_string()) throw Invalid(fmt::format("{} must be a text", name));
  return member->get<std::string>();
}

}  // namespace backend
