/*
 * Writes and deletes likes, keeps the counts that depend on them, and lists them by scene or by
 * user. A like or unlike changes the counts in memory first and holds an undo for when the like's
 * row does not change. Once that row has changed, the stored counters follow: the user's own by
 * exactly one, the scene's and its author's by a statistical step that may be zero. The counts in
 * memory therefore already include the change when the stored ones are worked out.
 */
#include "cloud/social/likes.h"

#include "cloud/records/rank.h"
#include "cloud/records/row_texts.h"
#include "cloud/session/auth_credentials.h"
#include "cloud/session/database.h"
#include "cloud/session/events.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/users.h"
#include "cloud/social/counters.h"
#include "cloud/social/notices.h"
#include "cloud/social/scene_queries.h"
#include "cloud/social/user_columns.h"
#include "core/hooks.h"
#include "core/report.h"
#include "platform/base/log.h"
#include "tuning/record/tunables.h"

namespace {

using QV::Number;
using QV::StepCounter;
using QV::VelvaneLikes;
using QV::VelvaneScene;
using QV::VelvaneUser;
using Only = CloudDatabase::Only;

// Carries copies of both sides, so that QuerySceneLikes can show likers and QueryUserLiked can
// show scenes from this table alone. The copies hold the values of the moment of the like.
VelvaneLikes LikeRow(const VelvaneUser& liker, std::string likerName, const VelvaneScene& scene) {
  return {.UserId = liker.Id,
          .LikedUS = CloudLikes::GetLikedString(scene.UserId, scene.SceneId),
          .UserName = std::move(likerName),
          .UserLikes = liker.Likes,
          .AvatarThumb = liker.AvatarThumb,
          .AuthorName = scene.Name,
          .ModTime = scene.ModTimeUTC,
          .LikeTime = QV::VelvaneAuthCredentials::GetServerTime(),
          .ThumbSize = scene.ThumbSize,
          .Flags = scene.Flags};
}

/// The rank that the scene has with `likes` + `step`.
int RankWith(VelvaneScene scene, int likes, int step) {
  // `scene` is a copy, so the trial count does not reach the caller's record.
  scene.Likes = likes;
  StepCounter(scene.Likes, step);
  return QV::AwsUtils::ComputeRank(scene, Tuner::Data);
}

/// Adds `step` to a user's counter, or takes it away.
QV::WrittenUpdate StepUserLikes(const std::string& userId, std::string_view counter, int step) {
  // The amount is sent as a positive number: a step of -3 becomes "SET #L = #L - :decr" with :decr
  // = 3. DynamoDB fails this SET if the row or counter is missing, so it cannot create a row that
  // holds nothing but a count.
  const bool up = step > 0;
  return {{VelvaneUser::Table, userId},
          up ? "SET #L = #L + :incr" : "SET #L = #L - :decr",
          {{"#L", std::string(counter)}},
          {{up ? ":incr" : ":decr", Number(up ? step : -step)}}};
}

/// The scene's likes, and its rank with them.
QV::WrittenUpdate StepSceneLikes(const VelvaneScene& scene, int step, int rank) {
  // The likes move relative to the stored value, so concurrent likes add up. The rank is worked
  // out beforehand and replaces the stored one.
  const bool up = step > 0;
  return {{VelvaneScene::Table, scene.UserId, scene.SceneId},
          up ? "SET #L = #L + :incr, #RK = :rkv" : "SET #L = #L - :decr, #RK = :rkv",
          {{"#L", "Likes"}, {"#RK", "Rank"}},
          {{up ? ":incr" : ":decr", Number(up ? step : -step)}, {":rkv", Number(rank)}}};
}

}  // namespace

// Writing, finding, deleting and listing likes all build the key here; with another format, the
// likes already stored would no longer be found.
std::string CloudLikes::GetLikedString(std::string_view userId, std::string_view sceneId) {
  return QV::AwsUtils::JoinPair(userId, sceneId);
}

void CloudLikes::IsLiked(const std::string& userId, const std::string& sceneId,
                         IsLikedCallback fnIsLiked) {
  QV::Report::Assert(userId != MyId());
  const std::string key = GetLikedString(userId, sceneId);
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneLikes>(MyId(), key, [=, this](auto result, auto like) {
    // A missing row is a plain No; Error is kept for a load that failed.
    if (result == CloudDatabase::DDBLoadAsyncResults::Error) {
      Log::Error("Failed to check like {} {}", MyId(), key);
      return fnIsLiked(IsLikedResults::Error);
    }
    Log::Info("Like {} {} {} exist.", MyId(), key, like ? "does" : "does not");
    fnIsLiked(like ? IsLikedResults::Yes : IsLikedResults::No);
  });
}

// Liking

void CloudLikes::AddLike(const QV::SceneRecord& drScene, Account drRcvUser,
                         std::function<void()> gone) {
  if (drScene->UserId == MyId()) {
    return QV::Report::Error("Tried to like own scene", "TriedLikeOwnScene");
  }
  Facet<CloudEvents>().EventAddLike(QV::Hooks::Current().galleryState(), drScene->UserId,
                                    drScene->SceneId);
  // With a blank account the steps below need no null check. It has no endpoints, so nobody is
  // notified.
  if (!drRcvUser) drRcvUser = std::make_shared<VelvaneUser>();
  const Action undo = StepCountsInMemory(drScene, drRcvUser, 1);

  const VelvaneLikes like = LikeRow(*MyAccount(), Facet<CloudUsers>().GetName(), *drScene);
  // IfAbsent lets a second like of the same scene fail, so it is undone in memory and never
  // reaches the stored counters.
  Facet<CloudDatabase>().DDBPutAsync(like, Only::IfAbsent, [=, this](auto result) {
    if (result != CloudDatabase::DDBPutAsyncResults::Success) {
      Log::Info("AddLike failed for {} {} (already exists?)", like.UserId, like.LikedUS);
      return undo();
    }
    Log::Info("AddLike succeeded for {} {}", like.UserId, like.LikedUS);
    // The likes of a scene go with it when it is deleted, and one that came after would outlive
    // it. Without an answer about the scene the like stands.
    using Loaded = CloudDatabase::DDBLoadAsyncResults;
    Facet<CloudDatabase>().DDBLoadAsync<VelvaneScene>(
        drScene->UserId, drScene->SceneId,
        [=, this](Loaded found, const std::shared_ptr<VelvaneScene>&) {
          // No stored counter has moved yet, as CountLike runs only after this check. Removing the
          // row and undoing the counts in memory is therefore enough.
          if (found == Loaded::NotFound) {
            Log::Info("The liked scene {} is gone; the like is taken back", like.LikedUS);
            Facet<CloudDatabase>().DDBDeleteAsync<VelvaneLikes>(like.UserId, like.LikedUS,
                                                                Only::IfPresent, [](bool) {});
            undo();
            if (gone) gone();
            return;
          }
          CountLike(drScene, drRcvUser);
          SendOrLog(StepUserLikes(like.UserId, "Liked", 1), "Error incrementing self liked");
        });
  });
}

void CloudLikes::CountLike(const QV::SceneRecord& scene, const Account& author) {
  const int step =
      Facet<CloudCounters>().StatisticalIncrement(scene->Likes, Tuner::Data.MinLikeAccuracy);
  // With a step of 0 neither row is written and the author is not told of this like.
  if (step == 0) return;
  const bool canBeTold = !author->SnsEndpoints.empty();

  const auto tellOfLike = [=, this] {
    // The count in memory includes this like: with a limit of 5 the fifth like is still told, the
    // sixth is not.
    if (!canBeTold || scene->Likes > Tuner::Data.LikeNotifications) return;
    Log::Info("Sending author like notification");
    Facet<CloudNotices>().LikeNotifySns(scene->UserId, scene->SceneId);
  };
  // `scene->Likes` already holds this like, hence `step - 1`. From 9 likes, memory says 10; a step
  // of 10 gives 10 + 9 = 19, which is 9 + 10.
  SendOrLog(StepSceneLikes(*scene, step, RankWith(*scene, scene->Likes, step - 1)),
            "Error incrementing scene likes", tellOfLike);

  // The author's total without this like, taken now because other likes may move the count before
  // the write answers. If memory says 100 and the step is 10, the range asked about is 99 to 109.
  // It is 64 bits wide so that the sum cannot overflow.
  const auto tellOfTotal = [=, this, before = std::int64_t{author->Likes} - 1] {
    const std::optional<int> total = CloudNotices::LikeThresholdBetween(before, before + step);
    if (!canBeTold || !total) return;
    Log::Info("Sending author like count notification");
    Facet<CloudNotices>().LikeNotifyCountSns(scene->UserId, *total);
  };
  // Scene and author move by the same step, which lets RemoveSceneLikes later take the scene's
  // count off the author's total.
  SendOrLog(StepUserLikes(scene->UserId, "Likes", step), "Error incrementing user likes",
            tellOfTotal);
}

// Returns the action that puts everything back. It shares ownership of the three records, so they
// live until the answer comes. It must run at most once, as a second run would take the step off
// again.
CloudFacet::Action CloudLikes::StepCountsInMemory(const QV::SceneRecord& scene,
                                                  const Account& author, int step) {
  const Account me = MyAccount();
  // The undo reverses what StepCounter returned for each counter, not `step` itself.
  const int mine = StepCounter(me->Liked, step);
  const int scenes = StepCounter(scene->Likes, step);
  const int authors = StepCounter(author->Likes, step);
  const Action forget = Facet<CloudSceneQueries>().NoteOwnLike(*scene, step > 0);
  return [=] {
    StepCounter(me->Liked, -mine);
    StepCounter(scene->Likes, -scenes);
    StepCounter(author->Likes, -authors);
    forget();
  };
}

// Taking likes back

void CloudLikes::RemoveLike(const QV::SceneRecord& drScene, Account drRcvUser) {
  if (drScene->UserId == MyId()) {
    return QV::Report::Error("Tried to unlike own scene", "TriedUnlikeOwnScene");
  }
  Facet<CloudEvents>().EventRemoveLike(QV::Hooks::Current().galleryState(), drScene->UserId,
                                       drScene->SceneId);
  if (!drRcvUser) drRcvUser = std::make_shared<VelvaneUser>();
  // Has to be read before the counts step down, because CountUnlike works out the rank from it.
  const int likesBefore = drScene->Likes;
  const Action undo = StepCountsInMemory(drScene, drRcvUser, -1);

  const std::string me = MyId();
  const std::string key = GetLikedString(drScene->UserId, drScene->SceneId);
  // IfPresent makes `deleted` false when there was no such like, so an unlike that removes nothing
  // also lowers no stored counter.
  Facet<CloudDatabase>().DDBDeleteAsync<VelvaneLikes>(
      me, key, Only::IfPresent, [=, this](bool deleted) {
        if (!deleted) {
          Log::Error("RemoveLike failed for {} {}", me, key);
          return undo();
        }
        Log::Info("RemoveLike succeeded for {} {}", me, key);
        CountUnlike(*drScene, likesBefore);
        SendOrLog(StepUserLikes(me, "Liked", -1), "Error decrementing self likes");
      });
}

void CloudLikes::CountUnlike(const VelvaneScene& scene, int likesBefore) {
  const int step =
      Facet<CloudCounters>().StatisticalIncrement(scene.Likes, Tuner::Data.MinLikeAccuracy);
  if (step == 0) return;
  // `scene.Likes` is already one lower, so the rank starts from `likesBefore`: 10 likes and a step
  // of 1 give 9, where the count in memory would give 8.
  SendOrLog(StepSceneLikes(scene, -step, RankWith(scene, likesBefore, -step)),
            "Error decrementing scene like");
  SendOrLog(StepUserLikes(scene.UserId, "Likes", -step), "Error decrementing user likes");
}

// Takes a scene's likes off its author's total in one update, then deletes the like rows one by
// one.
void CloudLikes::RemoveSceneLikes(const VelvaneScene& drScene) {
  if (drScene.Likes > 0) {
    if (drScene.UserId == MyId()) StepCounter(MyAccount()->Likes, -drScene.Likes);
    Send(StepUserLikes(drScene.UserId, "Likes", -drScene.Likes));
  }
  // Runs for a count of 0 too: the count moves in statistical steps, so there may be rows that it
  // does not show.
  RemoveLikesFrom(drScene.UserId, drScene.SceneId, {});
}

void CloudLikes::RemoveLikesFrom(const std::string& userId, const std::string& sceneId,
                                 const cloud::Item& lastEvaluated) {
  constexpr int LikersPerPage = 10'000;
  const std::string key = GetLikedString(userId, sceneId);
  // Deletes one page of likes and asks for the next without waiting for the deletions. The key in
  // `next` marks a position in the index, so it still works when the row it came from is gone. A
  // failed page ends the walk and leaves the remaining likes in place.
  const auto onPage = [=, this](const QV::UserList& likers, const cloud::Item& next) {
    if (!likers) return Log::Error("Users was null while removing scene likes");
    for (const QV::UserQueryItem& liker : *likers) {
      Facet<CloudDatabase>().DDBDeleteAsync<VelvaneLikes>(
          liker.Id, key, Only::IfPresent, [=, this](bool deleted) {
            // The liker's count goes down only for a row that this call removed, so a like that
            // was taken back meanwhile is not subtracted twice.
            if (!deleted) return;
            Log::Info("RemoveLike succeeded for {} {}", liker.Id, key);
            Send(StepUserLikes(liker.Id, "Liked", -1));
          });
    }
    // DynamoDB also ends a page at 1 MB, so the key, and not the number of likers, tells whether
    // more follow.
    if (!next.empty()) RemoveLikesFrom(userId, sceneId, next);
  };
  QuerySceneLikes(userId, sceneId, LikersPerPage, lastEvaluated, onPage);
}

// Lists

void CloudLikes::QuerySceneLikes(const std::string& userId, const std::string& sceneId,
                                 int maxResultsPerCall, const cloud::Item& lastEvaluated,
                                 QuerySceneLikesCallback fnQueriedSceneLikes) {
  // Static, so the callback below can use it after this method has returned. The names are columns
  // of the like row, not of the user's.
  static constexpr QV::UserColumns Liker{"UserId", "UserName", "UserLikes", "AvatarThumb"};
  Facet<CloudEvents>().EventQuerySceneLikes(userId == MyId());
  const QV::PartitionQuery query{.table = VelvaneLikes::Table.name,
                                 .index = QV::AwsConstants::VelvaneLikesLikedUSUserLikesIndex,
                                 .keyAttribute = "LikedUS",
                                 .value = GetLikedString(userId, sceneId),
                                 .projection = Liker.Projection(),
                                 .descending = true,
                                 .limit = maxResultsPerCall,
                                 .lastEvaluated = lastEvaluated};
  QueryPage(query, "QuerySceneLikes", "qurying scene likes on user,scene " + query.value,
            [=](const cloud::QueryResponse* page) {
              // A failure and the last page both come with an empty key; the null list tells them
              // apart.
              if (!page) return fnQueriedSceneLikes(nullptr, {});
              fnQueriedSceneLikes(Liker.UsersIn(*page), page->lastEvaluatedKey);
            });
}

void CloudLikes::QueryUserLiked(const std::string& userId, int maxResultsPerCall,
                                const cloud::Item& lastEvaluated,
                                QueryUserLikedCallback fnQueriedUserLiked) {
  Facet<CloudEvents>().EventQueryUserLikes(userId == MyId());
  const QV::PartitionQuery query{.table = VelvaneLikes::Table.name,
                                 .index = QV::AwsConstants::VelvaneLikesUserIdLikeTimeIndex,
                                 .keyAttribute = "UserId",
                                 .value = userId,
                                 .descending = true,
                                 .limit = maxResultsPerCall,
                                 .lastEvaluated = lastEvaluated};
  const auto onPage = [=, this](const cloud::QueryResponse* page) {
    if (!page) return fnQueriedUserLiked(nullptr, {});
    const auto rows =
        std::make_shared<QV::SceneRows>(QV::SceneQueryItem::GetUserLikesQueryResults(*page));
    Facet<CloudSceneQueries>().SetSharedAndServerNewest(*rows);
    Facet<CloudSceneQueries>().RemoveJustBannedScenes(*rows);
    // Banned scenes are dropped from other people's lists, while the signed-in user's own list
    // keeps them.
    if (userId != MyId()) {
      QV::SceneQueryItem::RemoveBanned(*rows);
    } else if (lastEvaluated.empty() && page->lastEvaluatedKey.empty()) {
      // A first page with no key after it holds all the likes, so its size is the true count. The
      // size comes from `page` because `rows` may have lost scenes just banned: 40 items with 2 of
      // them removed still count as 40.
      Facet<CloudCounters>().SyncVxUserCounter("Liked", static_cast<int>(page->items.size()));
    }
    fnQueriedUserLiked(rows, page->lastEvaluatedKey);
  };
  QueryPage(query, "QueryUserLikes", fmt::format("on user {} liked query", userId), onPage);
}

void CloudLikes::QueryAllUserLiked(const std::string& userId, const cloud::Item& lastEvaluated,
                                   QV::SceneList scenes,
                                   ListCallback<QV::SceneList> fnQueriedAllLiked) {
  // Binding `userId` leaves the limit, the start key and the callback for CollectPages to fill in,
  // so QueryUserLiked must keep its parameters in that order.
  CollectPages(std::bind_front(&CloudLikes::QueryUserLiked, this, userId), lastEvaluated,
               std::move(scenes), std::move(fnQueriedAllLiked));
}
