// Object storage as clients see it, in the S3 protocol with the bucket in the path: put, get with
// entity tags, and delete of one key or several. An unsigned get is the content-delivery path.
#pragma once

#include "backend/caller.h"
#include "backend/http.h"
#include "backend/store/object_store.h"

namespace backend {

/// Throws a Refusal.
HttpResponse HandleStorage(ObjectStore& objects, const Caller& caller, const HttpRequest& request);

}  // namespace backend
