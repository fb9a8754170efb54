// Linking the user's account to their login on the social network.
#pragma once

#include <functional>
#include <string>

#include "app/controller/screen_facet.h"

/// Ties the account to the user's login on the social network, so that a login there signs in to
/// this account on any device; the same button unties it on this device only. When the login
/// already belongs to another account, the user chooses between moving this device to that account
/// and taking the login for this one.
///
/// From the first step to the first dialog, input is blocked under the busy overlay; every way out
/// frees it. A desktop has no social network, so there the user is told that linking failed.
class AccountLinking : public virtual ScreenFacet {
 public:
  /// The social network as linking sees it: the app's gateway, unless a test puts in its own.
  class Network {
   public:
    enum class LogInResults { Success, Cancelled, Error };

    virtual ~Network() = default;
    /// Whether the user has logged in to the network on this device.
    virtual bool IsLinkedToFacebook() const = 0;
    /// Succeeds once the user's profile, with the login's token, has been read.
    virtual void LogIn(std::function<void(LogInResults)> done) = 0;
    virtual void LogOut() = 0;
  };

  /// Links, or unlinks when both the network and the cloud say that the account is linked.
  void FacebookConnect();
  bool IsLinked() const;

  /// Null goes back to the app's gateway. `network` must outlive its use.
  void UseNetwork(Network* network) { _network = network; }

 protected:
  void Build();

 private:
  using LogInResults = Network::LogInResults;

  Network& SocialNetwork() const;
  void Unlink();
  void LoggedIn(LogInResults result);
  void GotAccountState(int state, const std::string& otherName);
  void LinkHere();
  void ChooseAccount(const std::string& otherName);
  void SwitchToOther(const std::string& otherName);
  void TakeLoginForThisAccount();
  /// Input free, the overlay gone.
  void Done();
  void ShowLinked(bool linked);
  std::string MyName() const;

  Network* _network = nullptr;
  /// The labels of the choice, in the language that the flow began in.
  std::string _yes, _cancel, _ok;
};
