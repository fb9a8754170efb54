/*
 * Turns each name into a path and does one file operation on it.
 */
#include "backend/store/file_object_store.h"

#include "platform/base/files.h"

namespace backend {

std::optional<Bytes> FileObjectStore::Get(const ObjectName& name) { return ReadFile(FileOf(name)); }

void FileObjectStore::Put(const ObjectName& name, ByteSpan contents) {
  ReplaceFile(FileOf(name), contents, FileAccess::OwnerOnly);
}

void FileObjectStore::Delete(const ObjectName& name) {
  const Path file = FileOf(name);
  // A key "a" may name the directory that holds "a/b", which remove would delete if it were empty.
  if (std::filesystem::is_regular_file(file)) std::filesystem::remove(file);
}

}  // namespace backend
