// The folders in which the app keeps its files, and what is done to files there. File errors are
// thrown as std::filesystem::filesystem_error unless an operation says otherwise.
//
// QV::Storage goes on in stored_file.h, json_text.h, checksum.h, package_data.h, csv.h,
// flatten.h, byte_stream.h and scrambler.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace QV::Storage {

enum class Folder {
  Images,
  CharacterInt,
  Scenes,
  SceneThumbs,
  SceneUndo,
  ThumbCache,
  SceneCache,
  CameraRoll,
  ImageSearchCache,
  ImageThumbCache,
  AvatarCache,
  Login,
  Logs,
  Debug,
};

/// Creates the folders, and drops the last run's undo slots and unfinished saves. Further calls do
/// nothing until GlobalShutdown.
void GlobalInit();
void GlobalShutdown();
/// Creates every folder; a failure is logged.
void CreateTempDirectories();

// Paths

/// Whether the folder is a cache, whose files can be made or fetched again.
bool IsTempFolder(Folder folder);
Path GetFolderPath(Folder folder);
/// Names may come from other users' data: throws std::invalid_argument for one that is empty or
/// could lead out of the folder. So does every operation that takes a folder and a name.
Path GetFilePath(Folder folder, std::string_view fileName);

std::string GetFileURL(const Path& path);
std::string GetFileURL(Folder folder, std::string_view fileName);

// Looking. A filter has the wildcards * and ?; "*.*" matches every name.

std::vector<std::string> GetFileNameList(Folder folder, std::string_view filter = "*");
std::vector<Path> GetFilePathListRecursive(const Path& root, std::string_view filter = "*");

/// -1 when there is no such file.
std::int64_t GetFileSize(const Path& filePath);
std::int64_t GetFileSize(Folder folder, std::string_view fileName);
/// In milliseconds since 1970 UTC; nothing when there is no such file.
std::optional<std::int64_t> GetLastWriteTime(const Path& filePath);

// Changing

/// A missing file is no error.
void Delete(const Path& filePath);
void Delete(Folder folder, std::string_view fileName);
/// False when the old file is missing or the new name is taken.
bool Rename(Folder folder, std::string_view oldName, std::string_view newName);

/// Leaves sub-folders alone.
void DeleteAllFiles(const Path& folderPath);
void DeleteAllFiles(Folder folder);
/// Empties every cache folder.
void DeleteAllTempData();

/// Prunes a cache, least recently used first, and says how many files went.
int DeleteOldestAccessed(Folder folder, int maxFilesToKeep);
/// Marks the file as used now, and creates it when it is missing. A failure is logged.
void TouchFile(const Path& path);

/// Creates the file's folder when it is missing. A failure is logged and gives false.
bool EnsureDirectoryExistsForFileWrite(const Path& filepath);
/// For diagnosis: logs which of the folders above the file exist, and creates the others.
void CheckFileLocationDirectories(const Path& filepath);

/// Overwrites nothing. Throws std::runtime_error when the source is missing.
void DirectoryCopy(const Path& sourceDirName, const Path& destDirName, bool copySubDirs);
/// Overwrites.
void CopyFilesRecursive(const Path& inroot, const Path& outroot, bool clearReadOnly,
                        std::string_view filter = "*");

}  // namespace QV::Storage
