/*
 * The marker in the preferences outlives the process: it is set on entering the app and cleared on
 * leaving, so finding it set at the start means that the last run never reached the clearing.
 * Separately, a key held in memory names a risky section, and losing focus while it is set also
 * sends the logs. Both paths wait for the tuner before they upload.
 */
#include "core/crash_report.h"

#include "core/lambda_delay.h"
#include "core/log_recorder.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace QV::CrashReport {
namespace {

constexpr char MarkerKey[] = "crashVal";
constexpr char Running[] = "crashed";
constexpr char Clear[] = "clear";

constexpr char StartResult[] = "Crash Logging during start returned value";
constexpr char FocusLossResult[] = "Crash Logging on focus loss value";

struct State {
  std::string crashKey;
  bool wasCrashedLastExecution = false;
  bool isFirstFocus = true;
};

State& TheState() { return engine::World::Current().Service<State>(); }

void UploadLogs(const char* resultLabel) {
  LogRecorder::UploadLogsToS3([resultLabel](const std::optional<std::string>& key) {
    Log::Info("---{}: {}------------------------\n", resultLabel, key.value_or(""));
  });
}

void UploadLogsOnceTuned(const char* resultLabel) {
  // The label is kept as a bare pointer until the upload reports back, so it must be a constant
  // such as the two above.
  LambdaDelay::Until([] { return Hooks::Current().isAutoTunerReady(); },
                     [resultLabel] { UploadLogs(resultLabel); });
}

}  // namespace

void CheckForCrashLogOnStart() {
  if (!Tuner::Data.DynamicErrorLogging2) return;
  // Without a stored marker the default is "clear", so a first run does not count as a crash.
  if (const std::string marker = host::Prefs().GetString(MarkerKey, Clear); marker != Clear) {
    Log::Info("OnStart crash test passed with string: {}", marker);
    UploadLogsOnceTuned(StartResult);
    TheState().wasCrashedLastExecution = true;
  }
  // This must come before the next call, which does nothing while the flag is still set. When the
  // tunable is off, the flag stays set and the marker is not written.
  TheState().isFirstFocus = false;
  SetCrashEnteredApp();
}

bool WasCrashedLastExecutionAndroid() { return TheState().wasCrashedLastExecution; }

void SetCrashEnteredApp() {
  // Before the check at the start, this would hide what the last run left.
  if (!TheState().isFirstFocus) host::Prefs().SetString(MarkerKey, Running);
}

void SetCrashExitApp() { host::Prefs().SetString(MarkerKey, Clear); }

void SetCrashKey(std::string key) { TheState().crashKey = std::move(key); }
void ClearCrashKey() { TheState().crashKey.clear(); }

void CheckForCrashLogOnFocusLoss() {
  if (!Tuner::Data.DynamicErrorLogging2 || TheState().crashKey.empty()) return;
  Log::Info("Focus lost crash test passed with string: {}", TheState().crashKey);
  UploadLogsOnceTuned(FocusLossResult);
  // One key sends the logs once; the next loss of focus does nothing until a new key is set.
  ClearCrashKey();
}

void ManualUploadCrashLogs() {
  if (!Tuner::Data.DynamicErrorLogging2) return;
  Log::Info("---Sending Crash Log due to user focus loss in onboarding ------------------------\n");
  UploadLogs(FocusLossResult);
}

}  // namespace QV::CrashReport
