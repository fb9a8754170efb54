/*
 * Keeps each followed user's newest scenes in a map and moves it to and from a compressed file.
 * Load turns the file's parallel lists into the map, Lookup, Insert and Remove work on the map and
 * note changes, and Save writes it back if there were some.
 */
#include "cloud/social/following_cache.h"

#include <algorithm>

#include "core/stored_file.h"
#include "platform/base/log.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

/// The three lists run parallel.
struct QueryFollowingLatestCacheStore {
  int version = 0;
  int maxFollowResultsPerUser = 0;
  std::vector<std::string> userIds;
  std::vector<QV::SceneRows> userLists;
  std::vector<std::int64_t> modTimes;

  // Equal lengths let Load index all three lists with one counter.
  bool IsUsable() const {
    return version == QueryFollowingLatestCache::Version &&
           maxFollowResultsPerUser == Tuner::Data.MaxFollowResultsPerUser &&
           userLists.size() == userIds.size() && modTimes.size() == userIds.size();
  }

  // Reflection sees only the members listed here, so a new field has to be added to the list too.
  BOOST_DESCRIBE_CLASS(QueryFollowingLatestCacheStore, (),
                       (version, maxFollowResultsPerUser, userIds, userLists, modTimes), (), ())
};

}  // namespace

QueryFollowingLatestCache QueryFollowingLatestCache::Load() {
  std::optional<QueryFollowingLatestCacheStore> store;
  Log::Guarded([&] { store = QV::Storage::LoadFile<QueryFollowingLatestCacheStore>(GetPath()); });
  QueryFollowingLatestCache cache;
  if (!store || !store->IsUsable()) return cache;
  for (std::size_t i = 0; i < store->userIds.size(); ++i) {
    // Readers of the rows dereference them without a test, so null ones are dropped here.
    std::erase(store->userLists[i], nullptr);
    cache._entries[store->userIds[i]] = {std::move(store->userLists[i]), store->modTimes[i]};
  }
  return cache;
}

void QueryFollowingLatestCache::Save() {
  // The flag is cleared before writing, so a failed save is not repeated until something changes
  // again.
  if (!std::exchange(_modified, false)) return;
  QueryFollowingLatestCacheStore store{Version, Tuner::Data.MaxFollowResultsPerUser};
  for (const auto& [userId, entry] : _entries) {
    store.userIds.push_back(userId);
    store.userLists.push_back(entry.list);
    store.modTimes.push_back(entry.modTime);
  }
  Log::Guarded([&] { SaveFile(store, GetPath(), QV::Storage::Flags::CompressedFast); });
}

Path QueryFollowingLatestCache::GetPath() {
  return host::CurrentFolders().cache / "followcache.dat";
}

const QV::SceneRows* QueryFollowingLatestCache::Lookup(const std::string& userId,
                                                       std::int64_t modTime) {
  const auto found = _entries.find(userId);
  // The pointer is good only until this user's entry is replaced or erased.
  if (found != _entries.end() && found->second.modTime == modTime) return &found->second.list;
  Remove(userId);
  return nullptr;
}

void QueryFollowingLatestCache::Insert(const std::string& userId, QV::SceneRows list,
                                       std::int64_t modTime) {
  _entries[userId] = {std::move(list), modTime};
  // One insert evicts one entry at most, and that may be the new one: with room for 2 and times
  // 100 and 300, an entry for time 50 goes at once.
  if (std::ssize(_entries) > Tuner::Data.MaxCachedFollows) {
    _entries.erase(std::ranges::min_element(_entries, {},
                                            [](const auto& user) { return user.second.modTime; }));
  }
  _modified = true;
}

void QueryFollowingLatestCache::Remove(const std::string& userId) {
  // Removing an unknown user must not reset a change noted earlier.
  _modified |= _entries.erase(userId) > 0;
}
