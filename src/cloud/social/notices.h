#pragma once

#include <map>

#include "cloud/social/social_facet.h"

/// Tells the backend's functions what the user has done, so that they can tell other users. The
/// device sees to it that nobody hears too much. Nothing here answers, and no call is repeated.
class CloudNotices : public virtual SocialFacet {
 public:
  // For the followers: at most one notice in FollowerPushTTL minutes

  /// After a publication. A scene with a new photo gets its rank and its tags only through this.
  void PostProcessScene(const QV::VelvaneScene& drScene, bool newScene, bool newImage);
  void NotifyFollowersOfSceneDeleteAsync();

  // For one user: the same notice at most once in RepeatNotificationMins

  /// An author hears of only so many likes in one run of the app.
  void LikeNotifySns(const std::string& sceneUserId, const std::string& sceneId);
  /// The author's likes have reached `count`.
  void LikeNotifyCountSns(const std::string& sceneUserId, int count);
  void JoinNotifyFriends(QV::StringSet friendCuids, bool useFbFirstName);

  /// The first total worth a notice that likes pass in going from `before` to `after`.
  static std::optional<int> LikeThresholdBetween(std::int64_t before, std::int64_t after);

 private:
  /// False when it was held back.
  template <class Request>
  bool CallUnlessSpam(const char* function, const Request& request);
  bool PassesSpamCheck(const std::string& requestDigest);

  std::map<std::string, std::int64_t> _notificationSpamStopper;  ///< When each was last sent.
  std::map<std::string, int> _likesPerUser;
};
