#pragma once

#include <string_view>

namespace host {

/// Keeps other copies of an app out of the current profile's files while it lives. The system lets
/// go of it however the process ends.
class DataLock {
 public:
  /// Throws an error with a line for the user when another copy has it.
  explicit DataLock(std::string_view appName);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

 private:
  int _folder;
};

}  // namespace host
