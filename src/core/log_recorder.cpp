/*
 * Listens to the log and appends each message, with its UTC time, to the open file and to the
 * crash reporter if there is one. Open and Close bracket a file: both take the listener off first,
 * and Open puts it back once the header is written. WriteLine is the common path for messages and
 * header lines. One mutex guards the path, the last stack trace and the reporter.
 */
#include "core/log_recorder.h"

#include <fstream>
#include <mutex>

#include "core/long_time.h"
#include "core/native_share.h"
#include "core/storage.h"
#include "core/system_language.h"
#include "platform/base/log.h"
#include "platform/host/device.h"

namespace QV::LogRecorder {
namespace {

/// What messages from any thread touch.
struct Recording {
  std::mutex mutex;
  std::optional<Path> path;
  std::string lastStackTrace;
  std::shared_ptr<CrashReporter> crashReporter;
} recording;

// Made and dropped without that mutex: the log holds its own lock while it calls a listener.
std::optional<Log::Listener> listener;

std::string_view Label(Log::Level level) {
  switch (level) {
    case Log::Level::Assert:
      return "ASSERT";
    case Log::Level::Exception:
      return "EXCEPTION";
    default:
      return "ERROR";
  }
}

void LogCallback(const Log::Message& message) {
  const std::string time = LongTime::ToDateTimeMSString(LongTime::GetDateTimeNow());
  if (!Log::IsFailure(message.level)) return WriteLine(fmt::format("{}: {}", time, message.text));

  WriteLine(
      fmt::format("{}: {}: {}\n{}", time, Label(message.level), message.text, message.stackTrace));
  // Locked only after WriteLine has returned, since WriteLine takes the same mutex and a
  // std::mutex cannot be locked twice by one thread.
  const std::scoped_lock lock(recording.mutex);
  recording.lastStackTrace = message.stackTrace;
}

// The UTC time down to the millisecond, as in "ZKLog_2021-03-04-17_06_07_089.txt", so names sort
// by time and quick reopenings get different files.
std::string FileName(DateTime now) {
  return fmt::format("ZKLog_{}_{:03}.txt", LongTime::Format(now, "%Y-%m-%d-%H_%M_%S"),
                     LongTime::ToLongTime(now) % LongTime::PerSecond);
}

void WriteHeader(DateTime now) {
  const auto write = [](std::string_view label, const auto& value) {
    WriteLine(fmt::format("{}: {}", label, value));
  };
  write("Date", LongTime::GetLocalDateTimeMSString() + " (local)");
  write("Date", LongTime::ToDateTimeMSString(now) + " (UTC)");
  write("Product", "Quorvel");
  write("Bundle", "com.quorvel.quorvel");
  write("Version", NativeShare::GetFullBuildVersion());
  write("Branch", "live");
  write("Device", host::Device::Model());
  write("OS", host::Device::OperatingSystem());
  write("RAM", host::Device::MemoryMB());
  write("VRAM", 0);  // OpenGL ES does not tell.
  write("CPUs", host::Device::ProcessorCount());
  write("Language", EnumName(DeviceLanguage()));
  WriteLine();
}

}  // namespace

void Init() {
  {
    const std::scoped_lock lock(recording.mutex);
    recording.crashReporter = nullptr;
  }
  Open();
}

void ApplicationQuit() { Disable(); }

void Open() {
  Close();
  const DateTime now = LongTime::GetDateTimeNow();
  const Path path = Storage::GetFilePath(Storage::Folder::Logs, FileName(now));
  // If the folder cannot be made, the path stays empty after Close, and lines go to the crash
  // reporter alone.
  if (Storage::EnsureDirectoryExistsForFileWrite(path)) {
    // Leaves room for the file about to be made: five old ones and this one come to MaxLogs, six.
    Storage::DeleteOldestAccessed(Storage::Folder::Logs, MaxLogs - 1);
    const std::scoped_lock lock(recording.mutex);
    recording.path = path;
  }
  // Written while the listener is off, so no logged message can get in ahead of the header.
  WriteHeader(now);
  Enable();
}

std::optional<Path> Close() {
  // Must come before the lock. A thread that is logging holds the log's lock and waits for this
  // mutex; taking the two in the opposite order here could deadlock.
  Disable();
  const std::scoped_lock lock(recording.mutex);
  return std::exchange(recording.path, std::nullopt);
}

void Enable() { listener.emplace(LogCallback); }
void Disable() { listener.reset(); }

void WriteLine(const std::string& s) {
  // The reporter is called without the mutex, on a copied pointer that keeps it alive even if
  // another one is installed meanwhile.
  if (const auto reporter = GetCrashReporter()) reporter->AddLogLine(s);
  const std::scoped_lock lock(recording.mutex);
  // The stream lives for this statement only, so its closing flushes the line before the mutex is
  // released.
  if (recording.path) std::ofstream(*recording.path, std::ios::app) << s << '\n';
}

std::string GetLastStackTrace() {
  const std::scoped_lock lock(recording.mutex);
  return recording.lastStackTrace;
}

void CrashlyticsIsInitialized(std::shared_ptr<CrashReporter> reporter) {
  Log::Info("LogRecorder: Crashlytics got initialized.");
  const std::scoped_lock lock(recording.mutex);
  recording.crashReporter = std::move(reporter);
}

bool IsCrashlyticsInitialized() { return GetCrashReporter() != nullptr; }

std::shared_ptr<CrashReporter> GetCrashReporter() {
  const std::scoped_lock lock(recording.mutex);
  return recording.crashReporter;
}

}  // namespace QV::LogRecorder
