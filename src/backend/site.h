// What the backend tells anybody who asks: its pages, the time, and the place in its settings.
#pragma once

#include <optional>

#include "backend/config.h"
#include "backend/http.h"

namespace backend {

/// Nothing unless `path` is a page's, such as "/faq".
std::optional<HttpResponse> WebPage(std::string_view path);

/// The app's own question at start. What the place lacks is null.
Json Geolocation(const Place& place, const HttpRequest& request);

/// The document "/geo".
Json GeoDocument(const Place& place, const HttpRequest& request);

}  // namespace backend
