#pragma once

#include "cloud/social/social_facet.h"
#include "platform/base/types.h"

/// The lists that the backend prepares for everybody. They come in one file, which is kept for
/// SceneListsTTL minutes. Callers get the kept lists themselves, so what they take out stays out
/// until the next load; they get null when there is no file or no such list.
class CloudServerLists : public virtual SocialFacet {
 public:
  void GetServerSceneList(const std::string& label, ListCallback<QV::SceneList> fnGotScenes);
  void GetFeaturedScenes(ListCallback<QV::SceneList> fnGotScenes);
  /// A long list is ranked anew and cut, once a load. New scenes and the user's own get their
  /// places.
  void GetTrendingScenes(ListCallback<QV::SceneList> fnGotScenes);
  /// A long list is cut, but never above the user's own entry.
  void GetLeaderboardScenes(ListCallback<QV::SceneList> fnGotScenes);

  static Path GetServerSceneListLocalPath();
  void ClearServerSceneListCache();
  /// The next lists come from storage itself, past every cache.
  void InsureLatestSceneLists();

  /// From the tunables, whenever a login has applied them.
  void InitSearchBlacklist();
  /// Whether a search for this is to find nothing.
  bool InSearchBlacklist(const std::string& term) const;

 private:
  void LoadServerSceneLists();
  QV::SceneList HandOut(const std::string& label);
  void MixTrending(QV::SceneRows& list);
  void CutLeaderboard(QV::SceneRows& list) const;

  std::optional<QV::ServerSceneLists> _serverSceneLists;
  std::int64_t _serverSceneListTime = 0;
  bool _forceS3NextSceneList = false;
  bool _processedTrendingList = false;
  QV::StringSet _searchBlacklist;
};
