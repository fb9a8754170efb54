#pragma once

#include <map>

#include "cloud/records/scene_query_item.h"
#include "platform/base/types.h"

/// The newest scenes of each followed user, as the file "followcache.dat" keeps them between runs.
/// A list is good for as long as that user's follow row has the same `ModTime`. Each object is a
/// copy of the file of its own, and the last to save wins. Main thread only.
class QueryFollowingLatestCache {
 public:
  static constexpr int Version = 2;

  /// Empty when the file is missing, unsound, or made for lists of another length.
  static QueryFollowingLatestCache Load();
  /// Only after a change. A failure is logged.
  void Save();
  static Path GetPath();

  /// Null when there is none for this time; a list for another time is dropped.
  const QV::SceneRows* Lookup(const std::string& userId, std::int64_t modTime);
  /// Beyond MaxCachedFollows users, the one who has been quiet for longest goes.
  void Insert(const std::string& userId, QV::SceneRows list, std::int64_t modTime);
  void Remove(const std::string& userId);

 private:
  struct Entry {
    QV::SceneRows list;
    std::int64_t modTime = 0;
  };

  std::map<std::string, Entry> _entries;
  bool _modified = false;
};
