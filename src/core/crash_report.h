// Notices that the last run did not end cleanly, and then sends the logs. A marker in the
// preferences says "crashed" for as long as the app is in the foreground. The tunable
// DynamicErrorLogging2 turns the checks and uploads off. Main thread only.
#pragma once

#include <string>

namespace QV::CrashReport {

/// Reads the marker and sets it for this run. After a crash, the logs go up once the tuner is
/// ready.
void CheckForCrashLogOnStart();
bool WasCrashedLastExecutionAndroid();

/// On gaining focus.
void SetCrashEnteredApp();
/// On losing focus, and on quitting.
void SetCrashExitApp();

/// Names the risky section that is running. Losing focus inside one sends the logs, since the user
/// has probably left an app that hangs.
void SetCrashKey(std::string key);
void ClearCrashKey();
void CheckForCrashLogOnFocusLoss();

void ManualUploadCrashLogs();

}  // namespace QV::CrashReport
