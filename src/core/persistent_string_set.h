#pragma once

#include <set>
#include <string>

#include "platform/base/types.h"

namespace QV {

/// A set of texts that lasts from run to run, in a file with one on each line. Letter case counts.
/// A change that cannot be written throws, and leaves both set and file as they were.
class PersistentStringSet {
 public:
  /// Throws when the file is there but cannot be read.
  explicit PersistentStringSet(Path path);

  bool Contains(std::string_view s) const { return _strings.contains(s); }

  /// False for a text that no line could hold: an empty one, or one with a line break.
  bool Add(const std::string& s);
  void Remove(const std::string& s);
  /// Empties the set and deletes the file.
  void Reset();

 private:
  using Strings = std::set<std::string, std::less<>>;

  void Store(Strings strings);

  Path _path;
  Strings _strings;
};

}  // namespace QV
