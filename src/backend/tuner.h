// The backend's side of remote tuning: it serves the tunables file, and steers the experiments
// that order a new user's first galleries.
#pragma once

#include "backend/database_api.h"
#include "backend/functions.h"
#include "backend/store/object_store.h"

namespace backend {

/// Serves the tunables file that came with this program, unless an operator has uploaded another.
void PublishTunablesFile(ObjectStore& objects, const Path& file);

/// Adds the function that ranks a tunable's variants, which are the scenes or the links of a
/// server list, and has the events that users record count toward later rankings.
void AddAutoTuner(Functions& functions, DatabaseApi& api, Database& database, ObjectStore& objects);

}  // namespace backend
