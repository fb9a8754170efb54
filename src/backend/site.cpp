/*
 * Answers the public questions that need no store: the web pages, and two JSON documents that join
 * the caller's address to the place from the settings. A page is made by putting its own file into
 * a common frame.
 */
#include "backend/site.h"

#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/base/text.h"

namespace backend {
namespace {

constexpr std::pair<std::string_view, std::string_view> PageFiles[] = {
    {"/", "home.html"},       {"/help", "help.html"},   {"/faq", "faq.html"},
    {"/legal", "legal.html"}, {"/terms", "terms.html"}, {"/privacy", "privacy.html"}};

// Reads the file anew for each request, so an edited page shows without a restart. A missing file
// throws, which Service::Handle answers with status 500.
std::string ReadPageFile(std::string_view name) {
  const Path file = AssetPath("pages") / name;
  const std::optional<std::string> text = ReadTextFile(file);
  if (!text) throw std::runtime_error(fmt::format("Cannot read {}", file.string()));
  return *text;
}

// A default Json is null, which is how clients see a part of the place that is not set.
Json NullIfEmpty(const std::string& text) { return text.empty() ? Json() : Json(text); }

}  // namespace

std::optional<HttpResponse> WebPage(std::string_view path) {
  for (const auto& [pagePath, file] : PageFiles) {
    // Only the exact path matches: "/faq/" is no page.
    if (path != pagePath) continue;
    return HttpResponse{200, "text/html; charset=utf-8",
                        ReplaceAll(ReadPageFile("frame.html"), "{{page}}", ReadPageFile(file))};
  }
  return std::nullopt;
}

Json Geolocation(const Place& place, const HttpRequest& request) {
  // This backend serves no campaign links, so it never has a click to report.
  return {{"IP", request.clientAddress},
          {"Country", NullIfEmpty(place.country)},
          {"Time", Milliseconds(request.arrival)},
          {"LinkEvent", ""}};
}

Json GeoDocument(const Place& place, const HttpRequest& request) {
  return {{"ip", request.clientAddress},         {"city", NullIfEmpty(place.city)},
          {"region", NullIfEmpty(place.region)}, {"country", NullIfEmpty(place.country)},
          {"loc", NullIfEmpty(place.location)},  {"postal", NullIfEmpty(place.postal)}};
}

}  // namespace backend
