/*
 * Reads published scenes from the database a page at a time and filters each page before the
 * caller gets it. The public queries choose an index, a key and a refining step, and QueryScenes
 * runs them: it makes rows of the items, refines them, drops other users' banned scenes and passes
 * on the key of the next page. Two notes in memory, hidden scene ids and the user's own likes,
 * correct lists that were made before them.
 */
#include "cloud/social/scene_queries.h"

#include "cloud/records/rank.h"
#include "cloud/records/row_texts.h"
#include "cloud/session/requests.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"
#include "cloud/social/scene_downloads.h"
#include "tuning/record/tunables.h"

using QV::SceneQueryItem;
using QV::SceneRows;

void CloudSceneQueries::QueryUserScenes(const std::string& userId, int maxResultsPerCall,
                                        const cloud::Item& lastEvaluated, QueryScenesCallback fn) {
  QueryScenes(
      {.keyAttribute = "UserId",
       .value = userId,
       .limit = maxResultsPerCall,
       .lastEvaluated = lastEvaluated},
      "QueryUserScenes", [this](SceneRows& rows, bool) { SetSharedAndServerNewest(rows); },
      std::move(fn));
}

void CloudSceneQueries::QueryAllUserScenes(const std::string& userId,
                                           const cloud::Item& lastEvaluated, QV::SceneList scenes,
                                           ListCallback<QV::SceneList> fnQueriedAllScenes) {
  // The result code can be dropped: a failed page comes as a null list, and CollectPages then
  // gives null for the whole collection.
  const auto query = [=, this](int limit, const cloud::Item& start, auto onPage) {
    QueryUserScenes(userId, limit, start,
                    [=](auto, QV::SceneList page, const cloud::Item& next) { onPage(page, next); });
  };
  CollectPages(query, lastEvaluated, std::move(scenes), std::move(fnQueriedAllScenes));
}

void CloudSceneQueries::QueryNewestScenes(const std::string& userId, int maxResultsPerCall,
                                          bool setSharedAndServerNewest,
                                          const cloud::Item& lastEvaluated,
                                          QueryScenesCallback fn) {
  // Copies `lastEvaluated`, because the caller's object may be gone when the page arrives.
  const auto refine = [=, this](SceneRows& rows, bool isLastPage) {
    // The total of views may come only from a complete list, since a partial sum would overwrite
    // the real one. With a limit of 50, a first page of 30 rows without a next key counts; a full
    // page of 50 does not, nor does one that continues an earlier page.
    const bool holdsAll =
        lastEvaluated.empty() && isLastPage && std::ssize(rows) < maxResultsPerCall;
    if (userId == MyId() && holdsAll) UpdateMyTotalViews(rows);
    if (setSharedAndServerNewest) SetSharedAndServerNewest(rows);
    RemoveJustBannedScenes(rows);
  };
  QueryScenes({.index = QV::AwsConstants::VelvaneSceneModTimeIndex,
               .keyAttribute = "UserId",
               .value = userId,
               .descending = true,
               .limit = maxResultsPerCall,
               .lastEvaluated = lastEvaluated},
              "QueryNewestScenes", refine, std::move(fn));
}

void CloudSceneQueries::QueryScenesByImage(const std::string& imageId, int maxResultsPerCall,
                                           const cloud::Item& lastEvaluated,
                                           QueryScenesCallback fn) {
  const auto refine = [this](SceneRows& rows, bool) {
    SceneQueryItem::RemoveUnlistedExcept(rows, MyId());
    RemoveJustBannedScenes(rows);
  };
  QueryScenes({.index = QV::AwsConstants::VelvaneSceneImageRankIndex,
               .keyAttribute = "ImageId",
               .value = imageId,
               .descending = true,
               .limit = maxResultsPerCall,
               .lastEvaluated = lastEvaluated},
              "QueryScenesByImageScenes", refine, std::move(fn));
}

void CloudSceneQueries::QuerySceneRank(std::string_view indexName,
                                       std::string_view partitionKeyLabel,
                                       const std::string& partitionKeyValue, int maxResultsPerCall,
                                       const cloud::Item& lastEvaluated, QueryScenesCallback fn) {
  const auto refine = [this](SceneRows& rows, bool) {
    SetSharedAndServerNewest(rows);
    RemoveJustBannedScenes(rows);
    SceneQueryItem::RemoveUnlisted(rows);
  };
  QueryScenes({.index = indexName,
               .keyAttribute = partitionKeyLabel,
               .value = partitionKeyValue,
               .descending = true,
               .limit = maxResultsPerCall,
               .lastEvaluated = lastEvaluated},
              "QuerySceneRank", refine, std::move(fn));
}

// The limit counts the items read, not the rows left after filtering. A page can therefore arrive
// short or even empty while its key still leads to a next one; after a success, only an empty key
// means the end.
void CloudSceneQueries::QueryScenes(QV::PartitionQuery query, const char* operation, Refine refine,
                                    QueryScenesCallback fn) {
  query.table = QV::AwsConstants::VelvaneScenesTable;
  const char* doing = query.index.empty() ? "on user scene query" : "on scene query";
  QueryPage(query, operation, doing, [=, this](const cloud::QueryResponse* page) {
    if (!page) return fn(QueryScenesResults::Error, nullptr, {});
    const auto rows = std::make_shared<SceneRows>(SceneQueryItem::GetSceneQueryResults(*page));
    refine(*rows, page->lastEvaluatedKey.empty());
    SceneQueryItem::RemoveBannedExcept(*rows, MyId());
    fn(QueryScenesResults::Success, rows, page->lastEvaluatedKey);
  });
}

void CloudSceneQueries::UpdateMyTotalViews(const SceneRows& allMyScenes) {
  std::int64_t total = 0;
  // StepCounter holds the sum between 0 and the type's maximum instead of letting it overflow: a
  // row with -5 views after a total of 3 gives 0, not -2.
  for (const QV::SceneRow& scene : allMyScenes) QV::StepCounter(total, scene->LifeViews);
  const std::string category = QV::AwsUtils::GetUserRankCat(total, Tuner::Data);
  const Account me = MyAccount();
  if (total == me->TotalViews && category == me->RankCat) return;
  QV::WrittenUpdate update{{QV::VelvaneUser::Table, MyId()},
                           "SET #TV = :tvv",
                           {{"#TV", "TotalViews"}, {"#RKC", "RankCat"}},
                           {{":tvv", QV::Number(total)}}};
  // DynamoDB rejects an update with a value that its expression doesn't use. So `:rkcv` is added
  // only together with the text that names it, while `#RKC` occurs in both forms.
  if (category.empty()) {
    update.expression += " REMOVE #RKC";
  } else {
    update.expression += ", #RKC = :rkcv";
    update.values.emplace(":rkcv", cloud::AttributeValue::Text(category));
  }
  Send(update);
}

void CloudSceneQueries::SetSharedAndServerNewest(const SceneRows& items) const {
  const CloudSceneDownloads& downloads = Facet<CloudSceneDownloads>();
  for (const QV::SceneRow& row : items) {
    // Another user's row counts as newer without a look at the device. For the user's own, the
    // local copy is checked against the row's ModTimeUTC.
    row->Shared = true;
    row->ServerNewest =
        row->UserId != MyId() || !downloads.CanPreloadScene(MyId(), row->SceneId, row->ModTimeUTC);
  }
}

void CloudSceneQueries::RemoveJustBannedScenes(SceneRows& items) const {
  std::erase_if(items, [this](const QV::SceneRow& row) {
    return row->UserId != MyId() && _justBannedScenes.contains(row->SceneId);
  });
}

// The returned step puts back the note from before this call, or erases it if there was none. It
// holds `this`, so it must not outlive the object, and several steps for one scene have to run
// newest first.
CloudFacet::Action CloudSceneQueries::NoteOwnLike(const QV::VelvaneScene& scene, bool liked) {
  const std::string key = QV::AwsUtils::JoinPair(scene.UserId, scene.SceneId);
  std::optional<OwnLike> before;
  if (const auto found = _ownLikes.find(key); found != _ownLikes.end()) before = found->second;
  _ownLikes[key] = {liked, scene.Likes};
  return [this, key, before] {
    if (before) {
      _ownLikes[key] = *before;
    } else {
      _ownLikes.erase(key);
    }
  };
}

void CloudSceneQueries::ShowOwnLikes(const SceneRows& items) const {
  if (_ownLikes.empty()) return;
  for (const QV::SceneRow& row : items) {
    if (row->SceneId.empty()) continue;
    const auto found = _ownLikes.find(QV::AwsUtils::JoinPair(row->UserId, row->SceneId));
    if (found == _ownLikes.end()) continue;
    const OwnLike& own = found->second;
    // The note is a bound, not a replacement, so that newer counts survive. After a like that left
    // 8, a row with 7 shows 8 and one with 10 stays; after an unlike that left 7, a row with 8
    // shows 7 and one with 5 stays.
    row->Likes = own.liked ? std::max(row->Likes, own.likes) : std::min(row->Likes, own.likes);
  }
}

// Lists already handed out keep the scene until they next go through RemoveJustBannedScenes.
// There, an empty id in the set would match every row without a scene id that isn't the user's
// own.
void CloudSceneQueries::HideScene(const std::string& sceneId) {
  // Users and links are rows too, with an empty scene id.
  if (!sceneId.empty()) _justBannedScenes.insert(sceneId);
}
