#pragma once

#include <memory>

#include "cloud/session/social_login.h"
#include "core/describe.h"
#include "platform/base/types.h"
#include "platform/engine/ref.h"

/// The app's one gateway to the social network: logging in, the user's profile and friends,
/// sharing, and app events. The application root owns it. Every operation calls back once, perhaps
/// inside the call, and nothing is tried twice. Main thread only.
///
/// A desktop's network is unavailable, so there every login ends in Error.
class VelvaneFB final : public SocialLogin, public engine::Referable {
 public:
  static constexpr char PostHashtag[] = "#quorvelapp";
  static constexpr int MaxFriendIdCount = 1000;

  enum class LogInResults { Success, Cancelled, Error };
  BOOST_DESCRIBE_NESTED_ENUM(LogInResults, Success, Cancelled, Error)
  enum class ShareResult {
    Success,
    Cancelled,
    FacebookAppNotInstalled,
    NeedCameraRollAccess,
    Error,
  };

  using Action = std::function<void()>;
  using LoggedInCallback = std::function<void(LogInResults)>;
  using ShareCallback = std::function<void(ShareResult, const std::string& errorMsg)>;
  /// Gets nothing when the user is not logged in or the network fails.
  using GetFriendsCallback = std::function<void(const std::optional<std::vector<FBUserData>>&)>;

  explicit VelvaneFB(std::unique_ptr<host::SocialNetwork> network) : _network(std::move(network)) {}

  void Init(Action fnInitialized);
  /// Tells the network that the app is in use.
  void Activate(bool initializeIfNeeded);
  void OnApplicationFocus(bool focus);
  void CheckAppLink(std::function<void(const host::SocialNetwork::AppLink&)> done) override;
  /// The link that a later start of the app was given, which the app link answers from now on.
  void ReceiveAppLink(const std::string& link) { _network->ReceiveAppLink({link, link}); }

  // The login

  /// Succeeds once the user's profile has been read too. `switchFbToThisAct` then also takes the
  /// login away from any other account that holds it.
  void LogIn(bool switchFbToThisAct, LoggedInCallback fnLoggedIn);
  /// Logs in a user who has done so before.
  void AutoLogIn(Action fnDone);
  void LogOut();

  bool IsLoggedIn() const { return _network->IsLoggedIn(); }
  bool IsLinkedToFacebook() const override;
  /// Empty unless the user is logged in.
  std::string GetUserId() const;
  std::shared_ptr<FBUserData> GetPlayerUserData() const override { return _playerUserData; }

  // Friends: the first page only

  void GetFriendIds(
      int maxFriends,
      std::function<void(const std::optional<std::vector<std::string>>&)> done) override;
  void GetFriends(GetFriendsCallback fnGotFriends);
  void GetInvitableFriends(GetFriendsCallback fnGotFriends);

  // Sharing

  void UploadVideo(const Path& filepath, ShareCallback fnShared);
  void UploadImage(const Path& filepath, ShareCallback fnShared);
  /// Logs in first. `fnShared` may be empty.
  void ShareLink(host::SocialNetwork::SharedLink link, ShareCallback fnShared);
  /// The network no longer sends invitations, so this never succeeds.
  void AppInvite(ShareCallback fnShared);

  // App events. They are dropped until the network has started.

  void LogSave();
  void LogShare(const std::string& shareMethod, const std::string& shareFormat) override;
  void LogLike(const std::string& userId, const std::string& sceneId) override;
  void LogTutCompleted(const std::string& name) override;
  void LogSearch(const std::string& searchString) override;
  void LogAccountCreate(const std::string& loginMethod) override;
  void LogAppEvent(const std::string& fbEventType, float value,
                   const std::string& parameterType) override;

  // The product's pages. The last two also report the follow.

  static void OpenFacebook();
  /// Each opens the product's page and reports the follow; false when no program opened it.
  static bool Like();
  static bool InstagramFollow();

 private:
  using Result = host::SocialNetwork::Result;

  void WhenInitialized(Action fnInitialized);
  void FinishLogIn(const Result& result, bool switchFbToThisAct, LoggedInCallback fnLoggedIn);
  void GetPlayerInfo(std::function<void(bool gotInfo)> fnGotPlayerInfo);
  void DoGetFriends(const std::string& query, GetFriendsCallback fnGotFriends);
  void LogEvent(const std::string& name, const host::SocialNetwork::EventParameters& parameters,
                float value = 1);

  // The network's callbacks end with it, so they may capture `this`.
  std::unique_ptr<host::SocialNetwork> _network;
  std::shared_ptr<FBUserData> _playerUserData;
};
