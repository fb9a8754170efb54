#pragma once

#include "cloud/session/login.h"
#include "cloud/session/social_login.h"
#include "cloud/session/user_records.h"

/// Ties the user's login on the social network to an account, so that it signs in on any device.
/// Without such a login, every operation fails or does nothing.
class CloudLinking : public virtual CloudFacet {
 public:
  using FBUserData = SocialLogin::FBUserData;

  enum class FacebookAccountResults {
    NotAssociated,
    AssociatedToThisAct,
    AssociatedToAnotherAct,
    Error,
  };
  /// The name and the record are the other account's. It may lack the record.
  using GetFacebookAccountStateCallback = std::function<void(
      FacebookAccountResults, const std::string& userName, std::shared_ptr<QV::VelvaneUser> user)>;
  using LinkCallback = std::function<void(bool done)>;

  /// Gives the id of the account that holds the social login: empty when none does, and nothing
  /// after a failure.
  void GetFbCuid(std::function<void(const std::optional<std::string>& cuid)> fnGotCuid);
  void GetFacebookAccountState(GetFacebookAccountStateCallback fnGotState);

  /// Takes the social login away from any account that holds it.
  void SetFbTbToThisAccount(LinkCallback fnSetFbTbToThis);
  void SetFbTbToThisAccountIfNotInUse(LinkCallback fnSetFbTbToThis);
  /// Signs the device in to the account that holds the social login, which then follows the account
  /// that is left behind. When no account holds it, this one takes it.
  void SwitchToFbTbAccount(CloudLogin::LogInCallback fnLoggedIn);
  /// Notes with the social login's account that this device's account is about to be left.
  void AddOrphanToFbTb(LinkCallback fbAddedOrphan);

  /// Lets the user's friends on the network find this account.
  void NewFacebookSetupAsync();
  /// Brings the avatar, the e-mail address and the friends up to date with the network.
  void UpdateFacebookAndFriendDataAsync();
  void UpdateFacebookDataAsync(const FBUserData& fbdata);

  /// `fbdata` may be null. What it lacks stays as it is.
  static void CopyFBUserToZemblorUser(const FBUserData* fbdata, QV::ZemblorUser& profile);
  static void CopyFBUserToVelvaneUser(const FBUserData* fbdata, QV::VelvaneUser& account);

 private:
  std::shared_ptr<FBUserData> SocialUser() const;
  void DescribeOtherAccount(const std::string& userId, GetFacebookAccountStateCallback fnGotState);
  void LeaveForAccount(const std::string& userId, const std::string& fbtb,
                       CloudLogin::LogInCallback fnLoggedIn);
  void UpdateFacebookZemblorDataAsync(const FBUserData& fbdata);
  void UpdateFacebookVelvaneDataAsync(const FBUserData& fbdata);
};
