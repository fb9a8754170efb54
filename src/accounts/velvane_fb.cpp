/*
 * Logs the user in to the social network, reads their profile and friends with graph queries, and
 * sends app events. A login runs from LogIn through WhenInitialized, which starts the network if
 * need be, to FinishLogIn and then GetPlayerInfo, which stores the profile. Friend lists go
 * through DoGetFriends, which needs a login already made and doesn't start one. The linked
 * preference outlives the login itself and tells AutoLogIn whether to try again at a later start.
 */
#include "accounts/velvane_fb.h"

#include <fmt/ranges.h>

#include "app/controller/app_root.h"
#include "cloud/session/velvane_aws.h"
#include "core/json_text.h"
#include "core/lambda_delay.h"
#include "core/report.h"
#include "platform/engine/time.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

/// The network's answers, in its own spelling.
namespace graph {

struct Image {
  std::string url;
  int width = 0, height = 0;
  bool is_silhouette = false;
};
BOOST_DESCRIBE_STRUCT(Image, (), (url, width, height, is_silhouette))

struct Portrait {
  Image data;
};
BOOST_DESCRIBE_STRUCT(Portrait, (), (data))

struct User {
  std::string id, token_for_business, email, first_name;
  std::optional<Portrait> picture;
};
BOOST_DESCRIBE_STRUCT(User, (), (id, token_for_business, email, first_name, picture))

struct Users {
  // Optional, so that DoGetFriends can tell an answer without a list, which counts as a failure,
  // from an empty list, which is a user without friends.
  std::optional<std::vector<User>> data;
};
BOOST_DESCRIBE_STRUCT(Users, (), (data))

struct Error {
  std::string message, type, fbtrace_id;
  int code = 0;
};
BOOST_DESCRIBE_STRUCT(Error, (), (message, type, fbtrace_id, code))

struct Failure {
  std::optional<Error> error;
};
BOOST_DESCRIBE_STRUCT(Failure, (), (error))

}  // namespace graph

namespace {

using host::SocialNetwork;

constexpr char LinkedKey[] = "LoggedInFacebook";
constexpr int FriendsPerPage = 100;
const std::vector<std::string> LoginPermissions{"public_profile", "email", "user_friends"};

/// The network's own screens cover the app, or have gone.
void OnHideApp(bool isAppShown) {
  // The flag tells whether the app is visible: false stops the app's time and its input while the
  // network's screens are in front, true sets the scale to 1 and lets input through again.
  Log::Info("Facebook {} app", isAppShown ? "showing" : "hiding");
  engine::Time::SetScale(isAppShown ? 1 : 0);
  AppRoot::AllowInputs(isAppShown);
}

// The details are logged only when the answer's JSON holds an error object; the report with the
// plain error text is made either way.
void LogAPIError(const SocialNetwork::Result& result) {
  const auto details = QV::Storage::TryJsonToObject<graph::Failure>(result.json);
  if (details && details->error) {
    // Binds by position, so these names must follow the order of the members in graph::Error.
    // Three of them are strings, and a swap would still compile.
    const auto& [message, type, traceId, code] = *details->error;
    Log::Error("message: {}", message);
    Log::Error("type:{}, code:{}, fbtrace_id:{}", type, code, traceId);
  }
  QV::Report::Error("FB.API error: " + result.error, "FBApi");
}

// Gives nothing both when the network reports an error, which is logged here, and when the JSON
// can't be read as an Answer.
template <class Answer>
std::optional<Answer> Read(const SocialNetwork::Result& result) {
  if (result.error.empty()) return QV::Storage::TryJsonToObject<Answer>(result.json);
  LogAPIError(result);
  return std::nullopt;
}

// Fills the data by position: id, business token, email, first name. Without a picture, thumbImg
// keeps its default.
SocialLogin::FBUserData ToUserData(const graph::User& user) {
  SocialLogin::FBUserData data{user.id, user.token_for_business, user.email, user.first_name};
  if (user.picture) {
    const auto& [url, width, height, isSilhouette] = user.picture->data;
    data.thumbImg = {url, width, height, isSilhouette};
  }
  return data;
}

// Both sides use the one tuned size, so the picture asked for is square: a size of 128 gives
// "picture.width(128).height(128)".
std::string PictureField() {
  return fmt::format("picture.width({0}).height({0})", Tuner::Data.AvatarImageSize);
}

// With the kind "friends" and a size of 128 this gives
// "/me/friends?fields=id,first_name,picture.width(128).height(128)&limit=100".
std::string FriendsQuery(std::string_view kind) {
  return fmt::format("/me/{}?fields=id,first_name,{}&limit={}", kind, PictureField(),
                     FriendsPerPage);
}

}  // namespace

// Starting

void VelvaneFB::Init(Action fnInitialized) {
  // Activation comes before the caller's callback, and is repeated on each Init, also when the
  // network has long been running.
  WhenInitialized([this, fnInitialized] {
    _network->ActivateApp();
    fnInitialized();
  });
}

// With false, a network that hasn't started is left alone, so regaining the focus never starts it.
void VelvaneFB::Activate(bool initializeIfNeeded) {
  if (initializeIfNeeded || _network->IsInitialized()) Init([] {});
}

void VelvaneFB::OnApplicationFocus(bool focus) {
  if (focus) Activate(false);
}

// Calls back at once, inside this call, when the network is already running.
void VelvaneFB::WhenInitialized(Action fnInitialized) {
  if (_network->IsInitialized()) return fnInitialized();
  _network->Init(std::move(fnInitialized), OnHideApp);
}

void VelvaneFB::CheckAppLink(std::function<void(const SocialNetwork::AppLink&)> done) {
  // The wait belongs to LambdaDelay and not to the network, so it holds a Ref and tests it before
  // use instead of relying on `this`. This only waits for the start; something else, such as
  // AutoLogIn, must bring it about.
  const engine::Ref self(this);
  QV::LambdaDelay::Until([self] { return self && self->_network->IsInitialized(); },
                         [self, done] { self->_network->GetAppLink(done); });
}

// The login

void VelvaneFB::LogIn(bool switchFbToThisAct, LoggedInCallback fnLoggedIn) {
  const auto finish = [=, this](const Result& result) {
    FinishLogIn(result, switchFbToThisAct, fnLoggedIn);
  };
  WhenInitialized([this, finish] {
    // A user who is already logged in sees no login screen: the empty result goes straight to
    // FinishLogIn, which finds the token and reads the profile anew.
    if (IsLoggedIn()) return finish({});
    _network->LogIn(LoginPermissions, finish);
  });
}

// The token decides, not the result: an error that comes with a token is logged, yet the login
// goes on. The linked preference is set before the profile is read, so a failed read answers Error
// but leaves the account linked.
void VelvaneFB::FinishLogIn(const Result& result, bool switchFbToThisAct,
                            LoggedInCallback fnLoggedIn) {
  if (!result.error.empty()) Log::Error("{}", result.error);
  const auto token = _network->CurrentAccessToken();
  if (token) host::Prefs().SetInt(LinkedKey, 1);
  AppRoot::GetAwsObject()->EventFacebookConnect(token.has_value());

  if (!token && result.cancelled) {
    Log::Info("User cancelled FB login");
    return fnLoggedIn(LogInResults::Cancelled);
  }
  if (!token) {
    Log::Error("Facebook login error");
    return fnLoggedIn(LogInResults::Error);
  }

  Log::Info("Facebook logged in");
  Log::Info("Facebook permissions granted: {}", fmt::join(token->permissions, ","));
  // The outcome of taking over the login is ignored, so Success says only that the token and the
  // profile are there.
  GetPlayerInfo([=](bool gotInfo) {
    if (gotInfo && switchFbToThisAct) AppRoot::GetAwsObject()->SetFbTbToThisAccount([](bool) {});
    fnLoggedIn(gotInfo ? LogInResults::Success : LogInResults::Error);
  });
}

// A failed read keeps the profile from before. A good one makes a new object, so whoever still
// holds the old pointer sees no change in it.
void VelvaneFB::GetPlayerInfo(std::function<void(bool)> fnGotPlayerInfo) {
  const std::string query = "/me?fields=id,token_for_business,email,first_name," + PictureField();
  _network->GraphGet(query, [this, fnGotPlayerInfo](const Result& result) {
    const auto user = Read<graph::User>(result);
    if (user) _playerUserData = std::make_shared<FBUserData>(ToUserData(*user));
    fnGotPlayerInfo(user.has_value());
  });
}

// `finish` takes any arguments, so it serves both as the callback of LogIn and as a plain call.
// The network is started for unlinked users too, and fnDone runs whatever the login's outcome,
// without waiting for that start to end.
void VelvaneFB::AutoLogIn(Action fnDone) {
  const auto finish = [this, fnDone](auto... /*result*/) {
    Activate(true);
    fnDone();
  };
  if (!IsLinkedToFacebook()) return finish();
  LogIn(false, finish);
}

void VelvaneFB::LogOut() {
  _network->LogOut();
  // Without this, the next AutoLogIn would try to log the user in again.
  host::Prefs().SetInt(LinkedKey, 0);
}

// Reads the stored preference, not the live login, so it can be true while no token is held.
bool VelvaneFB::IsLinkedToFacebook() const { return host::Prefs().GetInt(LinkedKey) != 0; }

std::string VelvaneFB::GetUserId() const {
  const auto token = _network->CurrentAccessToken();
  return token ? token->userId : "";
}

// Friends

void VelvaneFB::GetFriendIds(
    int maxFriends, std::function<void(const std::optional<std::vector<std::string>>&)> done) {
  // Only ids are requested, so the other fields of each user stay empty. Entries without an id are
  // dropped, and the list may be shorter than the limit.
  DoGetFriends(fmt::format("/me/friends?fields=id&limit={}", maxFriends), [done](auto& friends) {
    if (!friends) return done(std::nullopt);
    std::vector<std::string> ids;
    for (const FBUserData& user : *friends) {
      if (!user.id.empty()) ids.push_back(user.id);
    }
    done(ids);
  });
}

void VelvaneFB::GetFriends(GetFriendsCallback fnGotFriends) {
  DoGetFriends(FriendsQuery("friends"), std::move(fnGotFriends));
}

void VelvaneFB::GetInvitableFriends(GetFriendsCallback fnGotFriends) {
  DoGetFriends(FriendsQuery("invitable_friends"), std::move(fnGotFriends));
}

void VelvaneFB::DoGetFriends(const std::string& query, GetFriendsCallback fnGotFriends) {
  // No query is sent without a login. Callers get nothing for this, for a failed query and for an
  // answer without a list, but an empty vector for an empty list.
  if (!IsLoggedIn()) return fnGotFriends(std::nullopt);
  _network->GraphGet(query, [fnGotFriends](const Result& result) {
    const auto users = Read<graph::Users>(result);
    if (!users || !users->data) return fnGotFriends(std::nullopt);
    std::vector<FBUserData> friends;
    std::ranges::transform(*users->data, std::back_inserter(friends), ToUserData);
    fnGotFriends(friends);
  });
}

// App events

void VelvaneFB::LogSave() { LogEvent("fb_mobile_level_achieved", {}); }

void VelvaneFB::LogShare(const std::string& shareMethod, const std::string& shareFormat) {
  LogEvent("fb_mobile_achievement_unlocked", {{"Method", shareMethod}, {"Format", shareFormat}});
}

void VelvaneFB::LogLike(const std::string& userId, const std::string& sceneId) {
  // The two ids travel as one parameter: user "u7" and scene "s42" give "u7,s42".
  LogEvent("fb_mobile_rate", {{"Scene", userId + "," + sceneId}});
}

void VelvaneFB::LogTutCompleted(const std::string& name) {
  LogEvent("fb_mobile_tutorial_completion", {{"Tut", name}});
}

void VelvaneFB::LogSearch(const std::string& searchString) {
  LogEvent("fb_mobile_search", {{"Search", searchString}});
}

void VelvaneFB::LogAccountCreate(const std::string& loginMethod) {
  LogEvent("fb_mobile_complete_registration", {{"Method", loginMethod}});
}

void VelvaneFB::LogAppEvent(const std::string& fbEventType, float value,
                            const std::string& parameterType) {
  // An event without a name is dropped, while an empty parameter type only leaves out "Type". The
  // caller's value is passed on here; the other events use the default of 1.
  if (fbEventType.empty()) return;
  SocialNetwork::EventParameters parameters;
  if (!parameterType.empty()) parameters["Type"] = parameterType;
  LogEvent(fbEventType, parameters, value);
}

void VelvaneFB::LogEvent(const std::string& name, const SocialNetwork::EventParameters& parameters,
                         float value) {
  if (_network->IsInitialized()) _network->LogAppEvent(name, value, parameters);
}
