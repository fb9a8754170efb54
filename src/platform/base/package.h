// What was built and installed together with this program.
#pragma once

#include "platform/base/types.h"

/// The app's version, such as "2.0.76".
std::string_view AppVersion();

/// The read-only folder of shaders, tables, models and other package data.
const Path& AssetFolder();

inline Path AssetPath(const Path& relative) { return AssetFolder() / relative; }
