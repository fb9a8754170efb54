// A social network that users can log in to. Main thread only. Every operation calls back exactly
// once, perhaps inside the call.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

/// As it stands, this is the network of a desktop, which has none: it starts, nobody can log in,
/// and nothing leaves the machine. Only the link that the app was started with gets through.
class SocialNetwork {
 public:
  struct Result {
    std::string error;  ///< Empty after a success or a cancellation.
    bool cancelled = false;
    std::string json;  ///< A graph query's answer, or the details of its error.
  };
  using Callback = std::function<void(const Result&)>;

  struct AccessToken {
    std::string userId;
    std::vector<std::string> permissions;
  };

  /// Both are empty when no link opened the app.
  struct AppLink {
    std::string url;
    std::string targetUrl;
  };

  struct SharedLink {
    std::string url;
    std::string title;
    std::string description;
  };

  using EventParameters = std::map<std::string, std::string>;

  static constexpr char Unavailable[] = "The social network is unavailable";

  explicit SocialNetwork(AppLink appLink = {}) : _appLink(std::move(appLink)) {}
  virtual ~SocialNetwork() = default;

  /// `onHideApp` hears when the network's own screens cover the app, and when they go.
  virtual void Init(std::function<void()> done, std::function<void(bool isAppShown)> onHideApp);
  bool IsInitialized() const { return _initialized; }
  /// Tells the network that the app is in use.
  virtual void ActivateApp() {}

  virtual void LogIn(const std::vector<std::string>& readPermissions, Callback done);
  virtual void LogOut() {}
  /// Nothing unless the user is logged in.
  virtual std::optional<AccessToken> CurrentAccessToken() const { return std::nullopt; }
  bool IsLoggedIn() const { return CurrentAccessToken().has_value(); }

  /// `query` is a path with its parameters, such as "/me?fields=id".
  virtual void GraphGet(const std::string& query, Callback done);
  virtual void ShareLink(const SharedLink& link, Callback done);

  virtual void GetAppLink(std::function<void(const AppLink&)> done) { done(_appLink); }
  /// A link that opened the app while it ran: the app link from now on.
  void ReceiveAppLink(AppLink link) { _appLink = std::move(link); }
  virtual void LogAppEvent(const std::string& /*name*/, float /*value*/, const EventParameters&) {}

 private:
  AppLink _appLink;
  bool _initialized = false;
};

}  // namespace host
