/*
 * Turns what happens in the app into named events with attributes, flags and metrics, and hands
 * them to up to three receivers. Record passes an event to CloudAnalytics for the backend,
 * LogEventWhenReady gives one to the mobile analytics service, and Social() tells the social
 * network. Each method chooses its own receivers, and the names and parameters can differ between
 * them, so changing one event may mean editing two or three calls. The state kept here is three
 * flags for a run and one preference for an install.
 */
#include "cloud/session/events.h"

#include "cloud/mobile/services.h"
#include "cloud/session/login.h"
#include "cloud/session/names.h"
#include "cloud/session/session.h"
#include "cloud/session/value_reports.h"
#include "core/native_share.h"
#include "core/unicode.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"

using mobile::LogEventWhenReady;
namespace standard = mobile::standard;

namespace {

// The limits of the analytics service
constexpr std::size_t MaxErrorLength = 254;
constexpr std::size_t MaxMetricsInEvent = 36;

constexpr char PresentedCatsKey[] = "PresCats";

// Cuts by code point and not by byte, so a multi-byte character is never split: of 300 characters
// the first 254 stay. The result can therefore take more than 254 bytes.
std::string Shortened(std::string_view text) {
  return QV::Unicode::ToUtf8(QV::Unicode::ToUtf32(text).substr(0, MaxErrorLength));
}

// These words are a value in the sign-up events but a parameter's name in EventLogIn, so rewording
// one changes both.
std::string LoginMethod(bool isSocial) { return isSocial ? "Facebook" : "Guest"; }

}  // namespace

// The account

void CloudEvents::EventLogIn() {
  const bool isLinked = Facet<CloudSession>().Social().IsLinkedToFacebook();
  // Asking about the last run's crash also counts it.
  if (Facet<CloudAnalytics>().HasAnalytics()) {
    Record(DeviceEvent("Login")
               .AddFlag("Facebook", isLinked)
               .AddAttribute("Platform", NativeShare::GetPlatform())
               .AddFlag("Crashed", QV::LogRecorder::DidCrash()));
  }
  // This event and the install value do not depend on HasAnalytics. The method is the parameter's
  // name here: a linked user sends "Facebook" as "true", any other "Guest" as "true".
  LogEventWhenReady({standard::Login, {{LoginMethod(isLinked), "true"}}});
  Facet<CloudValueReports>().ReportInstallValue();
}

// Each figure runs from the start of the login to the end of that step, so these are running
// totals and not the lengths of single steps. If `cognito` ends 1.5 seconds after the start and
// `zobUser` 2 seconds after it, the metrics are 1.5 and 2. "Total" ends at the moment of this
// call, so any delay in calling is counted in.
void CloudEvents::EventLoginTime() {
  const CloudLogin::LoginTimes& times = Facet<CloudLogin>().GetLoginTimes();
  const struct {
    const char* metric;
    const char* label;
    QV::DateTime end;
  } steps[] = {
      {"Total", "total", QV::LongTime::GetDateTimeNow()},
      {"Cognito", "cognito", times.cognito},
      {"ZobUser", "zobUser", times.zobUser},
      {"VelvUser", "velvUser", times.velvUser},
      {"Tuner", "tuner", times.tuner},
      {"SceneLists", "lists", times.sceneLists},
  };
  PPEvent event("LoginTime");
  std::string line = "Login time";
  // One pass fills both the event and the log line, so the two show the same numbers.
  for (const auto& [metric, label, end] : steps) {
    const float seconds = std::chrono::duration<float>(end - times.start).count();
    event.AddMetric(metric, seconds);
    line += fmt::format(" {}:{}", label, seconds);
  }
  Log::Info("{}", line);
  Record(event);
}

// Tells the social network and the mobile service; nothing is recorded for the backend here.
void CloudEvents::EventNewAccount() {
  const CloudSession& session = Facet<CloudSession>();
  const std::string method = LoginMethod(session.IsLinkedToFacebook());
  session.Social().LogAccountCreate(method);
  LogEventWhenReady({standard::SignUp, {{standard::SignUp, method}}});
}

// `hasFBData` also picks the sign-up method for the other two receivers, so true reports
// "Facebook" without asking the session whether the account is linked.
void CloudEvents::EventCreateUser(bool hasGeoData, bool hasFBData) {
  Record(PPEvent("CreateUser")
             .AddFlag("HasGeoData", hasGeoData)
             .AddFlag("HasFBData", hasFBData)
             .AddFlag("HasName", !Facet<CloudNames>().HasGuestName()));
  Facet<CloudSession>().Social().LogAccountCreate(LoginMethod(hasFBData));
  ReportFirebaseSignup(LoginMethod(hasFBData));
}

void CloudEvents::ReportFirebaseSignup(const std::string& type) {
  LogEventWhenReady({standard::SignUp, {{"Method", type}}});
}

// The app's health

void CloudEvents::EventError(std::string_view msg, std::string_view stackTrace) {
  // The two texts are cut separately, so each may fill its 254 characters.
  Record(PPEvent("Error")
             .AddAttributeUnlessEmpty("Msg", Shortened(msg))
             .AddAttributeUnlessEmpty("Stack", Shortened(stackTrace)));
}

void CloudEvents::EventFailedImageLoad(std::string_view type, int width, int height) {
  // Returns before the log line too, so without analytics the failure leaves no trace here.
  if (!Facet<CloudAnalytics>().HasAnalytics()) return;
  Log::Error("Couldn't load an image of type: {}, {}, {}", type, width, height);
  Record(PPEvent("FailedImageLoad")
             .AddAttribute("ImageType", type.empty() ? "unknown" : type)
             .AddAttribute("ImageWidth", std::to_string(width))
             .AddAttribute("ImageHeight", std::to_string(height)));
}

// Sends as many events as the metrics need, in the order of the map's keys. If DeviceEvent adds no
// metrics of its own, 80 go out as 36, 36 and 8. An empty map sends nothing.
void CloudEvents::EventFps(const std::map<std::string, float>& metrics) {
  for (auto next = metrics.begin(); next != metrics.end();) {
    PPEvent event = DeviceEvent("FPS");
    // The size is the event's own, so metrics already put in by DeviceEvent count towards the
    // limit. `next` is shared with the outer loop, which lets the following event go on where this
    // one stopped.
    for (; next != metrics.end() && event.e.metrics.size() < MaxMetricsInEvent; ++next) {
      event.AddMetric(next->first, next->second);
    }
    Record(event);
  }
}

// Making scenes. The events that describe one are in scene_events.cpp.

void CloudEvents::EventPose() {
  // std::exchange returns the old flag and sets it to true, so the first call finds false and
  // records, and later calls do nothing. The flag lives in this object, so a new object starts
  // afresh. The two methods below work the same way, each with its own flag.
  if (!std::exchange(_poseEventThisSession, true)) EventNoParams("Pose");
}

void CloudEvents::EventRegistration() {
  if (!std::exchange(_regEventThisSession, true)) EventNoParams("Registration");
}

void CloudEvents::EventReplaceImage() {
  if (!std::exchange(_repImageEventThisSession, true)) EventNoParams("ReplaceImage");
}

void CloudEvents::EventImportImage(std::string_view source) {
  Record(PPEvent("ImportImage").AddAttribute("Source", CloudAnalytics::OrNull(source)));
}

// The galleries

void CloudEvents::EventViewGallery(std::string_view link) {
  if (!link.empty()) Record(PPEvent("ViewGallery").AddAttribute("Link", link));
}

void CloudEvents::EventPresentedCats(std::span<const std::string> tileLinks) {
  // An empty list returns before the preference is set, so a later call that has tiles can still
  // be the one that counts.
  if (tileLinks.empty() || host::Prefs().GetInt(PresentedCatsKey) != 0) return;
  // Set before the event is recorded, so the install counts as done whatever becomes of the event.
  host::Prefs().SetInt(PresentedCatsKey, 1);
  // The links travel as one text: "a" and "b" become "a;b".
  Record(PPEvent("PresentCats").AddAttribute("Cats", fmt::to_string(fmt::join(tileLinks, ";"))));
}

// An empty search reaches none of the three receivers. Only the backend learns whether the result
// was cached.
void CloudEvents::EventSearch(const std::string& searchStr, bool cached) {
  if (searchStr.empty()) return;
  Record(PPEvent("Search").AddAttribute("String", searchStr).AddFlag("Cached", cached));
  Facet<CloudSession>().Social().LogSearch(searchStr);
  LogEventWhenReady({standard::Search, {{standard::SearchTerm, searchStr}}});
}

// The download time is a metric for the backend but text for the mobile service, where it travels
// among the other text parameters.
void CloudEvents::EventDownloadScene(const std::string& category, const std::string& userId,
                                     const std::string& sceneId, float downloadTime) {
  Record(PPEvent("DLScene")
             .AddAttribute("Category", category)
             .AddAttribute("UserId", userId)
             .AddAttribute("SceneId", sceneId)
             .AddMetric("DLTime", downloadTime));
  LogEventWhenReady({standard::ViewItem,
                     {{standard::Origin, userId},
                      {standard::ItemId, sceneId},
                      {standard::ItemCategory, category},
                      {"DLTime", fmt::to_string(downloadTime)}}});
}

// All three receivers hear of the like, but only the backend is told the category.
void CloudEvents::EventAddLike(const std::string& category, const std::string& userId,
                               const std::string& sceneId) {
  Record(PPEvent("Like")
             .AddAttribute("Category", category)
             .AddAttribute("UserId", userId)
             .AddAttribute("SceneId", sceneId));
  Facet<CloudSession>().Social().LogLike(userId, sceneId);
  LogEventWhenReady(
      {standard::SelectContent, {{standard::ContentType, userId}, {standard::ItemId, sceneId}}});
}

// Tells the mobile service alone. Unlike EventAddLike, it records nothing for the backend and does
// not call the social network.
void CloudEvents::EventRemoveLike(const std::string& category, const std::string& userId,
                                  const std::string& sceneId) {
  LogEventWhenReady({"UnlikeScene",
                     {{standard::Origin, userId},
                      {standard::ItemId, sceneId},
                      {standard::ItemCategory, category}}});
}

void CloudEvents::EventComplaint(std::string_view userId, std::string_view sceneId,
                                 QV::VelvaneComplaintElement element,
                                 QV::VelvaneComplaintCategory category, bool newComplaint) {
  // Both names go into two events, so they are made once as strings. The ids and the "New" flag go
  // to the backend only.
  const std::string what(QV::EnumName(element));
  const std::string why(QV::EnumName(category));
  Record(PPEvent("Complaint")
             .AddAttribute("UserID", userId)
             .AddAttribute("SceneID", sceneId)
             .AddAttribute("Element", what)
             .AddAttribute("Category", why)
             .AddFlag("New", newComplaint));
  LogEventWhenReady({"FileComplaint", {{"Element", what}, {"Category", why}}});
}

// The public query methods differ only in the name that they pass here, which becomes the name of
// the event.
void CloudEvents::EventQuery(std::string name, bool self) {
  Record(PPEvent(std::move(name)).AddFlag("Self", self));
}

// Social networks

void CloudEvents::EventFacebookConnect(bool success) {
  Record(PPEvent("FacebookConnect").AddFlag("Success", success));
  // The mobile service gets this as a login, with the outcome under "Facebook". EventLogIn sends
  // the same event for a linked user, so the two are counted together there.
  LogEventWhenReady({standard::Login, {{"Facebook", CloudAnalytics::FlagText(success)}}});
}

void CloudEvents::EventFacebookPublish(bool success, std::string_view error) {
  EventOutcome("FacebookPublish", success, error);
}

void CloudEvents::EventFacebookInvite(bool success, std::string_view error) {
  EventOutcome("FacebookInvite", success, error);
}

void CloudEvents::EventTwitterPublish(bool success, std::string_view error) {
  EventOutcome("TwitterPublish", success, error);
}

void CloudEvents::EventAddSocialFollow(std::string_view type) {
  RecordAndMirror(PPEvent("AddSocialFollow").AddAttribute("Type", type));
}

// Serves publishing and inviting alike. RecordAndMirror gives the mobile service the same event
// name as the backend, so renaming one in a caller changes it for both.
void CloudEvents::EventOutcome(std::string name, bool success, std::string_view error) {
  RecordAndMirror(PPEvent(std::move(name))
                      .AddFlag("Success", success)
                      .AddAttribute("Error", CloudAnalytics::OrNull(error)));
}

// Prompts and help

void CloudEvents::EventUIAskedForReview(std::string_view requestType, bool response, int attempts) {
  Record(PPEvent("AppStoreReviewRequest")
             .AddAttribute("RequestType", requestType)
             .AddFlag("Response", response)
             .AddMetric("Attempts", attempts)
             .AddAttribute("OS", host::Device::OperatingSystem())
             .AddAttribute("Device", host::Device::Model()));
}

void CloudEvents::EventUIAskedForNotifications(std::string_view requestType, bool response,
                                               int attempts) {
  Record(PPEvent("NotificationRequest")
             .AddAttribute("RequestType", requestType)
             .AddFlag("Response", response)
             .AddMetric("Attempts", attempts));
}

void CloudEvents::EventTutorialStep(const std::string& trackName, int stepNumber, int stepCount) {
  Log::Info("Tutorial {} {}({})", trackName, stepNumber, stepCount);
  if (trackName.empty() && Facet<CloudAnalytics>().HasAnalytics()) return;
  Record(PPEvent("TutorialStep")
             .AddAttribute("TrackName", trackName)
             .AddMetric("StepNumber", stepNumber)
             .AddMetric("StepCount", stepCount));
  // Steps count from 0, so of 5 steps only number 4 gets past this line, as 4 + 1 is 5. Earlier
  // steps are recorded above but do not report a completed tutorial.
  if (stepNumber + 1 != stepCount) return;
  Facet<CloudSession>().Social().LogTutCompleted(trackName);
  LogEventWhenReady({standard::LevelEnd, {{standard::LevelName, trackName}}});
}

void CloudEvents::EventVideoView(std::string_view label, float time) {
  if (label.empty()) return;
  Record(PPEvent("VideoView").AddAttribute("Name", label).AddMetric("Time", time));
}

// Push messages

void CloudEvents::EventNotificationAttemptReg() { Record(DeviceEvent("NotificationAttemptReg")); }

void CloudEvents::EventNotificationGotToken(std::string_view error) {
  Record(DeviceEvent("NotificationGotToken").AddAttribute("Error", CloudAnalytics::OrNull(error)));
}

void CloudEvents::EventNotificationCreatedEndpoint(const std::string& error) {
  Record(DeviceEvent("NotificationCreatedEndpoint")
             .AddAttribute("Error", CloudAnalytics::OrNull(error)));
  // The mobile service tells the two outcomes apart by the event's name, while the backend gets
  // one event with the error as an attribute.
  if (error.empty()) {
    LogEventWhenReady({"NotificationsRegSuccess"});
  } else {
    LogEventWhenReady({"NotificationsRegError", {{"Error", error}}});
  }
}

void CloudEvents::EventNotificationReceived() { Record(DeviceEvent("NotificationReceived")); }

void CloudEvents::EventNotificationClicked(std::string_view notifyCat, std::string_view userId,
                                           std::string_view sceneId) {
  Record(DeviceEvent("NotificationClicked")
             .AddAttributeUnlessEmpty("NotifyCat", notifyCat)
             .AddAttributeUnlessEmpty("UserID", userId)
             .AddAttributeUnlessEmpty("SceneID", sceneId));
  // Carries no parameters: the category, user and scene go to the backend only.
  LogEventWhenReady({"NotificationClicked"});
}

// What they share

void CloudEvents::EventNoParams(std::string_view label) {
  // The label becomes the event's name, so an empty one is dropped.
  if (!label.empty()) Record(PPEvent(std::string(label)));
}

// Takes the event by value, so a caller can hand over a temporary or keep its own copy, as
// RecordAndMirror does.
void CloudEvents::Record(PPEvent event) { Facet<CloudAnalytics>().RecordEvent(std::move(event)); }

void CloudEvents::RecordAndMirror(PPEvent event) {
  // Passes a copy, because the next line still reads `event`; moving it here would leave nothing
  // dependable to mirror. Only the name and the attributes are mirrored, not the metrics.
  Record(event);
  LogEventWhenReady({event.e.eventType, {event.e.attributes.begin(), event.e.attributes.end()}});
}

CloudEvents::PPEvent CloudEvents::DeviceEvent(std::string name) {
  return Facet<CloudAnalytics>().DeviceEvent(std::move(name));
}
