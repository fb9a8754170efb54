// Fills Tuner::Data from the backend's tunables file. The file is applied twice: at start-up
// without a user, and after login with one. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tuning/record/tunables.h"
#include "tuning/record/tunables_file.h"

class VelvaneAws;

namespace Tuner {

/// Gets nothing when no file could be fetched or read.
using TunablesCallback = std::function<void(const std::optional<QV::TunablesData>&)>;

// The three phases. Each callback is called once, whatever fails.

/// Applies the stored file, or a downloaded one on a device that is new or has a new build.
void InitStartup(VelvaneAws& aws, std::function<void()> fnDone);
/// Once the identity is known: fetches the file, and the rankings that this device lacks.
void InitLoggingIn(VelvaneAws& aws, TunablesCallback fnDone);
/// Once the user's records are known: applies `td`, or else the stored file.
void InitPostLogin(VelvaneAws& aws, const std::optional<QV::TunablesData>& td = {});

/// Why the start-up's download failed: the transfer's error, or "<invalid>".
const std::optional<std::string>& GetDownloadError();

/// When the app first ran on this device.
std::int64_t GetFirstTime();

/// Whether this build is new enough to log in.
bool CheckBuildVersion();

}  // namespace Tuner
