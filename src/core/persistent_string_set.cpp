#include "core/persistent_string_set.h"

#include <stdexcept>

#include "core/csv.h"
#include "platform/base/files.h"

namespace QV {

PersistentStringSet::PersistentStringSet(Path path) : _path(std::move(path)) {
  if (!std::filesystem::exists(_path)) return;
  const std::optional<std::vector<std::string>> lines = Storage::ReadLines(_path);
  if (!lines) throw std::runtime_error("Cannot read " + _path.string());
  _strings.insert(lines->begin(), lines->end());
  _strings.erase("");
}

bool PersistentStringSet::Add(const std::string& s) {
  if (s.empty() || s.find_first_of("\r\n") != s.npos) return false;
  Strings changed = _strings;
  if (changed.insert(s).second) Store(std::move(changed));
  return true;
}

void PersistentStringSet::Remove(const std::string& s) {
  Strings changed = _strings;
  if (changed.erase(s) > 0) Store(std::move(changed));
}

void PersistentStringSet::Reset() {
  std::filesystem::remove(_path);
  _strings.clear();
}

void PersistentStringSet::Store(Strings strings) {
  std::string text;
  for (const std::string& entry : strings) text.append(entry).append("\n");
  ReplaceFile(_path, AsBytes(text));
  _strings = std::move(strings);
}

}  // namespace QV
