// What the user has seen, for the "new" flags, and whom the user has blocked.
#pragma once

#include <optional>

#include "app/controller/screen_facet.h"
#include "cloud/records/scene_query_item.h"
#include "cloud/session/user_query_item.h"
#include "core/persistent_string_set.h"
#include "gallery/view_queue.h"

/// Four logs of views, each forgetting what is older than its tunable window, and the set of
/// blocked users, whose scenes and names stay out of the feeds. All are files in the data folder.
class ViewedLists : public virtual ScreenFacet {
 public:
  /// Forgets every view: of the open lists, or else of their files.
  static void ResetViewed();

  void SceneViewed(const std::string& sceneId) { _sceneViewQ->Viewed(sceneId); }
  void CatViewed(const std::string& link) { _catViewQ->Viewed(link); }
  void UserViewed(const std::string& userId) { _userViewQ->Viewed(userId); }
  void MashupViewed(const std::string& sceneId) { _mashupViewQ->Viewed(sceneId); }
  bool IsSceneViewed(const std::string& sceneId, std::int64_t modTime) const;
  bool IsUserViewed(const std::string& userId, std::int64_t modTime) const;
  bool IsCatViewed(const std::string& link, std::int64_t modTime) const;
  bool IsMashupViewed(const std::string& sceneId, std::int64_t modTime) const;
  /// Whether a tile of a main feed shows "new".
  bool IsNew(const QV::SceneQueryItem& row, bool leaderboard) const;

  bool IsUserBlocked(const std::string& userId) const;
  void UnblockUser(const std::string& userId);
  /// Unless it is the user's own id, which a switch of accounts may have left there.
  void BlockUser(const std::string& userId);
  void UnblockSelf();
  /// Also the pictures of a search whose photo is that of a blocked user's scene among the rows.
  void RemoveBlockedUsers(QV::SceneRows* items) const;
  void RemoveBlockedUsers(std::vector<QV::UserQueryItem>* items) const;

 protected:
  void Initialize();

 private:
  std::optional<QV::ViewQueue> _sceneViewQ, _catViewQ, _mashupViewQ, _userViewQ;
  std::optional<QV::PersistentStringSet> _blockedUsers;
};
