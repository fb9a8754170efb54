// Records trouble without stopping. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace QV::Report {

/// Logs the error, sends it with its stack trace as an analytics event, and leaves it with the
/// crash reporter. `tag` only names the place for whoever reads the code.
void Error(const std::string& msg, std::string_view tag = {});

/// Reports an error unless `condition` holds. Gives `condition` back, so that the caller can
/// leave: `if (!Report::Assert(size > 0, "Empty track")) return;`
bool Assert(bool condition, std::string_view msg = "Assert");

}  // namespace QV::Report
