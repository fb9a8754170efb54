/*
 * Sends analytics events and keeps the session that they belong to. StartAnalytics makes the
 * client and the endpoint, then resumes or creates a session; without a client, RecordEvent drops
 * what it is given. Otherwise an event waits for the login, and SendEvent stamps it, attaches the
 * session and sends it. The pause time and session id are kept in the preferences, so that a later
 * run can still report the end of a session it did not start. The crash reporter's user and the
 * advertising id are handled here too.
 */
#include "cloud/session/analytics.h"

#include "cloud/session/aws_settings.h"
#include "cloud/session/login.h"
#include "cloud/session/session.h"
#include "cloud/session/users.h"
#include "core/checksum.h"
#include "core/log_recorder.h"
#include "core/native_share.h"
#include "platform/base/log.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

using namespace std::chrono_literals;
namespace LongTime = QV::LongTime;

namespace {

constexpr char PauseTimeKey[] = "AWSSessionPause";
constexpr char PausedSessionKey[] = "AWSSessionID";
constexpr char NeverPaused[] = "0";
constexpr char PauseTimePattern[] = "%m/%d/%Y %H:%M:%S";
// Stands in for a stored pause time that cannot be read. It lies so far back that the pause counts
// as too long and a new session starts.
constexpr QV::DateTime EarliestTime = std::chrono::sys_days(1y / 1 / 1);

constexpr char EndpointId[] = "QV_Event_Endpoint";
constexpr char ZeroAdId[] = "00000000-0000-0000-0000-000000000000";

/// "2019-03-04T05:06:07.089Z"
std::string Timestamp(QV::DateTime time) {
  // Rounding down, not towards zero, keeps the fraction from being negative before 1970. Digits
  // finer than a millisecond are cut: 7.0896 seconds end in "07.089Z".
  const auto fraction = time - std::chrono::floor<std::chrono::seconds>(time);
  return fmt::format("{}.{:03}Z", LongTime::Format(time, "%04Y-%m-%dT%H:%M:%S"), fraction / 1ms);
}

std::string NewSessionId() {
  // The cuts below expect 32 digits without dashes and make groups of 8, 4, 4, 4 and 12. An id of
  // fewer than 20 characters would make substr throw.
  const std::string id = QV::Storage::GenerateGuid();
  return fmt::format("{}-{}-{}-{}-{}", id.substr(0, 8), id.substr(8, 4), id.substr(12, 4),
                     id.substr(16, 4), id.substr(20));
}

}  // namespace

void CloudAnalytics::RecordEvent(PPEvent event, std::optional<QV::DateTime> backDate) {
  if (!_awsppClient) return;
  // The event is copied into the callback, since the login may finish after this call has
  // returned. The callback also holds this object, which must still exist by then.
  Facet<CloudLogin>().WaitForLogin([this, event, backDate] { SendEvent(event.e, backDate); });
}

void CloudAnalytics::SendEvent(cloud::AnalyticsEvent event, std::optional<QV::DateTime> backDate) {
  // Tested again because StartAnalytics may have dropped the client while the event waited for the
  // login.
  if (!_awsppClient) return;
  const QV::DateTime now = LongTime::ToDateTime(QV::VelvaneAuthCredentials::GetServerTime());
  event.timestamp = Timestamp(backDate.value_or(now));
  event.session = _awsSession;
  // A back-dated event belongs to the session that was paused, so it carries the id saved by
  // PauseAWSSession. Only the event's copy changes; _awsSession keeps the current id.
  if (event.session && backDate) event.session->id = host::Prefs().GetString(PausedSessionKey);

  cloud::EventsRequest request;
  request.batchItem["0"] = {_awsPubEndpoint, {{"0", std::move(event)}}};
  // A failure is logged and the event is not queued again here.
  Await(_awsppClient->PutEvents(QV::AwsConstants::VelvaneMobileAnalyticsAppId(), request),
        [](const Nothing*, const std::exception_ptr& error) {
          if (!error) return;
          Log::Error("Exception thrown on Record Event: \n");
          Log::Error("{}", OutputFlattenedExceptions(error));
        });
}

void CloudAnalytics::StartAnalytics() {
  // Dropping the old client first means that a call with UseMA off also stops the sending of
  // events.
  _awsppClient.reset();
  if (!Tuner::Data.UseMA) return;

  CloudSession& session = Facet<CloudSession>();
  cloud::ClientConfig config = CloudSession::BackendConfig();
  config.timeout = 10s;
  config.maxErrorRetry = 10;
  _awsppClient.emplace(session.Credentials(), config);
  // The endpoint must be filled in before the last two calls: UpdateEndpoint registers it, and the
  // start event of a new session is sent with it.
  _awsPubEndpoint = {.address = session.GetDeviceId(), .user = {MyId()}};
  UpdateEndpoint();
  ResumeAWSSession();
}

void CloudAnalytics::UpdateEndpoint() {
  const std::string applicationId = QV::AwsConstants::VelvaneMobileAnalyticsAppId();
  Log::Info("Pinpoint application id: {}", applicationId);
  // Uses the client without a test, so it may be called only once StartAnalytics has made one.
  Await(_awsppClient->UpdateEndpoint(applicationId, EndpointId, _awsPubEndpoint),
        [](const cloud::UpdateEndpointResponse* response, const std::exception_ptr& error) {
          if (error) {
            Log::Warning("Exception thrown on updating endpoint: {}", ErrorMessage(error));
          } else if (response->message.empty()) {
            Log::Info("Pinpoint registered endpoint without exception, but no message");
          } else {
            Log::Info("Pinpoint Endpoint Updated: {} with result: {}", EndpointId,
                      response->message);
          }
        });
}

void CloudAnalytics::ResumeAWSSession() {
  const std::string pauseText = host::Prefs().GetString(PauseTimeKey, NeverPaused);
  // No pause was ever stored, so there is no earlier session to close.
  if (pauseText == NeverPaused) return CreateAWSSession();

  const QV::DateTime pause = LongTime::ToDateTime(pauseText).value_or(EarliestTime);
  const std::chrono::seconds longestPause(QV::AwsConstants::TimeToSessionRestart);
  if (LongTime::GetDateTimeNow() - pause > longestPause) {
    // The new session comes first because SendEvent can put the saved id only into a session that
    // exists, and after a restart of the app there is none. The stop event is then dated to the
    // moment of the pause.
    CreateAWSSession();
    EventSessionStop(pause);
  } else if (!_awsSession) {
    CreateAWSSession();
  }
}

void CloudAnalytics::PauseAWSSession() {
  if (!_awsSession) return;
  const QV::DateTime now = LongTime::GetDateTimeNow();
  // Nothing is sent at this point, as the pause may turn out short. The time and the id are what
  // ResumeAWSSession and SendEvent need to close the session later.
  host::Prefs().SetString(PauseTimeKey, LongTime::Format(now, PauseTimePattern));
  host::Prefs().SetString(PausedSessionKey, _awsSession->id);
}

void CloudAnalytics::CreateAWSSession() {
  // Set before the start event is recorded, because SendEvent takes the session from this member.
  _awsSession = {.id = NewSessionId(), .startTimestamp = Timestamp(LongTime::GetDateTimeNow())};
  EventSessionStart();
}

void CloudAnalytics::EventSessionStart() { RecordEvent(PPEvent("_session.start")); }

void CloudAnalytics::EventSessionStop(QV::DateTime stopTime) {
  // Passing the time as a back date is also what makes SendEvent use the saved session id.
  RecordEvent(PPEvent("_session.stop"), stopTime);
}

void CloudAnalytics::IdentifyForCrashlytics() {
  const CloudUsers::Profile& user = Facet<CloudUsers>().GetZemblorUser();
  const std::shared_ptr<QV::CrashReporter> reporter = QV::LogRecorder::GetCrashReporter();
  // Does nothing until both a user and a crash reporter are there, so it has to be called again
  // once they are.
  if (!user || !reporter) return;
  Log::Info("identify user for Crashlytics");
  Log::Info("name: {}", user->Name);
  reporter->SetUserId(user->Name);
  reporter->SetCustomKey("cuid", MyId());
  if (!user->fbEmail.empty()) reporter->SetCustomKey("email", user->fbEmail);
  Log::Info("Done with identify user for Crashlytics");
}

void CloudAnalytics::SetAdId() {
  const std::string id = host::CurrentSettings().Text("device.advertising_id");
  // A missing id and ZeroAdId both leave the cached id empty; only the log lines tell them apart.
  _cachedAdID = id == ZeroAdId ? "" : id;
  if (id.empty()) return Log::Info("Failed to get AdId");

  const bool allowsTracking = id != ZeroAdId;
  Log::Info("advertisingId {} {}", id, FlagText(allowsTracking));
}

CloudAnalytics::PPEvent CloudAnalytics::DeviceEvent(std::string name) {
  // The chain ends in a reference to the temporary event, which the return copies into the result
  // before the temporary is gone.
  return PPEvent(std::move(name))
      .AddAttribute("OS", host::Device::OperatingSystem())
      .AddAttribute("Device", host::Device::Model())
      .AddAttribute("Version", NativeShare::GetFullBuildVersion())
      .AddAttribute("DID", Facet<CloudSession>().GetDeviceId());
}

auto CloudAnalytics::PPEvent::AddAttribute(std::string key, std::string_view value) -> PPEvent& {
  e.attributes.emplace(std::move(key), value);
  return *this;
}

auto CloudAnalytics::PPEvent::AddAttributeUnlessEmpty(std::string key, std::string_view value)
    -> PPEvent& {
  // Returns the event unchanged for an empty value, so that a chain of calls can go on.
  return value.empty() ? *this : AddAttribute(std::move(key), value);
}

auto CloudAnalytics::PPEvent::AddMetric(std::string key, double value) -> PPEvent& {
  e.metrics.emplace(std::move(key), value);
  return *this;
}
