// The scenes that everybody may be shown. Their authors wrote the rows, so each is checked.
#pragma once

#include <map>

#include "backend/store/database.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"

namespace backend {

/// Longer names and tags are not the app's, and are passed on to nobody.
inline constexpr std::size_t MaxNameBytes = 128;

Item SceneKey(std::string_view userId, std::string_view sceneId);

/// All empty and 0 for no item.
template <class Record>
Record RecordOf(const Item& item) {
  Record record;
  QV::CopyAttributesToObject(item, record);
  return record;
}

/// A scene is public when it is well formed and listed, and neither it nor its author nor its
/// photo is banned. Remembers what it has read of authors and photos: make one for each task.
class PublicScenes {
 public:
  using Scenes = std::vector<QV::VelvaneScene>;

  explicit PublicScenes(Database& database) : _database(database) {}

  std::optional<QV::VelvaneScene> Find(std::string_view userId, std::string_view sceneId);

  // Those among an index's first `limit` rows.

  /// The best first, of the scenes with one of these values. Each scene comes once.
  using Selector = std::pair<std::string_view, std::string_view>;  ///< Such as {"Tag1", "cats"}.
  Scenes BestRanked(std::initializer_list<Selector> selectors, int limit);
  Scenes NewestOf(const std::string& userId, int limit);

  /// The account is banned here also when only its profile is.
  const QV::VelvaneUser& Author(const std::string& userId);

 private:
  void AddPublic(const Query& query, Scenes& scenes);
  bool IsPublic(const QV::VelvaneScene& scene);
  bool IsPhotoBanned(const std::string& checksum);

  Database& _database;
  std::map<std::string, QV::VelvaneUser> _authors;
  std::map<std::string, bool> _photoBans;
};

}  // namespace backend
