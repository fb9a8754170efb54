/*
 * Answers whether a tile is new and whether its author is blocked, from four view logs and a set
 * of ids kept in the data folder. Initialize opens them, and has to run before the view methods,
 * which use the logs unchecked; IsNew and the block methods put up with lists that are not open.
 * IsNew picks the log and the time that suit the row.
 */
#include "gallery/viewed_lists.h"

#include <algorithm>
#include <set>

#include "app/controller/screen_user.h"
#include "cloud/session/velvane_aws.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

constexpr std::int64_t MillisecondsAnHour = 3'600'000;
constexpr const char* ViewFiles[] = {"sceneViews.vq", "catViews.vq", "mashupViews.vq",
                                     "userViews.vq"};

Path DataFile(std::string_view name) { return host::CurrentFolders().files / name; }

// The product is 64-bit: 600 hours make 2,160,000,000 ms, more than a 32-bit int holds.
std::int64_t Window(int hours) { return std::int64_t{hours} * MillisecondsAnHour; }

}  // namespace

void ViewedLists::Initialize() {
  const VelvaneTunables& tunables = Tuner::Data;
  _sceneViewQ.emplace(DataFile(ViewFiles[0]), Window(tunables.NewFlagSceneHours));
  _catViewQ.emplace(DataFile(ViewFiles[1]), Window(tunables.NewFlagCatHours));
  _mashupViewQ.emplace(DataFile(ViewFiles[2]), Window(tunables.NewFlagMashupHours));
  _userViewQ.emplace(DataFile(ViewFiles[3]), Window(tunables.NewFlagUserHours));
  _blockedUsers.emplace(DataFile("blockedUsers.ss"));
  UnblockSelf();
}

void ViewedLists::ResetViewed() {
  // Open logs are reset through their queues, because deleting only the files would leave the
  // views in memory.
  if (auto* lists = FindScreen<ViewedLists>(); lists && lists->_sceneViewQ) {
    for (auto* queue :
         {&lists->_sceneViewQ, &lists->_catViewQ, &lists->_mashupViewQ, &lists->_userViewQ}) {
      (*queue)->Reset();
    }
    return;
  }
  for (const char* name : ViewFiles) {
    std::error_code ignored;
    std::filesystem::remove(DataFile(name), ignored);
  }
}

bool ViewedLists::IsSceneViewed(const std::string& sceneId, std::int64_t modTime) const {
  return _sceneViewQ->IsViewed(sceneId, modTime);
}

bool ViewedLists::IsUserViewed(const std::string& userId, std::int64_t modTime) const {
  return _userViewQ->IsViewed(userId, modTime);
}

bool ViewedLists::IsCatViewed(const std::string& link, std::int64_t modTime) const {
  return _catViewQ->IsViewed(link, modTime);
}

bool ViewedLists::IsMashupViewed(const std::string& sceneId, std::int64_t modTime) const {
  return _mashupViewQ->IsViewed(sceneId, modTime);
}

bool ViewedLists::IsNew(const QV::SceneQueryItem& row, bool leaderboard) const {
  if (!_sceneViewQ) return false;
  const auto& me = Facet<ScreenUser>().GetUser();
  // The user's own scenes are never flagged as new.
  if (me && row.UserId == me->Id) return false;
  // Without a rotation time the scene's own modification time decides, even on a leaderboard.
  if (row.AddRotTimeUTC == 0) return !IsSceneViewed(row.SceneId, row.ModTimeUTC);
  if (leaderboard) return !IsUserViewed(row.UserId, row.AddRotTimeUTC);
  // A row with a tile link is looked up by that link, so viewing the scene alone does not clear
  // its flag.
  return row.TileLink.empty() ? !IsSceneViewed(row.SceneId, row.AddRotTimeUTC)
                              : !IsCatViewed(row.TileLink, row.AddRotTimeUTC);
}

bool ViewedLists::IsUserBlocked(const std::string& userId) const {
  return !userId.empty() && _blockedUsers && _blockedUsers->Contains(userId);
}

void ViewedLists::UnblockUser(const std::string& userId) {
  if (_blockedUsers && !userId.empty()) _blockedUsers->Remove(userId);
}

void ViewedLists::BlockUser(const std::string& userId) {
  const auto& me = Facet<ScreenUser>().GetUser();
  if (!_blockedUsers || (me && me->Id == userId)) return;
  _blockedUsers->Add(userId);
}

void ViewedLists::UnblockSelf() {
  if (const auto& me = Facet<ScreenUser>().GetUser()) UnblockUser(me->Id);
}

void ViewedLists::RemoveBlockedUsers(QV::SceneRows* items) const {
  if (!items) return;
  // A picture found for a search carries no author, only the address of its photo, which is
  // named by the photo's checksum. The scenes found beside it tell whose photo that is.
  std::set<std::string> blockedPhotos;
  // The photos are gathered before anything is erased, since the rows that name them are among
  // those that go.
  for (const QV::SceneRow& row : *items) {
    if (row && !row->ImageId.empty() && IsUserBlocked(row->UserId))
      blockedPhotos.insert("/" + row->ImageId + ".jpg");
  }
  std::erase_if(*items, [&](const QV::SceneRow& row) {
    if (!row || IsUserBlocked(row->UserId)) return true;
    // The leading slash makes the whole file name count: "/ab.jpg" matches an address ending in
    // "x/ab.jpg" but not one ending in "x/cab.jpg".
    return !row->ImageURL.empty() && std::ranges::any_of(blockedPhotos, [&](const auto& name) {
      return row->ImageURL.ends_with(name);
    });
  });
}

void ViewedLists::RemoveBlockedUsers(std::vector<QV::UserQueryItem>* items) const {
  if (!items) return;
  std::erase_if(*items, [this](const QV::UserQueryItem& row) { return IsUserBlocked(row.Id); });
}
