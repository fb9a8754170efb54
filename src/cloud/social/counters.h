#pragma once

#include <map>

#include "cloud/social/social_facet.h"

class HeadScene;

/// Counts the views, downloads and shares of other users' scenes, and ranks them anew each time.
///
/// A large counter is written only now and then, by a step so large that an event counts about 1 on
/// average. A small one is exact. Nothing here answers, and a write that fails is lost.
class CloudCounters : public virtual SocialFacet {
 public:
  /// A longer pause starts a new viewing session. In each, a scene counts once.
  static constexpr std::int64_t SceneViewNewSessionMins = 60;
  /// Milliseconds without another view, after which an author's views are written.
  static constexpr std::int64_t UserViewIncUpdateTime = 1000;

  /// A tile has been on screen for long enough. The row's own counters rise too.
  void IncrementViewCounts(QV::SceneQueryItem& sqi);
  /// Counts a view too, unless the scene has had one. The record's counters rise too.
  void IncrementDownloadCounts(QV::VelvaneScene& drScene);
  /// The scene on screen has been shared. That also counts for the scene that it was made from.
  void IncrementShareCounts(const std::string& sceneUserId, const std::string& sceneId,
                            const HeadScene& scene);
  void IncrementShareCount(const std::string& userId, const std::string& sceneId);

  // The user has published a new scene, or deleted one
  void IncrementSceneCount();
  void DecrementSceneCount(const QV::VelvaneScene& drScene);

  /// Puts right one of the user's counters, by its name, after a complete list has been read.
  void SyncVxUserCounter(std::string_view varName, int newValue);

  /// What to add for one event to a counter that holds `oldValue`; mostly 0 for a large one.
  int StatisticalIncrement(std::int64_t oldValue, int minAccuracy);
  /// Corrects an increment that was drawn for a stale value, now that the true one is known.
  int StatisticalIncrementSecondRoll(std::int64_t oldValue, int oldIncrement, std::int64_t newValue,
                                     int minAccuracy);

  /// Every frame, with the time: writes the authors' views that are due.
  void UpdateAggregatedUserViewIncrements(std::int64_t ltime);

 private:
  struct UserViewInc {
    std::int64_t inc = 0;
    std::int64_t time = 0;  ///< Of the latest view.
  };

  int DrawStep(int meanStep);
  void CheckSceneViewNewSession();
  void WriteViews(QV::VelvaneScene& record, int views);
  void IncrementAggegatedUserViews(const std::string& userId, int increment);

  // Of "user id,scene id"
  QV::StringSet _scenesViewedThisSession;
  QV::StringSet _scenesDownloadedThisSession;
  std::int64_t _lastSceneViewTime = 0;

  std::map<std::string, UserViewInc> _userViewIncrements;
};
