#pragma once

#include "cloud/session/cloud_facet.h"
#include "core/long_time.h"
#include "platform/cloud/analytics.h"

/// The way of an event to the backend's analytics, and the session that it belongs to. Nothing here
/// reports to its caller: an event that cannot be sent is lost. events.h has the events themselves.
class CloudAnalytics : public virtual CloudFacet {
 public:
  /// An event that is being put together.
  struct PPEvent {
    explicit PPEvent(std::string name) : e{.eventType = std::move(name)} {}

    PPEvent& AddAttribute(std::string key, std::string_view value);
    PPEvent& AddAttributeUnlessEmpty(std::string key, std::string_view value);
    PPEvent& AddFlag(std::string key, bool value) { return AddAttribute(key, FlagText(value)); }
    PPEvent& AddMetric(std::string key, double value);

    cloud::AnalyticsEvent e;
  };

  // How events spell values
  static std::string FlagText(bool flag) { return flag ? "True" : "False"; }
  static std::string OrNull(std::string_view text) {
    return std::string(text.empty() ? "<null>" : text);
  }

  /// An event that already tells the system, the model, the build and the device id.
  PPEvent DeviceEvent(std::string name);

  /// Sends the event once the user is logged in, stamped with that moment. One with a `backDate`
  /// belongs to the session that was paused. Does nothing while analytics are off.
  void RecordEvent(PPEvent event, std::optional<QV::DateTime> backDate = {});

  /// At the start of each login, for its new credentials. The tunable UseMA switches analytics on.
  void StartAnalytics();
  bool HasAnalytics() const { return _awsppClient.has_value(); }

  /// Goes on with the session after a short pause, and otherwise starts a new one.
  void ResumeAWSSession();
  void PauseAWSSession();

  /// Tells the crash reporter who the user is.
  void IdentifyForCrashlytics();

  /// A desktop has no advertising identifier, unless the setting device.advertising_id gives one.
  void SetAdId();
  /// Empty when there is none.
  const std::string& GetAdId() const { return _cachedAdID; }

 private:
  void UpdateEndpoint();
  void CreateAWSSession();
  void EventSessionStart();
  void EventSessionStop(QV::DateTime stopTime);
  void SendEvent(cloud::AnalyticsEvent event, std::optional<QV::DateTime> backDate);

  std::optional<cloud::AnalyticsClient> _awsppClient;
  cloud::AnalyticsEndpoint _awsPubEndpoint;
  std::optional<cloud::AnalyticsSession> _awsSession;
  std::string _cachedAdID;
};
