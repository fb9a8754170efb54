#pragma once

#include <map>
#include <span>

#include "cloud/session/analytics.h"
#include "cloud/session/complaint_kinds.h"

class HeadScene;

/// Everything that the app reports of what its user does. Each event goes to the backend's
/// analytics, and some also to the mobile analytics service and the social network.
class CloudEvents : public virtual CloudFacet {
 public:
  // The account

  void EventLogIn();
  /// How long the steps of the login that has just ended took.
  void EventLoginTime();
  /// For a login that has made the account record.
  void EventNewAccount();
  void EventCreateUser(bool hasGeoData, bool hasFBData);
  static void ReportFirebaseSignup(const std::string& type);

  // The app's health

  void EventError(std::string_view msg, std::string_view stackTrace);
  void EventFailedImageLoad(std::string_view type, int width, int height);
  /// Takes QV::Metrics::GetResults().
  void EventFps(const std::map<std::string, float>& metrics);

  // Making scenes. These three are recorded once a run:
  void EventPose();
  void EventRegistration();
  void EventReplaceImage();

  void EventImportImage(std::string_view source);
  /// A null scene is no event.
  void EventEditScene(const HeadScene* scene);
  void EventPerformScene(const HeadScene* scene);
  void EventMashUp(const HeadScene* scene);
  /// `shareMethod` is "Upload" for a scene that is published.
  void EventShare(const std::string& shareMethod, const std::string& shareFormat,
                  const HeadScene& scene);

  // The galleries. `category` is the gallery that the scene was found in.

  void EventViewGallery(std::string_view link);
  /// Once an install.
  void EventPresentedCats(std::span<const std::string> tileLinks);
  void EventSearch(const std::string& searchStr, bool cached);
  void EventDownloadScene(const std::string& category, const std::string& userId,
                          const std::string& sceneId, float downloadTime);
  void EventAddLike(const std::string& category, const std::string& userId,
                    const std::string& sceneId);
  void EventRemoveLike(const std::string& category, const std::string& userId,
                       const std::string& sceneId);
  void EventAddFollow() { EventNoParams("AddFollow"); }
  void EventComplaint(std::string_view userId, std::string_view sceneId,
                      QV::VelvaneComplaintElement element, QV::VelvaneComplaintCategory category,
                      bool newComplaint);

  // `self` is whether the query is about the signed-in user.
  void EventQueryUserLikes(bool self) { EventQuery("QueryUserLikes", self); }
  void EventQuerySceneLikes(bool self) { EventQuery("QuerySceneLikes", self); }
  void EventQueryFollowingLatest(bool self) { EventQuery("QueryFollowingLatest", self); }
  void EventQueryFollowingUsers(bool self) { EventQuery("QueryFollowingUsers", self); }
  void EventQueryFollowers(bool self) { EventQuery("QueryFollowers", self); }

  // Social networks

  void EventFacebookConnect(bool success);
  void EventFacebookPublish(bool success, std::string_view error);
  void EventFacebookInvite(bool success, std::string_view error);
  void EventTwitterPublish(bool success, std::string_view error);
  void EventAddSocialFollow(std::string_view type);

  // Prompts and help

  void EventUIAskedForReview(std::string_view requestType, bool response, int attempts);
  void EventUIAskedForNotifications(std::string_view requestType, bool response, int attempts);
  /// Steps count from 0.
  void EventTutorialStep(const std::string& trackName, int stepNumber, int stepCount);
  void EventVideoView(std::string_view label, float time);

  // Push messages. An empty error is a success.

  void EventNotificationAttemptReg();
  void EventNotificationGotToken(std::string_view error);
  void EventNotificationCreatedEndpoint(const std::string& error);
  void EventNotificationReceived();
  void EventNotificationClicked(std::string_view notifyCat, std::string_view userId,
                                std::string_view sceneId);

  void EventNoParams(std::string_view label);

 private:
  using PPEvent = CloudAnalytics::PPEvent;

  void Record(PPEvent event);
  /// Also gives it, with its attributes, to the mobile analytics service.
  void RecordAndMirror(PPEvent event);
  PPEvent DeviceEvent(std::string name);

  void EventQuery(std::string name, bool self);
  void EventOutcome(std::string name, bool success, std::string_view error);
  void EventOfScene(std::string name, const HeadScene* scene);

  bool _poseEventThisSession = false;
  bool _regEventThisSession = false;
  bool _repImageEventThisSession = false;
};
