// Which account a device or a social login belongs to.
//
// A device user id and a social token are each a password. Their rows in the logins table are
// found by a digest and hold them only sealed.
#pragma once

#include "backend/seal.h"
#include "backend/store/database.h"

namespace backend {

class Logins {
 public:
  /// What a device is to use from now on.
  struct Binding {
    std::string userId;
    std::string deviceUserId;
    std::string socialToken;  ///< Empty when the account has none.
  };

  Logins(Database& database, std::string_view signingSecret);

  static std::string NewUserId();

  /// The account of the social token if that has one; else the device's, made at its first login,
  /// which takes an unclaimed token unless it has one.
  Binding LogIn(const std::string& deviceUserId, const std::string& socialToken);
  /// The account with this id, unasked. Nothing when there is none.
  std::optional<Binding> LogInAs(const std::string& deviceUserId, const std::string& userId);

  /// Empty when no account has it.
  std::string UserOfDevice(std::string_view deviceUserId);
  std::string UserOfSocialToken(std::string_view socialToken);
  /// The same for a user who shows the token, and so proves that they could log in as its holder.
  std::string ShowSocialToken(std::string_view socialToken, const std::string& userId);

  /// Whether the user may act for the other as a friend: both have a social login, or the user has
  /// shown the other's token.
  bool MayBefriend(const std::string& userId, const std::string& otherId);

  std::vector<std::string> DevicesOf(const std::string& userId);

  /// Takes the token from whoever has it, in place of the user's own.
  void MoveSocialToken(const std::string& socialToken, const std::string& userId);
  /// Notes that the device's account is being left for the token's. False when that has none.
  bool AddOrphan(std::string_view socialToken, std::string_view deviceUserId);

 private:
  struct Kind;

  /// Gives the secret to the user unless it has one, and tells whose it is.
  std::string Claim(const Kind& kind, const std::string& secret, const std::string& userId);
  Binding Bind(std::string deviceUserId, const std::string& userId);
  std::vector<Item> RowsOf(const Kind& kind, const std::string& userId);
  std::vector<std::string> SecretsOf(const Kind& kind, const std::string& userId);

  static const Kind Device, Social;

  Database& _database;
  Sealer _sealer;
};

}  // namespace backend
