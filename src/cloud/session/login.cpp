/*
 * Runs a login as one chain of callbacks: open a session, obtain the identity id, load what the
 * app needs, then judge the outcome. BeginLogin raises _loggingIn, ReadUser starts five steps side
 * by side that report into one shared Steps, and FinalizeReadUser runs once all of them have
 * answered. The flag keeps logins from overlapping, so a path that ends a login has to lower it
 * before the caller hears the result. IsLoggedIn tests the state that is left behind, not a stored
 * answer.
 */
#include "cloud/session/login.h"

#include "cloud/session/velvane_aws.h"
#include "platform/base/log.h"
#include "tuning/tuner/tuner.h"

using QV::LongTime::GetDateTimeNow;

/// What the steps that run side by side have found.
struct CloudLogin::Steps {
  CloudUsers::ReadZobUserResults profile{};
  CloudUsers::UpdateVelvUserResults account{};
  std::optional<QV::TunablesData> tunables;

  // Only the two user records count here: a location, tuner or scene list step that brings nothing
  // does not make the login fail. An error in either record outranks a missing profile, so
  // UserNotFound implies that the account step succeeded.
  LogInResults Result() const {
    using enum CloudUsers::ReadZobUserResults;
    if (account != CloudUsers::UpdateVelvUserResults::Success || profile == Error) {
      return LogInResults::Error;
    }
    return profile == UserNotFound ? LogInResults::UserNotFound : LogInResults::Success;
  }
};

void CloudLogin::LogIn(const std::string& fbtb, const std::string& loginCommand,
                       LogInCallback fnLoggedIn) {
  Until([this] { return !_loggingIn; }, [=, this] { BeginLogin(fbtb, loginCommand, fnLoggedIn); });
}

void CloudLogin::BeginLogin(const std::string& fbtb, const std::string& loginCommand,
                            LogInCallback done) {
  _loggingIn = true;
  _loginTimes.start = GetDateTimeNow();
  CloudSession& session = Facet<CloudSession>();
  session.OpenSession(fbtb, loginCommand);
  Facet<CloudAnalytics>().StartAnalytics();
  Facet<CloudPush>().StartPush();
  Facet<CloudFollows>().ForgetFollowedUserViews();
  Facet<CloudFollowingFeed>().ResetFollowingFeed();
  Facet<CloudMyScenes>().InvalidateMyScenes();

  session.GetCredentialsIdentityId([this, done](const std::string& identityId) {
    _loginTimes.cognito = GetDateTimeNow();
    Facet<CloudSession>().SetUserId(identityId);
    if (!identityId.empty()) return ReadUser(identityId, done);
    // FinalizeReadUser is not reached on this path, so the flag falls here. Left up, it would hold
    // back each later LogIn for good.
    _loggingIn = false;
    done(LogInResults::Error);
  });
}

void CloudLogin::ReadUser(const std::string& identityId, LogInCallback done) {
  Facet<CloudEvents>().EventLogIn();
  Log::Info("Got identity: {}", identityId);
  Facet<CloudSession>().UpdateDeviceUserIdFromCredentials();
  CloudUsers& users = Facet<CloudUsers>();
  users.ForgetUsersOtherThan(identityId);

  // Must equal the number of steps below that call stepDone. Set too high, the login never ends;
  // too low, it is judged before some records have arrived.
  constexpr std::size_t StepCount = 5;
  const auto steps = std::make_shared<Steps>();
  const Action stepDone = AfterAll(StepCount, [=, this] { done(FinalizeReadUser(*steps)); });

  CloudGeolocation& geolocation = Facet<CloudGeolocation>();
  // A location that is already known counts as a finished step.
  geolocation.GetGeoloc() ? stepDone() : geolocation.AWSGeoloc(stepDone);
  users.ReadZemblorUser([=, this](CloudUsers::ReadZobUserResults result) {
    _loginTimes.zobUser = GetDateTimeNow();
    steps->profile = result;
    stepDone();
  });
  users.UpdateVelvaneUser([=, this](CloudUsers::UpdateVelvUserResults result) {
    _loginTimes.velvUser = GetDateTimeNow();
    steps->account = result;
    stepDone();
  });
  Tuner::InitLoggingIn(Facet<VelvaneAws>(), [=, this](const std::optional<QV::TunablesData>& td) {
    _loginTimes.tuner = GetDateTimeNow();
    steps->tunables = td;
    stepDone();
  });
  Facet<CloudServerLists>().GetFeaturedScenes([=, this](const QV::SceneList&) {
    _loginTimes.sceneLists = GetDateTimeNow();
    stepDone();
  });
}

CloudLogin::LogInResults CloudLogin::FinalizeReadUser(const Steps& steps) {
  Tuner::InitPostLogin(Facet<VelvaneAws>(), steps.tunables);
  Facet<CloudConsent>().GeolocTestGDPRCountry();
  Facet<CloudServerLists>().InitSearchBlacklist();
  // Lowered before the consent events and the announcement, so IsLoggedIn can already hold while
  // they run.
  _loggingIn = false;
  Facet<CloudConsent>().ProecessQueuedConsentEvents();
  if (!Tuner::CheckBuildVersion()) return LogInResults::UpdateRequired;

  const LogInResults result = steps.Result();
  if (result == LogInResults::Success) AnnounceLogin();
  // Records kept from before a failed login would count it as logged in.
  if (result == LogInResults::Error) Facet<CloudUsers>().ForgetUsersOtherThan("");
  return result;
}

void CloudLogin::AnnounceLogin() {
  Facet<CloudEvents>().EventLoginTime();
  Facet<CloudAnalytics>().IdentifyForCrashlytics();
  // Relies on being called after Success alone, which requires the account step to have succeeded.
  const QV::VelvaneUser& account = *Facet<CloudUsers>().GetVelvaneUser();
  // Equal stamps tell a first login: created at 500 and last seen at 500 is new, 500 and 900 is
  // not.
  if (account.LastLoginUTC == account.CreatedUTC) Facet<CloudEvents>().EventNewAccount();
}

void CloudLogin::RefreshCredentials(LogInCallback fnLoggedIn) {
  CloudSession& session = Facet<CloudSession>();
  if (!session.Credentials()) return fnLoggedIn(LogInResults::Success);
  Log::Info("Refreshing Credentials");
  LogIn("", "", std::move(fnLoggedIn));
}

bool CloudLogin::IsLoggedIn() const {
  const CloudSession& session = Facet<CloudSession>();
  const CloudUsers& users = Facet<CloudUsers>();
  return !_loggingIn && !MyId().empty() && session.Credentials() && session.HasDatabase() &&
         users.GetZemblorUser() && users.GetVelvaneUser();
}

void CloudLogin::WaitForLogin(Action fnLoggedIn) {
  Until([this] { return IsLoggedIn(); }, std::move(fnLoggedIn));
}
