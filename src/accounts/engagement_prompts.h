// The asks that follow a moment of success: notifications, a name of one's own, the social
// network, a review, the product's pages.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/controller/screen_facet.h"

/// The kind of social event after which the app asks to turn notifications on.
enum class NotificationCheck { likes, following, friendjoined };

/// Whether an ask that backs off may show again: once `elapsed` (in the unit of `period`) has
/// reached period x base^exponent, or passed it where `orEqual` is false.
bool BackOffPasses(float elapsed, float period, float base, int exponent, bool orEqual);

/// Each test decides from counters in the preferences, and the tunables, whether its two-button
/// dialog may show now, and answers true when it showed it. Callers chain them, so that one moment
/// brings at most one ask. An ask that was seen waits longer each time: period x base^attempts.
/// Every counter and time survives restarts.
class EngagementPrompts : public virtual ScreenFacet {
 public:
  /// `timesAttempted` is the category's counter of earlier asks.
  bool DoNotificationsTest(NotificationCheck check, int timesAttempted);
  /// The same with the category's own counter.
  bool DoNotificationsTest(NotificationCheck check);
  /// The user agreed: notifications come from now on.
  void RegisterNotifications();

  /// For a user who still has a guest's name: the name dialog.
  bool DoSetUsernameTest();
  bool DoFacebookConnectTest();
  /// Answers true also when the store page was opened once already, and nothing shows.
  bool DoReviewRequestTest(std::string_view requestType);
  void AskForReview();

  /// The first of the product's pages whose app is here and that was never offered.
  bool DoSocialFollowTest();
  // Each at most once per install.
  bool FollowInstagramPrompt();
  bool LikeFacebookPrompt();
  bool SubscribeYouTubePrompt();
  bool FollowTwitterPrompt();

  // The moments, each with its chain of asks

  void AfterPublicSave();
  void AfterPrivateSave();
  /// `likedCount` is how many scenes the user likes now.
  void AfterLike(int likedCount);
  void AfterReturnToGallery();
  void AfterShare(std::string_view requestType);
};
