/*
 * Builds the signed-in user's gallery by laying the scene files on the device over the rows
 * published in the cloud, matched by scene id. QueryAllMyScenes takes the cloud rows from memory
 * or asks for them, and in both cases ends in MergeWithFiles, which lists the folder anew. Rows
 * made from files are kept between merges and updated in place, so an earlier list can share row
 * objects with a later one. InvalidateMyScenes drops both sets of rows, and the next query then
 * goes to the cloud.
 */
#include "cloud/social/my_scenes.h"

#include "cloud/session/users.h"
#include "cloud/social/counters.h"
#include "cloud/social/ordering.h"
#include "cloud/social/scene_files.h"
#include "cloud/social/scene_queries.h"
#include "core/long_time.h"
#include "core/storage.h"
#include "scene/model/head_scene.h"
#include "tuning/record/tunables.h"

namespace {

using QV::SceneQueryItem;

/// `published` is null for a private scene.
void ShowPublicState(SceneQueryItem& local, const QV::SceneRow& published) {
  // A default item stands in for a private scene, so a kept local row loses the counts it showed
  // while it was published.
  const SceneQueryItem& source = published ? *published : SceneQueryItem();
  local.Shared = published != nullptr;
  local.ServerNewest = local.ModTimeUTC < source.ModTimeUTC;
  local.Likes = source.Likes;
  local.LifeDownloads = source.LifeDownloads;
  local.LifeViews = source.LifeViews;
  local.RecentViews = source.RecentViews;
  local.Rank = source.Rank;
}

}  // namespace

void CloudMyScenes::QueryAllMyScenes(ListCallback<QV::SceneList> fnQueriedAllMyScenes) {
  const int ttlMinutes = Tuner::Data.QueryMyScenesTTL;
  Facet<CloudUsers>().RefreshVelvaneUser(ttlMinutes);
  if (_mySharedScenes && QV::LongTime::MinutesSince(_lastQueryMyScenes) < ttlMinutes) {
    return fnQueriedAllMyScenes(MergeWithFiles());
  }

  // The wait starts with the request. Until the answer comes, a list from an earlier query is
  // still served above.
  _lastQueryMyScenes = QV::LongTime::GetNow();
  Facet<CloudSceneQueries>().QueryNewestScenes(
      MyId(), Tuner::Data.MaxSharedScenes2, false, {},
      [=, this](auto, const QV::SceneList& published, const cloud::Item& next) {
        _mySharedScenes = published;
        // With a further page waiting, the size would be only part of the total.
        if (published && next.empty()) {
          Facet<CloudCounters>().SyncVxUserCounter("Scenes", static_cast<int>(published->size()));
        }
        fnQueriedAllMyScenes(MergeWithFiles());
      });
}

QV::SceneList CloudMyScenes::MergeWithFiles() {
  RowsById shown;
  for (const QV::SceneRow& row : _mySharedScenes ? *_mySharedScenes : QV::SceneRows()) {
    row->Shared = row->ServerNewest = true;
    shown[row->SceneId] = row;
  }
  for (const Path file : GetFileNameList(QV::Storage::Folder::Scenes, "*.wsc")) {
    const QV::SceneRow local = LocalRow(file.stem());
    if (!local) continue;
    // A file without a cloud row gets a null entry here, which ShowPublicState reads as private.
    QV::SceneRow& row = shown[local->SceneId];
    ShowPublicState(*local, row);
    if (!local->ServerNewest) row = local;
  }

  auto rows = std::make_shared<QV::SceneRows>();
  for (const auto& [sceneId, row] : shown) rows->push_back(row);
  CloudOrdering::SortNewestFirst(*rows);
  return rows;
}

QV::SceneRow CloudMyScenes::LocalRow(const std::string& sceneId) {
  if (!CloudSceneFiles::IsSceneId(sceneId)) return nullptr;
  const Path path = CloudSceneFiles::GetMyLocalScenePath(sceneId);
  const std::int64_t writeTime = QV::Storage::GetLastWriteTime(path).value_or(0);

  QV::SceneRow& row = _myLocalScenes[sceneId];
  if (!row || row->ModTimeUTC != writeTime) {
    const std::optional<ThumbDims> thumbs = HeadScene::LoadThumbDims(path);
    if (!thumbs) return nullptr;
    row = std::make_shared<SceneQueryItem>(
        SceneQueryItem{.UserId = MyId(),
                       .SceneId = sceneId,
                       .ThumbX = thumbs->thumbX,
                       .ThumbY = thumbs->thumbY,
                       .AnimThumbFormat = thumbs->animThumbFormat.value_or(""),
                       .AnimThumbX = thumbs->animThumbX,
                       .AnimThumbY = thumbs->animThumbY,
                       .AnimThumbDt = thumbs->animThumbDt,
                       .ModTimeUTC = writeTime});
  }
  // Set on each call, because a change of the user's name leaves the file's time as it was.
  row->Name = Facet<CloudUsers>().GetName();
  return row;
}

void CloudMyScenes::InvalidateMyScenes() {
  _lastQueryMyScenes = 0;
  _mySharedScenes.reset();
  _myLocalScenes.clear();
}

// Only the cloud row goes. A file of the same scene still shows, now as private.
void CloudMyScenes::ForgetSharedScene(std::string_view sceneId) {
  if (!_mySharedScenes) return;
  std::erase_if(*_mySharedScenes, [&](const QV::SceneRow& row) { return row->SceneId == sceneId; });
}
