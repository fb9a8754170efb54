#include "cloud/session/push.h"

#include "cloud/mobile/services.h"
#include "cloud/session/aws_settings.h"
#include "cloud/session/database.h"
#include "cloud/session/events.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "cloud/social/following_feed.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"

namespace {

constexpr char EndpointKey[] = "SnsEndpoint";
constexpr char SubscriptionKey[] = "SnsAnnounce";

mobile::Messaging& Messaging() { return mobile::Services::Current().messaging; }

bool HasToken(const cloud::EndpointAttributes& attributes, std::string_view deviceToken) {
  const auto token = attributes.find("Token");
  if (token == attributes.end()) {
    Log::Error("CheckSnsEndpoint Token attribute not found");
    return false;
  }
  const bool matches = ToLowerAscii(token->second) == ToLowerAscii(deviceToken);
  if (!matches) Log::Info("CheckSnsEndpoint tokens don't match");
  return matches;
}

bool IsEnabled(const cloud::EndpointAttributes& attributes) {
  const auto enabled = attributes.find("Enabled");
  if (enabled == attributes.end()) {
    Log::Error("CheckSnsEndpoint Token Enabled not found");
    return false;
  }
  const bool isEnabled = ToLowerAscii(enabled->second) == "true";
  if (!isEnabled) Log::Info("CheckSnsEndpoint endpoint not enabled");
  return isEnabled;
}

}  // namespace

template <class T>
void CloudPush::AwaitInThisLogin(Task<T> task, std::type_identity_t<Completion<T>> done) {
  Await(task, [this, client = _snsClient, done](const T* result, const std::exception_ptr& error) {
    if (client == _snsClient) done(result, error);
  });
}

void CloudPush::InitFirebaseListeners(std::function<void(const mobile::Message&)> fnReceived) {
  Messaging().RequestToken(WhileAlive(std::bind_front(&CloudPush::OnFirebaseTokenReceived, this)));
  Messaging().onMessage.Add(WhileAlive([fnReceived](const mobile::Message& message) {
    Log::Info("Received Firebase notification");
    fnReceived(message);
  }));
}

void CloudPush::OnFirebaseTokenReceived(const std::string& token) {
  _snsDeviceToken = token;
  Log::Info("SNS device token received");
}

void CloudPush::StartPush() {
  Messaging().StopWatching();
  _snsClient = std::make_shared<cloud::PushClient>(Facet<CloudSession>().Credentials(),
                                                   CloudSession::BackendConfig());
  _snsDeviceTokenChecked = false;
}

void CloudPush::UpdateSNS() {
  if (_snsDeviceTokenChecked || _snsDeviceToken.empty()) return;
  _snsDeviceTokenChecked = true;
  CheckCreateSnsPlatformEndpoint();
}

void CloudPush::CheckCreateSnsPlatformEndpoint() {
  _snsEndpointArn = host::Prefs().GetString(EndpointKey);
  if (!_snsEndpointArn.empty()) return CheckSnsEndpoint();
  CreateSnsPlatformEndpoint([this] { CheckSnsEndpoint(); });
}

void CloudPush::CreateSnsPlatformEndpoint(Action fnDone) {
  Log::Info("SNS creating endpoint");
  const auto adopt = [this, fnDone](const std::string* arn, const std::exception_ptr& error) {
    CloudEvents& events = Facet<CloudEvents>();
    if (error) {
      Log::Error("Error creating SNS endpoint: {}", OutputFlattenedExceptions(error));
      events.EventNotificationCreatedEndpoint(OutputFlattenedExceptions(error));
    } else if (arn->empty()) {
      Log::Error("Error creating SNS endpoint: null EndpointArn");
      events.EventNotificationCreatedEndpoint("EndpoinArn was null while creating SNS endpoint.");
    } else {
      _snsEndpointArn = *arn;
      // A subscription goes with the endpoint that this one replaces.
      host::Prefs().DeleteKey(SubscriptionKey);
      host::Prefs().SetString(EndpointKey, *arn);
      Log::Info("SNS endpoint created: {}", *arn);
      events.EventNotificationCreatedEndpoint("");
      SubscribeToSnsAnnounce();
      UseEndpoint();
    }
    fnDone();
  };
  AwaitInThisLogin(_snsClient->CreatePlatformEndpoint(
                       {.platformApplicationArn = QV::AwsConstants::SnsApplicationArn(),
                        .token = _snsDeviceToken,
                        .customUserData = MyId()}),
                   adopt);
}

void CloudPush::CheckSnsEndpoint() {
  if (_snsEndpointArn.empty()) return;
  Log::Info("Checking SNS endpoint attributes: {}", _snsEndpointArn);
  const auto judge = [this](const cloud::EndpointAttributes* attributes,
                            const std::exception_ptr& error) {
    if (error) {
      Log::Error("Exception getting SNS endpoint attributes: {}", ErrorMessage(error));
      return CreateSnsPlatformEndpoint(Ignore);
    }
    if (IsEndpointValid(*attributes)) {
      Log::Info("SNS endpoint is valid.");
    } else {
      RepairEndpoint();
    }
    UseEndpoint();
  };
  AwaitInThisLogin(_snsClient->GetEndpointAttributes(_snsEndpointArn), judge);
}

bool CloudPush::IsEndpointValid(const cloud::EndpointAttributes& attributes) const {
  const bool hasToken = HasToken(attributes, _snsDeviceToken);
  return IsEnabled(attributes) && hasToken;
}

void CloudPush::RepairEndpoint() {
  Log::Info("Setting SNS token and enabling endpoint");
  const cloud::EndpointAttributes attributes{{"Enabled", "true"}, {"Token", _snsDeviceToken}};
  AwaitInThisLogin(_snsClient->SetEndpointAttributes(_snsEndpointArn, attributes),
                   [this](const Nothing*, const std::exception_ptr& error) {
                     if (error) {
                       Log::Error("Exception setting SNS endpoint attributes: {}",
                                  ErrorMessage(error));
                     }
                     SubscribeToSnsAnnounce();
                   });
}

void CloudPush::UseEndpoint() {
  AddSnsEndpointToVelvaneUser();
  Messaging().Watch(Facet<CloudSession>().Functions(), _snsEndpointArn);
}

void CloudPush::AddSnsEndpointToVelvaneUser() {
  const CloudUsers::Account& account = Facet<CloudUsers>().GetVelvaneUser();
  if (!account || !account->SnsEndpoints.insert(_snsEndpointArn).second) return;
  Facet<CloudDatabase>().DDBUpdateAsync(
      QV::UpdateOf<QV::VelvaneUser>(MyId()).AddToSet("SnsEndpoints", {_snsEndpointArn}),
      [](CloudDatabase::DDBUpdateAsyncResults result) {
        if (result == CloudDatabase::DDBUpdateAsyncResults::Success) return;
        Log::Error("Error adding endpoint to VelvaneUser");
      });
}

void CloudPush::SubscribeToSnsAnnounce() {
  if (!host::Prefs().GetString(SubscriptionKey).empty()) return;
  SubscribeToSnsTopic(QV::AwsConstants::SnsTopicQuorvelAnnounce(), [](const std::string& arn) {
    if (!arn.empty()) host::Prefs().SetString(SubscriptionKey, arn);
  });
}

void CloudPush::SubscribeToSnsTopic(const std::string& topicArn,
                                    std::function<void(const std::string&)> fnSubscribed) {
  AwaitInThisLogin(_snsClient->Subscribe({.topicArn = topicArn, .endpoint = _snsEndpointArn}),
                   [=](const std::string* arn, const std::exception_ptr& error) {
                     if (error) {
                       Log::Error("Error subscribing to SNS topic {}: {}", topicArn,
                                  OutputFlattenedExceptions(error));
                       return fnSubscribed("");
                     }
                     Log::Info("Subscribed to SNS topic: {}", topicArn);
                     fnSubscribed(*arn);
                   });
}

void CloudPush::RegisterDeviceForNotifications() {
  // The endpoint itself is UpdateSNS's work, which may be under way.
  Facet<CloudEvents>().EventNotificationAttemptReg();
  Log::Info("Attempting to register for SNS notifications");
}

void CloudPush::PostNotificationReceived() {
  CloudFollowingFeed& feed = Facet<CloudFollowingFeed>();
  feed.InvalidateFollowing();
  feed.CheckLastFollowingUpdateAfter(1);
}
