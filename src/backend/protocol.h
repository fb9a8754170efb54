// One address serves several protocols. This tells them apart, and words an error for each.
#pragma once

#include "backend/http.h"
#include "backend/store/refusal.h"

namespace backend {

enum class Protocol { Login, Identity, Database, Storage, Functions, Push, Analytics };

/// Storage for whatever is none of the others.
Protocol ProtocolOf(const HttpRequest& request);

/// The service that a request's signature must be made for.
std::string_view SigningName(Protocol protocol);

HttpResponse ErrorResponse(Protocol protocol, const Refusal& refusal);

/// A successful answer of the database or the identity service.
HttpResponse TargetResponse(const Json& json);

}  // namespace backend
