// The sink for product analytics, in the Pinpoint protocol. It counts each type of event by day
// and keeps nothing else: no endpoint, sender, attribute or metric.
#pragma once

#include "backend/caller.h"
#include "backend/http.h"
#include "backend/store/database.h"

namespace backend {

/// Throws a Refusal or a FormatError.
HttpResponse HandleAnalytics(Database& database, const Caller& caller, const HttpRequest& request);

}  // namespace backend
