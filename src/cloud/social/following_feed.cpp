/*
 * Builds a feed from the scenes of followed users and counts how many of those users have news for
 * the badge. A feed starts with one page of follow rows; GatherScenes gets each author's scenes
 * from the file cache or by query, and QueryFollowingLatestFinalize runs once, after the last of
 * them. The badge compares the follow rows' ModTime with the time up to which the user has looked,
 * which is kept in the preferences. Finishing a feed moves that time on, so the two halves share
 * state.
 */
#include "cloud/social/following_feed.h"

#include "cloud/session/events.h"
#include "cloud/session/keychain.h"
#include "cloud/session/requests.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"
#include "cloud/social/following_cache.h"
#include "cloud/social/follows.h"
#include "cloud/social/ordering.h"
#include "cloud/social/scene_queries.h"
#include "core/long_time.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

constexpr char ViewTimeKey[] = "FollowViewTime";

// Newest ModTime first, so the limit keeps the users who have posted last.
QV::PartitionQuery LatestFollows(const std::string& followerId, int limit) {
  return {.table = QV::VelvaneFollowing::Table.name,
          .index = QV::AwsConstants::VelvaneFollowingModTimeIndex,
          .keyAttribute = "UserId",
          .value = followerId,
          .descending = true,
          .limit = limit};
}

}  // namespace

// The state of one query, shared by its callbacks and kept alive until the last of them is done.
struct CloudFollowingFeed::FeedBuild {
  std::string followerUserId;
  int maxFollowingResults;
  QueryFollowingLatestCallback done;
  QueryFollowingLatestCache cache = QueryFollowingLatestCache::Load();
  QV::SceneList feed = std::make_shared<QV::SceneRows>();

  void Add(const QV::SceneRows& scenes, std::int64_t viewTime) {
    for (const QV::SceneRow& scene : scenes) {
      // The rows are shared with the cache, so the mark is worked out anew from the follow's
      // ViewTime in each build. A scene modified exactly at that time counts as viewed.
      scene->Viewed = viewTime >= scene->ModTimeUTC;
      scene->ViewedSet = true;
      feed->push_back(scene);
    }
  }
};

// The feed

void CloudFollowingFeed::QueryFollowingLatest(
    const std::string& followerUserId, int maxFollowingResultsUsers, int maxFollowingResults,
    QueryFollowingLatestCallback fnQueriedFollowingLatest) {
  const bool isMine = followerUserId == MyId();
  // InvalidateFollowing sets the time to 0, which makes the kept feed look too old. The likes are
  // refreshed before it is handed out again, and the badge is left alone, as only a finished build
  // clears it.
  if (isMine && _myFollowingLatestScenes &&
      QV::LongTime::MinutesSince(_lastQueryMyFollowingLatest) < Tuner::Data.QueryFollowingTTL) {
    Facet<CloudSceneQueries>().ShowOwnLikes(*_myFollowingLatestScenes);
    return fnQueriedFollowingLatest(QueryFollowingLatestResults::Success, _myFollowingLatestScenes);
  }
  Facet<CloudEvents>().EventQueryFollowingLatest(isMine);

  const auto onFollows = [=, this](const cloud::QueryResponse* page) {
    if (!page) return fnQueriedFollowingLatest(QueryFollowingLatestResults::Error, nullptr);
    const auto build = std::make_shared<FeedBuild>(
        FeedBuild{followerUserId, maxFollowingResults, fnQueriedFollowingLatest});
    // Without rows nobody would call the gathered action, and the caller would get no answer.
    if (page->items.empty()) return QueryFollowingLatestFinalize(*build);
    const Action gathered =
        AfterAll(page->items.size(), [=, this] { QueryFollowingLatestFinalize(*build); });
    // Each row has to call the action exactly once, on success, failure or cache hit, or the feed
    // is not finished.
    for (const cloud::Item& followRow : page->items) GatherScenes(build, followRow, gathered);
  };
  QueryPage(LatestFollows(followerUserId, maxFollowingResultsUsers), "QueryFollowingLatest",
            "on following query", onFollows);
}

void CloudFollowingFeed::GatherScenes(const std::shared_ptr<FeedBuild>& build,
                                      const cloud::Item& followRow, Action done) {
  QV::VelvaneFollowing follow;
  QV::CopyAttributesToObject(followRow, follow);
  // A row that names nobody has no scenes to ask for.
  if (follow.Following.empty()) return done();
  // The cached list is copied into the feed at once, before a later Insert could evict it.
  if (const QV::SceneRows* cached = build->cache.Lookup(follow.Following, follow.ModTime)) {
    build->Add(*cached, follow.ViewTime);
    return done();
  }
  Facet<CloudSceneQueries>().QueryNewestScenes(
      follow.Following, Tuner::Data.MaxFollowResultsPerUser, false, {},
      [=, this](auto, const QV::SceneList& scenes, const cloud::Item&) {
        // A failed query adds nothing and caches nothing, so the next feed asks for this author
        // again. The action still runs, so that the others' scenes are shown.
        if (scenes) {
          build->Add(*scenes, follow.ViewTime);
          build->cache.Insert(follow.Following, *scenes, follow.ModTime);
          Facet<CloudFollows>().ForgetViewOf(follow.Following);
        }
        done();
      });
}

void CloudFollowingFeed::QueryFollowingLatestFinalize(FeedBuild& build) {
  build.cache.Save();
  ClearFollowUpdates();

  QV::SceneRows& feed = *build.feed;
  // Sorting has to come before the cut, which then keeps the newest scenes. The clamp turns a
  // limit of -1 into 0 and a limit of 50 for 12 scenes into 12, as a larger size would append null
  // rows. Banned scenes go after the cut, so the feed may end up shorter than its limit.
  CloudOrdering::SortNewestFirst(feed);
  feed.resize(std::clamp<std::ptrdiff_t>(build.maxFollowingResults, 0, std::ssize(feed)));
  Facet<CloudSceneQueries>().SetSharedAndServerNewest(feed);
  QV::SceneQueryItem::RemoveBanned(feed);
  Facet<CloudSceneQueries>().RemoveJustBannedScenes(feed);
  // Each user's newest scenes may come from the cache, from before a like.
  Facet<CloudSceneQueries>().ShowOwnLikes(feed);

  if (build.followerUserId == MyId()) {
    // The caller receives this same list, so a later MarkViewedInFeed shows in its copy too.
    _myFollowingLatestScenes = build.feed;
    _lastQueryMyFollowingLatest = QV::LongTime::GetNow();
  }
  build.done(QueryFollowingLatestResults::Success, build.feed);
}

void CloudFollowingFeed::RemoveFromQueryFollowingLatestCache(const std::string& userId) {
  if (userId == MyId()) return;
  // Works on the file through a fresh copy, then makes the feed in memory expire, since that still
  // holds the user's scenes.
  QueryFollowingLatestCache cache = QueryFollowingLatestCache::Load();
  cache.Remove(userId);
  cache.Save();
  InvalidateFollowing();
}

void CloudFollowingFeed::MarkViewedInFeed(std::string_view userId, std::string_view sceneId) {
  if (!_myFollowingLatestScenes) return;
  for (const QV::SceneRow& row : *_myFollowingLatestScenes) {
    if (row->UserId == userId && row->SceneId == sceneId) row->Viewed = true;
  }
}

// The badge

void CloudFollowingFeed::CheckLastFollowingUpdateAfter(std::int64_t minutes) {
  if (QV::LongTime::MinutesSince(_lastFollowCheckTime) >= minutes) CheckLastFollowingUpdate();
}

void CloudFollowingFeed::CheckLastFollowingUpdate() {
  // Set before the answer arrives, so that a failing check is not repeated before its time either.
  _lastFollowCheckTime = QV::LongTime::GetNow();
  const Account me = MyAccount();
  if (me->Following <= 0) {
    _lastFollowModTime = 0;
    return SetBadge(0);
  }
  const auto onFollows = [=, this](const cloud::QueryResponse* page) {
    // After a failure the badge and the times stay as they were.
    if (!page) return;
    // The count was out of date. Setting it to 0 lets the next check skip the query.
    if (page->items.empty()) me->Following = 0;
    _lastFollowModTime = 0;
    int updates = 0;
    for (const cloud::Item& follow : page->items) {
      const auto modTime = QV::AttributeOf<std::int64_t>(follow, "ModTime");
      _lastFollowModTime = std::max(_lastFollowModTime, modTime);
      // With a view time of 500, rows at 700, 600 and 500 give a badge of 2. The badge cannot
      // exceed MaxFollowCountCheck, the limit of the query.
      if (modTime > _lastFollowViewTime) ++updates;
    }
    SetBadge(updates);
  };
  QueryPage(LatestFollows(me->Id, Tuner::Data.MaxFollowCountCheck), "CheckLastFollowingUpdate",
            "on CheckForFollowingUpdates", onFollows);
}

void CloudFollowingFeed::ClearFollowUpdates() {
  // Moves only as far as the last check saw, not to the present, so a post made since then still
  // counts at the next check.
  _lastFollowViewTime = _lastFollowModTime;
  host::Prefs().SetString(ViewTimeKey, std::to_string(_lastFollowViewTime));
  SetBadge(0);
}

void CloudFollowingFeed::SetBadge(int count) {
  _newFollowUpdateCount = count;
  VelvaneKeyhchain::SetIconBadgeNumber(count);
}

void CloudFollowingFeed::ResetFollowingFeed() {
  _lastFollowViewTime = ParseNumber<std::int64_t>(host::Prefs().GetString(ViewTimeKey)).value_or(0);
  // Starting from the view time keeps ClearFollowUpdates from moving it back to 0 if it runs
  // before the first check.
  _lastFollowModTime = _lastFollowViewTime;
  _lastFollowCheckTime = 0;
  _newFollowUpdateCount = 0;
  InvalidateFollowing();
}
