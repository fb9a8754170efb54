// Whole files, read and written safely. Any thread.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

/// The file's contents, or nothing when it is missing or cannot be read.
std::optional<Bytes> ReadFile(const Path& path);
std::optional<std::string> ReadTextFile(const Path& path);

enum class FileAccess { Shared, OwnerOnly };

/// Makes `contents` the file at `path`, creating its folders. Whenever the process dies or the
/// power fails, the file is the old one or the new one. Throws std::system_error, with the old
/// file untouched.
void ReplaceFile(const Path& path, ByteSpan contents, FileAccess access = FileAccess::Shared);

/// Whether `path` is a half-written file that an interrupted ReplaceFile left behind.
bool IsUnfinishedFile(const Path& path);

/// Whether `name` can only mean an entry of the folder that it is joined to.
bool IsPlainFileName(std::string_view name);
