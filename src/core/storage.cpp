#include "core/storage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"

namespace QV::Storage {
namespace {

namespace fs = std::filesystem;

enum class Root { Persistent, Cache };

struct FolderEntry {
  Folder folder;
  std::string_view name;
  Root root;
};

// clang-format off
constexpr FolderEntry Folders[] = {
    {Folder::Images,           "Images",           Root::Persistent},
    {Folder::CharacterInt,     "CharacterInt",     Root::Cache},
    {Folder::Scenes,           "Scenes",           Root::Persistent},
    {Folder::SceneThumbs,      "SceneThumbs",      Root::Persistent},
    {Folder::SceneUndo,        "SceneUndo",        Root::Persistent},
    {Folder::ThumbCache,       "ThumbCache",       Root::Cache},
    {Folder::SceneCache,       "SceneCache",       Root::Cache},
    {Folder::CameraRoll,       "CameraRoll",       Root::Persistent},
    {Folder::ImageSearchCache, "ImageSearchCache", Root::Cache},
    {Folder::ImageThumbCache,  "ImageThumbCache",  Root::Cache},
    {Folder::AvatarCache,      "AvatarCache",      Root::Cache},
    {Folder::Login,            "Login",            Root::Persistent},
    {Folder::Logs,             "ZKLogs",           Root::Persistent},
    {Folder::Debug,            "Debug",            Root::Cache},
};
// clang-format on

bool initialised = false;

const FolderEntry& EntryOf(Folder folder) { return Folders[static_cast<int>(folder)]; }

/// Throws nothing for a path that cannot be reached.
bool IsFolder(const Path& path) {
  std::error_code unreachable;
  return fs::is_directory(path, unreachable);
}

bool Matches(const Path& file, std::string_view filter) {
  const std::string pattern = filter == "*.*" ? "*" : ReplaceAll(filter, "[", "[[]");
  return fnmatch(pattern.c_str(), file.filename().c_str(), FNM_NOESCAPE) == 0;
}

/// The finished files that match, in the order of the file system.
template <class Iterator = fs::directory_iterator>
std::vector<Path> ListFiles(const Path& folder, std::string_view filter = "*") {
  std::vector<Path> files;
  for (const fs::directory_entry& entry : Iterator(folder)) {
    if (entry.is_regular_file() && !IsUnfinishedFile(entry) && Matches(entry, filter)) {
      files.push_back(entry);
    }
  }
  return files;
}

void DeleteUnfinishedFiles(const Path& folder) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
    if (IsUnfinishedFile(entry)) fs::remove(entry, ignored);
  }
}

/// Seconds and nanoseconds.
std::pair<std::int64_t, std::int64_t> AccessTime(const Path& file) {
  struct stat status {};
  stat(file.c_str(), &status);
  return {status.st_atim.tv_sec, status.st_atim.tv_nsec};
}

}  // namespace

void GlobalInit() {
  if (initialised) return;
  CreateTempDirectories();
  if (IsFolder(GetFolderPath(Folder::SceneUndo))) DeleteAllFiles(Folder::SceneUndo);
  DeleteUnfinishedFiles(host::CurrentFolders().files);
  DeleteUnfinishedFiles(host::CurrentFolders().cache);
  for (const FolderEntry& entry : Folders) DeleteUnfinishedFiles(GetFolderPath(entry.folder));
  initialised = true;
}

void GlobalShutdown() { initialised = false; }

void CreateTempDirectories() {
  for (const FolderEntry& entry : Folders) {
    const Path path = GetFolderPath(entry.folder);
    std::error_code ignored;
    fs::create_directories(path, ignored);
    if (!IsFolder(path)) Log::Error("Couldn't create directory at: {}", path.string());
  }
}

bool IsTempFolder(Folder folder) { return EntryOf(folder).root == Root::Cache; }

Path GetFolderPath(Folder folder) {
  const host::Folders& roots = host::CurrentFolders();
  return (IsTempFolder(folder) ? roots.cache : roots.files) / EntryOf(folder).name;
}

Path GetFilePath(Folder folder, std::string_view fileName) {
  if (!IsPlainFileName(fileName)) {
    throw std::invalid_argument(fmt::format("Not a file name: \"{:.80}\"", fileName));
  }
  return GetFolderPath(folder) / fileName;
}

std::string GetFileURL(const Path& path) {
  std::string url = "file://";
  for (const unsigned char byte : fs::absolute(path).lexically_normal().string()) {
    const bool isPlain = byte < 0x80 && (std::isalnum(byte) || std::strchr("/-._~", byte));
    url += isPlain ? std::string(1, static_cast<char>(byte)) : fmt::format("%{:02X}", byte);
  }
  return url;
}

std::string GetFileURL(Folder folder, std::string_view fileName) {
  return GetFileURL(GetFilePath(folder, fileName));
}

std::vector<std::string> GetFileNameList(Folder folder, std::string_view filter) {
  std::vector<std::string> names;
  for (const Path& file : ListFiles(GetFolderPath(folder), filter))
    names.push_back(file.filename());
  return names;
}

std::vector<Path> GetFilePathListRecursive(const Path& root, std::string_view filter) {
  return ListFiles<fs::recursive_directory_iterator>(root, filter);
}

std::int64_t GetFileSize(const Path& filePath) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(filePath, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t GetFileSize(Folder folder, std::string_view fileName) {
  return GetFileSize(GetFilePath(folder, fileName));
}

std::optional<std::int64_t> GetLastWriteTime(const Path& filePath) {
  std::error_code missing;
  const auto written = last_write_time(filePath, missing);
  if (missing) return std::nullopt;
  const auto time = std::chrono::file_clock::to_sys(written);
  return floor<std::chrono::milliseconds>(time).time_since_epoch().count();
}

void Delete(const Path& filePath) { fs::remove(filePath); }

void Delete(Folder folder, std::string_view fileName) { Delete(GetFilePath(folder, fileName)); }

bool Rename(Folder folder, std::string_view oldName, std::string_view newName) {
  const Path from = GetFilePath(folder, oldName);
  const Path to = GetFilePath(folder, newName);
  if (!fs::exists(from) || fs::exists(to)) return false;
  fs::rename(from, to);
  return true;
}

void DeleteAllFiles(const Path& folderPath) {
  for (const Path& file : ListFiles(folderPath)) Delete(file);
}

void DeleteAllFiles(Folder folder) { DeleteAllFiles(GetFolderPath(folder)); }

void DeleteAllTempData() {
  for (const FolderEntry& entry : Folders) {
    if (entry.root == Root::Cache) DeleteAllFiles(entry.folder);
  }
}

int DeleteOldestAccessed(Folder folder, int maxFilesToKeep) {
  const std::vector<Path> files = ListFiles(GetFolderPath(folder));
  const int surplus = static_cast<int>(files.size()) - std::max(maxFilesToKeep, 0);
  if (surplus <= 0) return 0;

  // A multimap keeps equal times in the order of the listing.
  std::multimap<std::pair<std::int64_t, std::int64_t>, Path> byAge;
  for (const Path& file : files) byAge.emplace(AccessTime(file), file);

  int deleted = 0;
  for (const auto& [time, file] : byAge) {
    std::error_code failure;
    fs::remove(file, failure);
    if (failure || ++deleted == surplus) break;
  }
  return deleted;
}

void TouchFile(const Path& path) {
  // Merely opening a file does not count as an access here. The time of change stays.
  constexpr timespec Times[] = {{.tv_nsec = UTIME_NOW}, {.tv_nsec = UTIME_OMIT}};
  const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0 || futimens(file, Times) != 0) {
    const std::string reason = std::generic_category().message(errno);
    Log::Error("Error while trying to touch file at {}: {}", path.string(), reason);
  }
  if (file >= 0) close(file);
}

bool EnsureDirectoryExistsForFileWrite(const Path& filepath) {
  const Path folder = fs::absolute(filepath).parent_path();
  if (IsFolder(folder)) return true;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    Log::Error("Couldn't create directory: {} with exception: {}", folder.string(),
               error.message());
    return false;
  }
  Log::Info("Created directory when one didn't exist at: {}", folder.string());
  return true;
}

void CheckFileLocationDirectories(const Path& filepath) {
  std::string report = "directory test\n";
  for (Path folder = fs::absolute(filepath); folder.has_relative_path();) {
    folder = folder.parent_path();
    const bool exists = IsFolder(folder);
    report += fmt::format("Directory {} exists: {}\n", folder.string(), exists ? "True" : "False");
    if (exists) continue;
    Log::Info("Doesn't exist, trying to create director at: {}", folder.string());
    fs::create_directories(folder);
  }
  Log::Info("{}", report);
}

void DirectoryCopy(const Path& sourceDirName, const Path& destDirName, bool copySubDirs) {
  if (!IsFolder(sourceDirName)) {
    throw std::runtime_error("Source directory does not exist or could not be found: " +
                             sourceDirName.string());
  }
  fs::create_directories(destDirName);
  for (const fs::directory_entry& entry : fs::directory_iterator(sourceDirName)) {
    const Path copy = destDirName / entry.path().filename();
    if (entry.is_regular_file()) fs::copy_file(entry, copy, fs::copy_options::skip_existing);
    if (entry.is_directory() && copySubDirs) DirectoryCopy(entry, copy, true);
  }
}

void CopyFilesRecursive(const Path& inroot, const Path& outroot, bool clearReadOnly,
                        std::string_view filter) {
  for (const Path& file : GetFilePathListRecursive(inroot, filter)) {
    const Path copy = outroot / file.lexically_relative(inroot);
    fs::create_directories(copy.parent_path());
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    if (clearReadOnly) fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
  }
}

}  // namespace QV::Storage
