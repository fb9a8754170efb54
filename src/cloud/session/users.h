#pragma once

#include <memory>

#include "cloud/session/cloud_facet.h"
#include "cloud/session/user_records.h"

/// The signed-in user's two records, the profile and the account, and other users' accounts.
///
/// The records are shared and changed in place. They stay the same objects through refreshes, and
/// are dropped only when another user signs in; a request holds on to those that it began with.
class CloudUsers : public virtual CloudFacet {
 public:
  using Profile = std::shared_ptr<QV::ZemblorUser>;
  using Account = std::shared_ptr<QV::VelvaneUser>;

  enum class ReadZobUserResults { Success, UserNotFound, Error };
  enum class UpdateVelvUserResults { Success, Error };
  using ReadZobUserCallback = std::function<void(ReadZobUserResults)>;
  using UpdateVelvUserCallback = std::function<void(UpdateVelvUserResults)>;
  using GetZemblorUserNameCallback = std::function<void(const std::optional<std::string>& name)>;

  /// Null until they are read or created.
  const Profile& GetZemblorUser() const { return _zemblorUser; }
  const Account& GetVelvaneUser() const { return _velvaneUser; }
  /// Empty without a profile.
  std::string GetName() const { return _zemblorUser ? _zemblorUser->Name : ""; }
  bool IsUserBanned() const;

  /// Gives null when there is no such account or it cannot be read.
  void GetUserData(const std::string& userId, std::function<void(Account)> done);
  void GetZemblorUserName(const std::string& userId, GetZemblorUserNameCallback done);

  /// Reads the account again if the copy is at least that old.
  void RefreshVelvaneUser(std::int64_t ttlMinutes);
  void UpdateVelvaneUserOnFocus(bool focus);

  // For the login and for sign-up

  void ForgetUsersOtherThan(const std::string& userId);
  void ReadZemblorUser(ReadZobUserCallback done);
  /// Reads the account and counts this login in it, or creates it.
  void UpdateVelvaneUser(UpdateVelvUserCallback done);
  void AdoptProfile(const QV::ZemblorUser& profile);

 private:
  void StampLogin(QV::VelvaneUser& account);
  QV::VelvaneUser NewAccount();
  void UpdateNewVelvaneUser(const QV::VelvaneUser& account, UpdateVelvUserCallback done);

  Profile _zemblorUser;
  Account _velvaneUser;
  std::int64_t _lastQueryVelvaneUser = 0;
};
