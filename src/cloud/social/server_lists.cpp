/*
 * Loads one file of prepared scene lists, keeps it in memory for a limited time and gives out
 * single lists by label. GetServerSceneList answers from memory or downloads first, and both ways
 * end in HandOut, which brings the shared list up to date. Trending and the leaderboard then
 * shorten that same list in place, so their cuts last until LoadServerSceneLists replaces it.
 * Blocked search words are a separate set, built from the tunables.
 */
#include "cloud/social/server_lists.h"

#include "cloud/session/aws_constants.h"
#include "cloud/session/aws_settings.h"
#include "cloud/session/files.h"
#include "cloud/session/session.h"
#include "cloud/social/ordering.h"
#include "cloud/social/scene_queries.h"
#include "core/long_time.h"
#include "core/report.h"
#include "core/search_tag.h"
#include "core/storage.h"
#include "core/stored_file.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "tuning/record/tunables.h"

namespace {

std::string AsTag(std::string_view word) {
  return *QV::AwsUtils::PrepTag(std::string(word), false);
}

}  // namespace

void CloudServerLists::GetServerSceneList(const std::string& label,
                                          ListCallback<QV::SceneList> fnGotScenes) {
  const int ttlMinutes = Tuner::Data.SceneListsTTL;
  // While the kept lists are fresh, the callback runs before this call returns; otherwise it waits
  // for the download.
  if (_serverSceneLists && QV::LongTime::MinutesSince(_serverSceneListTime) <= ttlMinutes) {
    return fnGotScenes(HandOut(label));
  }
  Facet<CloudFiles>().DownloadCachedFileCloudFront(
      QV::AwsConstants::VelvaneLoginCFDomain(),
      {QV::AwsConstants::VelvaneLoginBucket, Tuner::Data.SceneLists, GetServerSceneListLocalPath()},
      _forceS3NextSceneList, {.ttlMinutes = ttlMinutes}, [=, this](auto&&...) {
        LoadServerSceneLists();  // After a failure, an older file is better than none.
        fnGotScenes(HandOut(label));
      });
}

void CloudServerLists::LoadServerSceneLists() {
  // The time runs from the load, not from the age of the file, so an older file used after a
  // failed download is kept as long as a new one.
  _serverSceneListTime = QV::LongTime::GetNow();
  _processedTrendingList = false;
  _forceS3NextSceneList = false;
  _serverSceneLists.reset();
  Log::Guarded([this] {
    _serverSceneLists = QV::Storage::LoadFile<QV::ServerSceneLists>(GetServerSceneListLocalPath());
  });
  // A file that can't be loaded is deleted, so that the next attempt doesn't meet it again.
  if (!_serverSceneLists) ClearServerSceneListCache();
}

QV::SceneList CloudServerLists::HandOut(const std::string& label) {
  if (!_serverSceneLists) return nullptr;
  const auto found = _serverSceneLists->find(label);
  if (found == _serverSceneLists->end()) {
    QV::Report::Error(fmt::format("Could not find label {} in server scene lists", label),
                      "NoLabelServerSceneList");
    return nullptr;
  }
  QV::SceneList list = found->second;
  if (!list) {
    QV::Report::Error(
        fmt::format("Server scene list {} was null. List may not be checked in?", label),
        "NullServerSceneList");
    return nullptr;
  }
  // Nulls go first, since the steps below dereference the rows. These steps run at each handing
  // out, which brings in the bans and likes noted since the last one.
  std::erase(*list, nullptr);
  Facet<CloudSceneQueries>().SetSharedAndServerNewest(*list);
  Facet<CloudSceneQueries>().RemoveJustBannedScenes(*list);
  Facet<CloudSceneQueries>().ShowOwnLikes(*list);
  return list;
}

void CloudServerLists::GetFeaturedScenes(ListCallback<QV::SceneList> fnGotScenes) {
  GetServerSceneList(Tuner::Data.FeaturedList, std::move(fnGotScenes));
}

// Trending

void CloudServerLists::GetTrendingScenes(ListCallback<QV::SceneList> fnGotScenes) {
  GetServerSceneList(Tuner::Data.TrendingList, [=, this](const QV::SceneList& list) {
    if (list && !std::exchange(_processedTrendingList, true)) MixTrending(*list);
    fnGotScenes(list);
  });
}

void CloudServerLists::MixTrending(QV::SceneRows& list) {
  // At least 1, because a random place below `shown` is drawn further down.
  const int shown = std::max(Tuner::Data.ShowTopTrendingCount, 1);
  if (std::ssize(list) <= shown) return;

  CloudOrdering& ordering = Facet<CloudOrdering>();
  ordering.SortByRank(list, true);
  QV::SceneRows established, fresh;
  for (const QV::SceneRow& row : list) {
    (row->LifeViews >= Tuner::Data.EstablishedViews ? established : fresh).push_back(row);
  }
  if (!Tuner::Data.UseThompsonRank) {
    ordering.RandomizeItemsWithSameRankings(established);
    ordering.RandomizeItemsWithSameRankings(fresh);
  }
  list = ordering.Blend(established, fresh, QV::AwsConstants::NewBlend);

  // A scene of the user's past the cut trades places with a random row above it. With 3 shown and
  // the user's scene at index 4, a draw of 1 moves it to index 1, and the row from there is cut
  // off. `subspan` needs the blend to hold at least `shown` rows.
  for (QV::SceneRow& row : std::span(list).subspan(shown)) {
    if (row->UserId == MyId()) std::swap(row, list[Facet<CloudSession>().RandomBelow(shown)]);
  }
  list.resize(shown);
}

// The leaderboard

void CloudServerLists::GetLeaderboardScenes(ListCallback<QV::SceneList> fnGotScenes) {
  GetServerSceneList(Tuner::Data.LeadersList, [=, this](const QV::SceneList& list) {
    if (list) CutLeaderboard(*list);
    fnGotScenes(list);
  });
}

void CloudServerLists::CutLeaderboard(QV::SceneRows& list) const {
  constexpr int CutPoints[] = {10, 20, 50, 100, 200};
  const int shown = std::max(Tuner::Data.ShowTopVozuruveCount, 0);
  if (std::ssize(list) <= shown) return;

  const auto mine = std::ranges::find(list, MyId(), &QV::SceneQueryItem::UserId);
  const std::ptrdiff_t myPlace = mine == list.end() ? -1 : mine - list.begin();
  if (myPlace < shown) return list.resize(shown);
  // Takes the first cut point above the index of the user's first entry, which so stays in. Index
  // 57 cuts a list of 150 to 100, and so does index 50, as a cut at 50 would end with index 49.
  // From index 200 on, or when the list is no longer than the cut point, it stays whole.
  const int* cut = std::ranges::upper_bound(CutPoints, myPlace);
  if (cut != std::end(CutPoints) && *cut < std::ssize(list)) list.resize(*cut);
}

// The file

Path CloudServerLists::GetServerSceneListLocalPath() {
  return GetFilePath(QV::Storage::Folder::Login, Tuner::Data.SceneLists);
}

void CloudServerLists::ClearServerSceneListCache() {
  _serverSceneLists.reset();
  Log::Guarded([] { QV::Storage::Delete(GetServerSceneListLocalPath()); });
}

void CloudServerLists::InsureLatestSceneLists() {
  ClearServerSceneListCache();
  _forceS3NextSceneList = true;
}

// Blocked searches

void CloudServerLists::InitSearchBlacklist() {
  _searchBlacklist.clear();
  for (const std::string_view word : Split(Tuner::Data.SearchBlacklist, ',')) {
    _searchBlacklist.insert(AsTag(word));
  }
  _searchBlacklist.erase("");  // It would block every term in another script.
}

// The term becomes a tag in the same way as the blocked words did, and has to equal one of them as
// a whole.
bool CloudServerLists::InSearchBlacklist(const std::string& term) const {
  return _searchBlacklist.contains(AsTag(term));
}
