// What the user has already seen, and when, so that a tile can say that something is new.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/base/types.h"

namespace QV {

/// A file of "key,time" lines, times in milliseconds since 1970 UTC; the last line for a key
/// counts. Opening it forgets what is older than the window and writes the file anew; a view then
/// only appends a line. Main thread only.
class ViewQueue {
 public:
  /// `maxTime` is the window, in milliseconds. A missing file is an empty list.
  ViewQueue(Path path, std::int64_t maxTime);

  /// Now.
  void Viewed(const std::string& key);
  /// True for what is older than the window, or was seen at or after `modTime`.
  bool IsViewed(const std::string& key, std::int64_t modTime) const;
  /// Forgets everything, and deletes the file.
  void Reset();

 private:
  void Read();
  void Rewrite() const;

  Path _path;
  std::map<std::string, std::int64_t, std::less<>> _viewed;
  std::int64_t _startTime;
};

}  // namespace QV
