#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/types.h"

namespace host {

/// Small values that last from run to run. Every change is written through to an owner-only
/// file; a failed write is logged. A key read as another kind than it holds gives the fallback.
/// Any thread.
class Preferences {
 public:
  /// A missing file is an empty one. A damaged one is set aside, and that is logged.
  explicit Preferences(Path file);

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

 private:
  using Value = std::variant<int, std::string>;

  void Load();
  template <class Kind>
  Kind Get(std::string_view key, Kind fallback) const;
  void Set(std::string_view key, Value value);
  /// Runs `edit` under the lock, and writes the file if it answers that it changed something.
  template <class Edit>
  void Change(Edit edit);
  void Save() const;

  const Path _file;
  mutable std::mutex _mutex;
  std::map<std::string, Value, std::less<>> _values;
};

}  // namespace host
