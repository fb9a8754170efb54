// Copies everything that is logged into files of the Logs folder, and packs those for support and
// for crash reports. Each line is on disk before the call that logged it returns. Messages may
// come from any thread; the operations are for the main thread.
#pragma once

#include <memory>
#include <vector>

#include "core/describe.h"
#include "core/hooks.h"

namespace QV {

/// A service that sends what it was told along with a crash.
class CrashReporter {
 public:
  virtual ~CrashReporter() = default;

  /// On the thread that logged the line.
  virtual void AddLogLine(const std::string& line) = 0;
  virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
  virtual void SetUserId(const std::string& id) { SetCustomKey("user", id); }
};

/// The record in "logs.wlp": the name and the text of each log file.
struct LogFilePackage {
  std::vector<std::string> filenames;
  std::vector<std::string> contents;
};
BOOST_DESCRIBE_STRUCT(LogFilePackage, (), (filenames, contents))

namespace LogRecorder {

/// How many files there are at most, with the open one.
inline constexpr int MaxLogs = 6;

/// Starts recording, with no crash reporter. Storage must be set up.
void Init();
/// Stops recording.
void ApplicationQuit();

/// Starts a new file, and deletes the oldest.
void Open();
/// Ends the file and gives its path; nothing when none was open.
std::optional<Path> Close();

/// Whether logged messages are taken.
void Enable();
void Disable();

/// Adds a line as it is.
void WriteLine(const std::string& s = {});

/// Of the last error, assertion or exception.
std::string GetLastStackTrace();

// The crash reporter

/// From now on every line also goes to `reporter`.
void CrashlyticsIsInitialized(std::shared_ptr<CrashReporter> reporter);
bool IsCrashlyticsInitialized();
/// Null until then.
std::shared_ptr<CrashReporter> GetCrashReporter();

// The package

/// Logs who and where the user is, packs all log files, and starts a new one. The callback gets
/// nothing when there was nothing to pack, or the package could not be written.
void GenerateLogPackage(std::function<void(const std::optional<Path>&)> fnGotLogPath);

/// Always calls back: with nothing when there is no cloud client, an upload is under way, or this
/// one fails.
void UploadLogsToS3(UploadedLogsCallback fnUploadedLogs);
bool IsUploadLogsInProgress();

// Crashed runs. The first of these two calls counts the last run, if it crashed.

struct CrashStats {
  int crashCount = 0;
  std::int64_t lastCrashTime = 0;  ///< 0 when there was none.
};

bool DidCrash();
CrashStats GetCrashStats();
/// What that count found; false before it.
bool DidICrashThisLaunch();

}  // namespace LogRecorder
}  // namespace QV
