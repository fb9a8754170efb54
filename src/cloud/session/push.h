#pragma once

#include "cloud/mobile/messaging.h"
#include "cloud/session/cloud_facet.h"
#include "platform/cloud/push.h"

/// Makes this device reachable by push messages. It keeps an endpoint at the backend, lists that in
/// the user's account and subscribes it to announcements. A failure is logged, and the next login
/// tries again.
class CloudPush : public virtual CloudFacet {
 public:
  /// Asks for the device's token. `fnReceived` gets each message whose notification is clicked.
  void InitFirebaseListeners(std::function<void(const mobile::Message&)> fnReceived);

  /// At the start of each login, for its new credentials.
  void StartPush();
  /// Every frame while logged in. Checks the endpoint once a login, as soon as there is a token.
  void UpdateSNS();

  /// The user has agreed to notifications.
  void RegisterDeviceForNotifications();

  /// A followed user has posted.
  void PostNotificationReceived();

  /// Whether publishing a scene notifies the user's followers.
  void EnablePostNotifications(bool enable) { _postNotificationsEnabled = enable; }
  bool ArePostNotificationsEnabled() const { return _postNotificationsEnabled; }

 private:
  void OnFirebaseTokenReceived(const std::string& token);

  void CheckCreateSnsPlatformEndpoint();
  void CreateSnsPlatformEndpoint(Action fnDone);
  void CheckSnsEndpoint();
  bool IsEndpointValid(const cloud::EndpointAttributes& attributes) const;
  void RepairEndpoint();
  void UseEndpoint();
  void AddSnsEndpointToVelvaneUser();
  void SubscribeToSnsAnnounce();
  void SubscribeToSnsTopic(const std::string& topicArn,
                           std::function<void(const std::string& subscriptionArn)> fnSubscribed);

  /// Drops the outcome when another login has begun, since that may be another user's.
  template <class T>
  void AwaitInThisLogin(Task<T> task, std::type_identity_t<Completion<T>> done);

  std::shared_ptr<cloud::PushClient> _snsClient;
  std::string _snsDeviceToken;  ///< Never log it.
  bool _snsDeviceTokenChecked = false;
  std::string _snsEndpointArn;
  bool _postNotificationsEnabled = true;
};
