/*
 * Bundles the recorded log files into one compressed, encrypted package and can hand it to the
 * upload hook. GenerateLogPackage logs the user's details first, so that they land in the file
 * being closed, and then closes, packs and reopens. UploadLogsToS3 wraps this with a flag in the
 * World that admits one upload at a time.
 */
#include "core/log_recorder.h"
#include "core/storage.h"
#include "core/stored_file.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"

namespace QV::LogRecorder {
namespace {

struct Upload {
  bool inProgress = false;
};

Upload& TheUpload() { return engine::World::Current().Service<Upload>(); }

void LogWhereabouts(const Whereabouts& where) {
  Log::Info("IP: {}\nCity: {}\nRegion: {}\nCountry: {}\n", where.IP, where.City, where.Region,
            where.Country);
}

std::optional<Path> PackLogFiles() {
  LogFilePackage package{.filenames = Storage::GetFileNameList(Storage::Folder::Logs, "*.txt")};
  // An empty package is never written; the caller gets nothing instead.
  if (package.filenames.empty()) return std::nullopt;
  for (const std::string& name : package.filenames) {
    const Path file = Storage::GetFilePath(Storage::Folder::Logs, name);
    package.contents.push_back(ReadTextFile(file).value_or(""));
  }
  const Path path = host::CurrentFolders().cache / "logs.wlp";
  Storage::SaveFile(package, path, Storage::Flags::CompressedEncrypted);
  return path;
}

/// Recording goes on in a new file, whatever becomes of the package.
std::optional<Path> ClosePackAndReopen() {
  std::optional<Path> package;
  // Closing before packing keeps new lines out of the files while they are read.
  Close();
  Log::Guarded([&] { package = PackLogFiles(); });
  Open();
  return package;
}

}  // namespace

void GenerateLogPackage(std::function<void(const std::optional<Path>&)> fnGotLogPath) {
  Log::Info("Generating log package.");
  const auto finish = [done = std::move(fnGotLogPath)](const std::optional<Whereabouts>& where) {
    if (where) LogWhereabouts(*where);
    done(ClosePackAndReopen());
  };

  const std::optional<LogAuthor> user = Hooks::Current().signedInUser();
  if (user) Log::Info("Username: {}\n", user->Name);
  // With a known address the callback runs before this function returns; otherwise it waits for
  // the location request.
  if (user && !user->whereabouts.IP.empty()) return finish(user->whereabouts);
  Hooks::Current().requestGeoloc(finish);
}

void UploadLogsToS3(UploadedLogsCallback fnUploadedLogs) {
  if (!Hooks::Current().uploadLogs) return fnUploadedLogs(std::nullopt);
  // The exchange tests and sets the flag in one step. A refused call leaves it set for the upload
  // that owns it.
  if (std::exchange(TheUpload().inProgress, true)) {
    Log::Error("Tried to upload logs while last one was in progress");
    return fnUploadedLogs(std::nullopt);
  }

  const auto finish = [done = std::move(fnUploadedLogs)](const std::optional<std::string>& key) {
    // Cleared before the callback, so that the callback can start another upload.
    TheUpload().inProgress = false;
    done(key);
  };
  GenerateLogPackage([finish](const std::optional<Path>& package) {
    if (!package) return finish(std::nullopt);
    Hooks::Current().uploadLogs(*package, finish);
  });
}

bool IsUploadLogsInProgress() { return TheUpload().inProgress; }

}  // namespace QV::LogRecorder
