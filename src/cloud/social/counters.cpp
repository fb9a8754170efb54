#include "cloud/social/counters.h"

#include "cloud/records/rank.h"
#include "cloud/records/row_texts.h"
#include "cloud/session/database.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/session.h"
#include "cloud/session/user_records.h"
#include "core/long_time.h"
#include "core/report.h"
#include "scene/model/head_scene.h"
#include "tuning/record/tunables.h"

namespace {

using QV::StepCounter;
using QV::UpdateOf;
using QV::VelvaneScene;
using QV::VelvaneUser;
using QV::AwsUtils::JoinPair;

/// How many events one write stands for. Below 2, each is written.
int MeanStep(std::int64_t value, int minAccuracy) {
  constexpr float Largest = 1e9f;
  const float share = Tuner::Data.CounterApproximation * static_cast<float>(value);
  return static_cast<int>(
      std::clamp(std::max(share, static_cast<float>(minAccuracy)), 0.0f, Largest));
}

/// Ranks the record anew, and gives an update that stores that.
QV::ItemUpdate Rerank(VelvaneScene& record) {
  record.Rank = QV::AwsUtils::ComputeRank(record, Tuner::Data);
  return UpdateOf<VelvaneScene>(record.UserId, record.SceneId).Set("Rank", record.Rank);
}

QV::ItemUpdate RerankAndCategorise(VelvaneScene& record) {
  QV::ItemUpdate update = Rerank(record);
  return update.Set("RankCat",
                    QV::AwsUtils::GetRankCat(record.LifeViews, record.Rank, Tuner::Data));
}

}  // namespace

// Steps

int CloudCounters::StatisticalIncrement(std::int64_t oldValue, int minAccuracy) {
  const int meanStep = MeanStep(oldValue, minAccuracy);
  if (meanStep < 2) return 1;
  return Facet<CloudSession>().RandomBelow(meanStep) == 0 ? DrawStep(meanStep) : 0;
}

int CloudCounters::StatisticalIncrementSecondRoll(std::int64_t oldValue, int oldIncrement,
                                                  std::int64_t newValue, int minAccuracy) {
  const int oldStep = MeanStep(oldValue, minAccuracy);
  if (oldStep < 2) return StatisticalIncrement(newValue, minAccuracy);
  const int growth = MeanStep(newValue, minAccuracy) / oldStep;
  if (growth < 2) return oldIncrement;
  return Facet<CloudSession>().RandomBelow(growth) == 0 ? DrawStep(oldStep * growth) : 0;
}

/// From half of `meanStep` to one and a half, so that counts do not look round.
int CloudCounters::DrawStep(int meanStep) {
  const std::int64_t spread = Facet<CloudSession>().RandomBelow(2 * meanStep + 1);
  return static_cast<int>((meanStep + spread) / 2);
}

// Views

void CloudCounters::IncrementViewCounts(QV::SceneQueryItem& sqi) {
  if (sqi.UserId == MyId() || sqi.Unlisted || sqi.UserId.empty() || sqi.SceneId.empty()) return;
  CheckSceneViewNewSession();
  if (!_scenesViewedThisSession.insert(JoinPair(sqi.UserId, sqi.SceneId)).second) return;

  const int shownViews = sqi.RecentViews;
  StepCounter(sqi.RecentViews, 1);
  StepCounter(sqi.LifeViews, 1);
  const int firstRoll = StatisticalIncrement(shownViews, Tuner::Data.MinViewAccuracy);
  if (firstRoll == 0) return;

  Facet<CloudDatabase>().DDBLoadAsync<VelvaneScene>(
      sqi.UserId, sqi.SceneId, [=, this](auto, const QV::SceneRecord& record) {
        if (!record || record->IsBanned() || record->IsUnlisted()) return;
        const int views = StatisticalIncrementSecondRoll(shownViews, firstRoll, record->RecentViews,
                                                         Tuner::Data.MinViewAccuracy);
        if (views > 0) WriteViews(*record, views);
      });
}

void CloudCounters::WriteViews(VelvaneScene& record, int views) {
  StepCounter(record.RecentViews, views);
  StepCounter(record.LifeViews, views);
  QV::ItemUpdate update = RerankAndCategorise(record).Increment("LifeViews", views);

  const int mostRecentViews = std::max(Tuner::Data.MaxRecentCount, 0);
  if (record.RecentViews <= mostRecentViews) {
    update.Increment("RecentViews", views);
  } else {
    for (; record.RecentViews > mostRecentViews; record.RecentViews /= 2)
      record.RecentDownloads /= 2;
    update.Set("RecentViews", record.RecentViews).Set("RecentDownloads", record.RecentDownloads);
  }
  SendOrLog(update, "Error incrementing scene views",
            [=, this, author = record.UserId] { IncrementAggegatedUserViews(author, views); });
}

void CloudCounters::CheckSceneViewNewSession() {
  if (QV::LongTime::MinutesSince(_lastSceneViewTime) > SceneViewNewSessionMins) {
    _scenesViewedThisSession.clear();
    _scenesDownloadedThisSession.clear();
  }
  _lastSceneViewTime = QV::LongTime::GetNow();
}

void CloudCounters::IncrementAggegatedUserViews(const std::string& userId, int increment) {
  UserViewInc& views = _userViewIncrements[userId];
  views.inc += increment;
  views.time = QV::LongTime::GetNow();
}

void CloudCounters::UpdateAggregatedUserViewIncrements(std::int64_t ltime) {
  std::erase_if(_userViewIncrements, [&](const auto& entry) {
    const auto& [userId, views] = entry;
    if (ltime - views.time < UserViewIncUpdateTime) return false;
    SendOrLog(UpdateOf<VelvaneUser>(userId).IncrementOrStart("TotalViews", views.inc),
              "Error incrementing user views");
    return true;
  });
}

// Downloads

void CloudCounters::IncrementDownloadCounts(VelvaneScene& drScene) {
  if (drScene.UserId == MyId() || drScene.IsUnlisted()) return;
  CheckSceneViewNewSession();
  const std::string address = JoinPair(drScene.UserId, drScene.SceneId);
  if (!_scenesDownloadedThisSession.insert(address).second) return;
  const bool isViewToo = _scenesViewedThisSession.insert(address).second;
  if (isViewToo) {
    StepCounter(drScene.RecentViews, 1);
    StepCounter(drScene.LifeViews, 1);
  }

  const int step = StatisticalIncrement(drScene.RecentDownloads, Tuner::Data.MinDLAccuracy);
  if (step == 0) return;
  StepCounter(drScene.RecentDownloads, step);
  QV::ItemUpdate scene = RerankAndCategorise(drScene)
                             .Increment("RecentDownloads", step)
                             .Increment("LifeDownloads", step);
  QV::ItemUpdate author = UpdateOf<VelvaneUser>(drScene.UserId).Increment("TotalDownloads", step);
  if (isViewToo) {
    scene.Increment("RecentViews", step).Increment("LifeViews", step);
    author.IncrementOrStart("TotalViews", step);
  }
  SendOrLog(scene, "Error incrementing scene downloads");
  SendOrLog(author, "Error incrementing user downloads");
}

// Shares

void CloudCounters::IncrementShareCounts(const std::string& sceneUserId, const std::string& sceneId,
                                         const HeadScene& scene) {
  const HeadScene::OptionalText& creator = scene.GetCreator();
  if (creator == MyId()) return;
  IncrementShareCount(sceneUserId, sceneId);
  if (creator && creator != sceneUserId) {
    IncrementShareCount(*creator, scene.GetCreatorSceneId().value_or(""));
  }
}

void CloudCounters::IncrementShareCount(const std::string& userId, const std::string& sceneId) {
  if (userId.empty() || sceneId.empty()) return;
  if (userId == MyId()) StepCounter(MyAccount()->Shares, 1);
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneScene>(
      userId, sceneId, [this](auto, const QV::SceneRecord& record) {
        if (!record) return;
        const int step = StatisticalIncrement(record->Shares, Tuner::Data.MinShareAccuracy);
        if (step == 0) return;
        StepCounter(record->Shares, step);
        Send(Rerank(*record).Increment("Shares", step));
        Send(UpdateOf<VelvaneUser>(record->UserId).Increment("Shares", step));
      });
}

// The user's own totals

void CloudCounters::IncrementSceneCount() {
  StepCounter(MyAccount()->Scenes, 1);
  Send(UpdateOf<VelvaneUser>(MyId()).Increment("Scenes"));
}

void CloudCounters::DecrementSceneCount(const VelvaneScene& drScene) {
  if (!QV::Report::Assert(drScene.UserId == MyId())) return;
  const std::int64_t views = std::max<std::int64_t>(drScene.LifeViews, 0);
  const std::int64_t downloads = std::max<std::int64_t>(drScene.LifeDownloads, 0);
  const Account me = MyAccount();
  StepCounter(me->Scenes, -1);
  StepCounter(me->TotalViews, -views);
  StepCounter(me->TotalDownloads, -downloads);
  Send(UpdateOf<VelvaneUser>(MyId())
           .Decrement("Scenes")
           .Decrement("TotalDownloads", downloads)
           .DecrementOrStart("TotalViews", views));
}

void CloudCounters::SyncVxUserCounter(std::string_view varName, int newValue) {
  const Account me = MyAccount();
  int* counter = nullptr;
  QV::VisitMember(*me, varName, [&]<class Member>(Member& member) {
    if constexpr (std::same_as<Member, int>) counter = &member;
  });
  if (!QV::Report::Assert(counter, "The user has no such counter") || *counter == newValue) return;
  *counter = newValue;
  Send(UpdateOf<VelvaneUser>(MyId()).Set(varName, newValue));
}
