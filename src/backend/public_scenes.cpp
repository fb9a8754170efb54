/*
 * Reads scene rows and lets through only those that may be shown to everybody. Find reads one row
 * by its key, while BestRanked and NewestOf read an index through AddPublic, and both ways end in
 * IsPublic. That check asks Author and IsPhotoBanned, which keep each answer in a map, so one
 * object does not notice a ban made after it first looked.
 */
#include "backend/public_scenes.h"

#include <algorithm>

#include <fmt/format.h>

#include "cloud/records/row_texts.h"
#include "core/checksum.h"
#include "core/image_store.h"

namespace backend {
namespace {

using QV::VelvaneScene;

bool IsWellFormed(const VelvaneScene& scene) {
  const QV::AwsUtils::ThumbSizes sizes = QV::AwsUtils::SplitThumbString(scene.ThumbSize);
  return QV::Storage::IsMd5Hex(scene.SceneId) && QV::ImageStore::IsValidChecksum(scene.ImageId) &&
         sizes.sizeX > 0 && sizes.sizeY > 0 &&
         std::max({scene.Name.size(), scene.Tag1.size(), scene.Tag2.size()}) <= MaxNameBytes;
}

/// Of two with one rank, the newer is the better.
auto Standing(const VelvaneScene& scene) {
  // The two ids make the order total: the same scene read through two selectors lands side by
  // side, as unique needs. The tuple holds references, so the scene must outlive it.
  return std::tie(scene.Rank, scene.CreateTimeUTC, scene.UserId, scene.SceneId);
}

}  // namespace

Item SceneKey(std::string_view userId, std::string_view sceneId) {
  return {{"UserId", Text(userId)}, {"SceneId", Text(sceneId)}};
}

std::optional<VelvaneScene> PublicScenes::Find(std::string_view userId, std::string_view sceneId) {
  if (userId.empty() || !QV::Storage::IsMd5Hex(sceneId)) return std::nullopt;
  // A missing row becomes an empty record, which IsPublic has to turn down like a malformed one.
  const auto scene =
      RecordOf<VelvaneScene>(_database.Get(tables::Scenes, SceneKey(userId, sceneId)));
  return IsPublic(scene) ? std::optional(scene) : std::nullopt;
}

PublicScenes::Scenes PublicScenes::BestRanked(std::initializer_list<Selector> selectors,
                                              int limit) {
  Scenes scenes;
  for (const auto& [attribute, value] : selectors) {
    const std::string index = fmt::format("{}-Rank-index", attribute);
    // The limit holds for each selector and counts rows before the check, so two selectors with a
    // limit of 250 give at most 500 scenes.
    AddPublic({tables::Scenes, index, Text(value), true, limit}, scenes);
  }
  std::ranges::sort(scenes, std::greater(), Standing);
  const auto repeats = std::ranges::unique(scenes, {}, Standing);
  scenes.erase(repeats.begin(), repeats.end());
  return scenes;
}

PublicScenes::Scenes PublicScenes::NewestOf(const std::string& userId, int limit) {
  Scenes scenes;
  AddPublic({tables::Scenes, "UserId-ModTimeUTC-index", Text(userId), true, limit}, scenes);
  return scenes;
}

void PublicScenes::AddPublic(const Query& query, Scenes& scenes) {
  for (const Item& item : _database.Read(query).items) {
    auto scene = RecordOf<VelvaneScene>(item);
    if (IsPublic(scene)) scenes.push_back(std::move(scene));
  }
}

bool PublicScenes::IsPublic(const VelvaneScene& scene) {
  // The scene's own fields come first, so a row that fails on them costs no read of its author or
  // photo.
  return IsWellFormed(scene) && !scene.IsUnlisted() && !scene.IsBanned() &&
         !Author(scene.UserId).IsBanned() && !IsPhotoBanned(scene.ImageId);
}

// The reference stays valid while further authors are added, because a std::map does not move its
// elements.
const QV::VelvaneUser& PublicScenes::Author(const std::string& userId) {
  if (const auto known = _authors.find(userId); known != _authors.end()) return known->second;
  const Item key = {{"Id", Text(userId)}};
  auto account = RecordOf<QV::VelvaneUser>(_database.Get(tables::Accounts, key));
  if (!account.IsBanned()) account.Banned = TextOf(_database.Get(tables::Profiles, key), "Banned");
  // An overlong name is blanked, and the author still counts.
  if (account.Name.size() > MaxNameBytes) account.Name.clear();
  return _authors[userId] = std::move(account);
}

bool PublicScenes::IsPhotoBanned(const std::string& checksum) {
  if (const auto known = _photoBans.find(checksum); known != _photoBans.end()) return known->second;
  const Item key = {{"Checksum", Text(checksum)},
                    {"Reference", Text(QV::AwsConstants::ZemblorImageBanRefernce)}};
  // Any text in Banned is a ban; a photo without a row has none.
  return _photoBans[checksum] = !TextOf(_database.Get(tables::Photos, key), "Banned").empty();
}

}  // namespace backend
