#pragma once

#include "platform/host/social_network.h"

namespace host {

/// A social network whose user does as a test or a script says. It answers inside the call.
class ScriptedSocialNetwork : public SocialNetwork {
 public:
  struct Account {
    std::string id;
    std::string token;  ///< The one that all of a business's apps share.
    std::string email;
    std::string firstName;
    std::string pictureUrl;  ///< Empty for the silhouette.
    int pictureSize = 200;
    std::vector<std::string> friendIds;
  };

  struct AppEvent {
    std::string name;
    float value = 0;
    EventParameters parameters;
  };

  using SocialNetwork::SocialNetwork;

  /// Who logs in when the app asks. Without one, the user cancels.
  std::optional<Account> account;
  /// While it is not empty, every request fails with it.
  std::string failure;

  // What the app has sent
  std::vector<AppEvent> events;
  std::vector<SharedLink> sharedLinks;

  void Init(std::function<void()> done, std::function<void(bool)> onHideApp) override;
  void LogIn(const std::vector<std::string>& readPermissions, Callback done) override;
  void LogOut() override { _token.reset(); }
  std::optional<AccessToken> CurrentAccessToken() const override { return _token; }

  /// Knows "/me", "/me/friends" and "/me/invitable_friends", whatever their parameters.
  void GraphGet(const std::string& query, Callback done) override;
  void ShareLink(const SharedLink& link, Callback done) override;
  void LogAppEvent(const std::string& name, float value, const EventParameters&) override;

 private:
  void ShowDialog();

  std::function<void(bool)> _onHideApp;
  std::optional<AccessToken> _token;
};

}  // namespace host
