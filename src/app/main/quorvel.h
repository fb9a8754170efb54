#pragma once

#include "platform/runtime/app.h"

/// Quorvel, for a window or the driver to run.
runtime::App QuorvelApp();
