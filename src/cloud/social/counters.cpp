/*
 * Adds views, downloads and shares of scenes to the database by randomly drawn steps, and moves
 * the user's own totals by exact amounts. A view or a download first passes the session sets,
 * which drop repeats, and then a draw that decides whether anything is written at all. The scene's
 * row gets its new counts together with a new rank, and the author's row gets the same step. Views
 * are the exception: they are gathered per author in memory, and
 * UpdateAggregatedUserViewIncrements has to be called regularly to write them.
 */
#include "cloud/social/counters.h"

#include "cloud/records/counter_steps.h"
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

using QV::Number;
using QV::StepCounter;
using QV::VelvaneScene;
using QV::VelvaneUser;
using QV::WrittenUpdate;
using QV::AwsUtils::JoinPair;

/// How many events one write stands for. Below 2, each is written.
int MeanStep(std::int64_t value, int minAccuracy) {
  return QV::CounterSteps::MeanStep(value, Tuner::Data.CounterApproximation, minAccuracy);
}

QV::ItemKey SceneKey(const VelvaneScene& record) {
  return {VelvaneScene::Table, record.UserId, record.SceneId};
}
QV::ItemKey UserKey(const std::string& userId) { return {VelvaneUser::Table, userId}; }

// Stores the rank as well as returning it, so it has to run after the record's counters have been
// stepped.
int Rerank(VelvaneScene& record) {
  return record.Rank = QV::AwsUtils::ComputeRank(record, Tuner::Data);
}

// Rerank runs as an argument here, so the category is chosen from the fresh rank and not from the
// one that was loaded.
void RerankAndCategorise(VelvaneScene& record) {
  record.RankCat = QV::AwsUtils::GetRankCat(record.LifeViews, Rerank(record), Tuner::Data);
}

/// Of a scene's update that names the category "#RKC": the category comes last.
void SetCategory(WrittenUpdate& update, const std::string& category) {
  // An empty category deletes the attribute. REMOVE opens a clause of its own, so no SET term may
  // be appended after it. The value is declared only where it is used, because DynamoDB refuses a
  // request with an unused one.
  if (category.empty()) {
    update.expression += " REMOVE #RKC";
  } else {
    update.expression += ", #RKC = :rkcv";
    update.values.emplace(":rkcv", cloud::AttributeValue::Text(category));
  }
}

}  // namespace

// Steps

int CloudCounters::StatisticalIncrement(std::int64_t oldValue, int minAccuracy) {
  return QV::CounterSteps::DrawEventStep(
      oldValue, Tuner::Data.CounterApproximation, minAccuracy,
      [this](int count) { return Facet<CloudSession>().RandomBelow(count); });
}

// Keeps the average of the first roll while moving to the step that suits the true value. With
// mean steps of 10 for the old value and 35 for the new, growth is 3: one roll in three survives
// and is redrawn around 30, which again averages 10.
int CloudCounters::StatisticalIncrementSecondRoll(std::int64_t oldValue, int oldIncrement,
                                                  std::int64_t newValue, int minAccuracy) {
  const int oldStep = MeanStep(oldValue, minAccuracy);
  // With so small a step the first roll filtered nothing out, so the true value gets a full draw
  // of its own. The test also keeps zero out of the division below.
  if (oldStep < 2) return StatisticalIncrement(newValue, minAccuracy);
  const int growth = MeanStep(newValue, minAccuracy) / oldStep;
  // The step has not even doubled, or the true value calls for a smaller one, so the first draw
  // stands.
  if (growth < 2) return oldIncrement;
  return Facet<CloudSession>().RandomBelow(growth) == 0 ? DrawStep(oldStep * growth) : 0;
}

int CloudCounters::DrawStep(int meanStep) {
  return QV::CounterSteps::DrawStep(
      meanStep, [this](int count) { return Facet<CloudSession>().RandomBelow(count); });
}

// Views

void CloudCounters::IncrementViewCounts(QV::SceneQueryItem& sqi) {
  if (sqi.UserId == MyId() || sqi.Unlisted || sqi.UserId.empty() || sqi.SceneId.empty()) return;
  // Has to come before the insert, or a new session would clear the address that was just added.
  CheckSceneViewNewSession();
  if (!_scenesViewedThisSession.insert(JoinPair(sqi.UserId, sqi.SceneId)).second) return;

  // Taken before the row is stepped, because both rolls must start from the same value.
  const int shownViews = sqi.RecentViews;
  StepCounter(sqi.RecentViews, 1);
  StepCounter(sqi.LifeViews, 1);
  // A zero here saves the read as well as the write. For a popular scene that is the usual
  // outcome.
  const int firstRoll = StatisticalIncrement(shownViews, Tuner::Data.MinViewAccuracy);
  if (firstRoll == 0) return;

  Facet<CloudDatabase>().DDBLoadAsync<VelvaneScene>(
      sqi.UserId, sqi.SceneId, [=, this](auto, const QV::SceneRecord& record) {
        // The row on screen may be out of date, so the ban and the listing are tested again on the
        // loaded record.
        if (!record || record->IsBanned() || record->IsUnlisted()) return;
        const int views = StatisticalIncrementSecondRoll(shownViews, firstRoll, record->RecentViews,
                                                         Tuner::Data.MinViewAccuracy);
        if (views > 0) WriteViews(*record, views);
      });
}

void CloudCounters::WriteViews(VelvaneScene& record, int views) {
  StepCounter(record.RecentViews, views);
  StepCounter(record.LifeViews, views);
  RerankAndCategorise(record);
  // The counters are added to on the server, so that steps from several devices add up. The rank
  // is an absolute value, computed from the record just read.
  WrittenUpdate update{
      SceneKey(record),
      "SET #RV = #RV + :incr, #LV = #LV + :incr, #RK = :rkv",
      {{"#RV", "RecentViews"}, {"#LV", "LifeViews"}, {"#RK", "Rank"}, {"#RKC", "RankCat"}},
      {{":incr", Number(views)}, {":rkv", Number(record.Rank)}}};

  // The recent counts forget their past by halves, and keep their ratio.
  if (const int mostRecentViews = std::max(Tuner::Data.MaxRecentCount, 0);
      record.RecentViews > mostRecentViews) {
    // With a limit of 1000, 2600 views and 130 downloads become 1300 and 65, then 650 and 32. The
    // limit was raised to at least 0 above, since halving stops at 0 and would not get below a
    // negative one.
    for (; record.RecentViews > mostRecentViews; record.RecentViews /= 2)
      record.RecentDownloads /= 2;
    // Halved counts cannot be expressed as a step, so both recent counters are overwritten. The
    // lifetime views still grow by the step.
    update.expression = "SET #RV = :hrv, #RD = :hrd, #LV = #LV + :incr, #RK = :rkv";
    update.names.emplace("#RD", "RecentDownloads");
    update.values.emplace(":hrv", Number(record.RecentViews));
    update.values.emplace(":hrd", Number(record.RecentDownloads));
  }
  SetCategory(update, record.RankCat);
  // The author's id is copied into the follow-up action, which may run after the record is gone.
  SendOrLog(update, "Error incrementing scene views",
            [=, this, author = record.UserId] { IncrementAggegatedUserViews(author, views); });
}

void CloudCounters::CheckSceneViewNewSession() {
  // The pause is measured from the latest call, not from the start of the session. Views at
  // minutes 0, 50 and 100 share one session, and the next at minute 161 opens another.
  if (QV::LongTime::MinutesSince(_lastSceneViewTime) > SceneViewNewSessionMins) {
    _scenesViewedThisSession.clear();
    _scenesDownloadedThisSession.clear();
  }
  _lastSceneViewTime = QV::LongTime::GetNow();
}

// Views of several scenes by one author merge into one entry, and each new view puts its writing
// off again.
void CloudCounters::IncrementAggegatedUserViews(const std::string& userId, int increment) {
  UserViewInc& views = _userViewIncrements[userId];
  views.inc += increment;
  views.time = QV::LongTime::GetNow();
}

// Takes milliseconds on the same clock as LongTime::GetNow. An author viewed at 5000 and 5600
// becomes due at 6600. The entry is erased as soon as its write is sent, so no view is sent twice.
void CloudCounters::UpdateAggregatedUserViewIncrements(std::int64_t ltime) {
  std::erase_if(_userViewIncrements, [&](const auto& entry) {
    const auto& [userId, views] = entry;
    if (ltime - views.time < UserViewIncUpdateTime) return false;
    // A row without TotalViews starts from zero. Without if_not_exists DynamoDB would reject the
    // sum.
    SendOrLog(WrittenUpdate{UserKey(userId),
                            "SET #TV = if_not_exists (#TV, :zero) + :incr",
                            {{"#TV", "TotalViews"}},
                            {{":zero", Number(0)}, {":incr", Number(views.inc)}}},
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
  // A download implies a view. Inserting into the viewed set also stops a later view of the same
  // tile from counting again in this session.
  const bool isViewToo = _scenesViewedThisSession.insert(address).second;
  if (isViewToo) {
    StepCounter(drScene.RecentViews, 1);
    StepCounter(drScene.LifeViews, 1);
  }

  // One draw serves both counters: a step of 20 adds 20 downloads and, if the view is new, 20
  // views, while a step of 0 writes neither.
  const int step = StatisticalIncrement(drScene.RecentDownloads, Tuner::Data.MinDLAccuracy);
  if (step == 0) return;
  StepCounter(drScene.RecentDownloads, step);
  RerankAndCategorise(drScene);
  WrittenUpdate scene{
      SceneKey(drScene),
      "SET #RD = #RD + :incr, #LD = #LD + :incr, #RK = :rkv",
      {{"#RD", "RecentDownloads"}, {"#LD", "LifeDownloads"}, {"#RK", "Rank"}, {"#RKC", "RankCat"}},
      {{":incr", Number(step)}, {":rkv", Number(drScene.Rank)}}};
  WrittenUpdate author{UserKey(drScene.UserId),
                       "SET #TD = #TD + :incr",
                       {{"#TD", "TotalDownloads"}},
                       {{":incr", Number(step)}}};
  if (isViewToo) {
    // The added terms reuse the download's step, so the scene needs new names but no new values.
    scene.expression += ", #RV = #RV + :incr, #LV = #LV + :incr";
    scene.names.insert({{"#RV", "RecentViews"}, {"#LV", "LifeViews"}});
    author.expression += ", #TV = if_not_exists (#TV, :zero) + :incr";
    author.names.emplace("#TV", "TotalViews");
    author.values.emplace(":zero", Number(0));
  }
  SetCategory(scene, drScene.RankCat);
  SendOrLog(scene, "Error incrementing scene downloads");
  SendOrLog(author, "Error incrementing user downloads");
}

// Shares

void CloudCounters::IncrementShareCounts(const std::string& sceneUserId, const std::string& sceneId,
                                         const HeadScene& scene) {
  const HeadScene::OptionalText& creator = scene.GetCreator();
  // Nothing is counted, not even for the shared scene, when the user is the creator of the
  // original.
  if (creator == MyId()) return;
  IncrementShareCount(sceneUserId, sceneId);
  // When both scenes belong to one user, only the shared one counts. A missing original id becomes
  // empty, and IncrementShareCount ignores it.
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
        // Drawn from a record that has just been read, so no second roll is needed as it is for
        // views.
        const int step = StatisticalIncrement(record->Shares, Tuner::Data.MinShareAccuracy);
        if (step == 0) return;
        StepCounter(record->Shares, step);
        // Writes the rank but leaves the category as it is. Rerank sees the shares that were
        // stepped above.
        Send(WrittenUpdate{SceneKey(*record),
                           "SET #Sh = #Sh + :shinc, #RK = :rkv",
                           {{"#Sh", "Shares"}, {"#RK", "Rank"}},
                           {{":shinc", Number(step)}, {":rkv", Number(Rerank(*record))}}});
        Send(WrittenUpdate{UserKey(record->UserId),
                           "SET #Sh = #Sh + :shinc",
                           {{"#Sh", "Shares"}},
                           {{":shinc", Number(step)}}});
      });
}

// The user's own totals

void CloudCounters::IncrementSceneCount() {
  StepCounter(MyAccount()->Scenes, 1);
  Send(WrittenUpdate{
      UserKey(MyId()), "SET #Sc = #Sc + :scinc", {{"#Sc", "Scenes"}}, {{":scinc", Number(1)}}});
}

void CloudCounters::DecrementSceneCount(const VelvaneScene& drScene) {
  if (!QV::Report::Assert(drScene.UserId == MyId())) return;
  // A negative lifetime count is taken as 0, so that deleting a scene cannot raise the totals.
  const std::int64_t views = std::max<std::int64_t>(drScene.LifeViews, 0);
  const std::int64_t downloads = std::max<std::int64_t>(drScene.LifeDownloads, 0);
  const Account me = MyAccount();
  StepCounter(me->Scenes, -1);
  StepCounter(me->TotalViews, -views);
  StepCounter(me->TotalDownloads, -downloads);
  // If TotalViews is missing, it is taken to equal what is deducted: with 40 views that gives 40 -
  // 40 = 0, while a stored 100 becomes 60.
  Send(WrittenUpdate{
      UserKey(MyId()),
      "SET #Sc = #Sc - :scdec, #TD = #TD - :ddec, #TV = if_not_exists (#TV, :vdec) - :vdec",
      {{"#Sc", "Scenes"}, {"#TV", "TotalViews"}, {"#TD", "TotalDownloads"}},
      {{":scdec", Number(1)}, {":vdec", Number(views)}, {":ddec", Number(downloads)}}});
}

void CloudCounters::SyncVxUserCounter(std::string_view varName, int newValue) {
  const Account me = MyAccount();
  int* counter = nullptr;
  // Finds the member whose name is also the database attribute. Only a plain int is accepted; for
  // another type or an unknown name the pointer stays null and nothing is written.
  QV::VisitMember(*me, varName, [&]<class Member>(Member& member) {
    if constexpr (std::same_as<Member, int>) counter = &member;
  });
  if (!QV::Report::Assert(counter, "The user has no such counter") || *counter == newValue) return;
  *counter = newValue;
  // Overwrites the stored value instead of stepping it, which removes any drift that has built up.
  Send(WrittenUpdate{
      UserKey(MyId()), "SET #K = :v", {{"#K", std::string(varName)}}, {{":v", Number(newValue)}}});
}
