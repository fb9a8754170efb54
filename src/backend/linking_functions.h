#pragma once

#include "backend/functions.h"
#include "backend/logins.h"

namespace backend {

/// Adds the three functions with which the app finds the account of a social login, moves that
/// login to its own account, and leaves its own account for that one.
void AddLinkingFunctions(Functions& functions, Logins& logins);

}  // namespace backend
