#pragma once

#include "cloud/session/login.h"

/// Lets support sign a device in to any account, by a command typed into the search field:
/// "login:", a secret of 16 characters, ":", and a user's id or name. Only the backend checks the
/// secret. Never log a command.
class CloudSupportLogin : public virtual CloudFacet {
 public:
  static bool IsLoginCommand(std::string_view text);
  /// The text in lower case and without blanks around it, if that is a user id.
  static std::optional<std::string> ParseUserId(std::string_view text);

  /// The device stays in that account. For the rest of the run it gives no consents.
  void SwitchToLoginCommand(std::string_view command, CloudLogin::LogInCallback fnLoggedIn);
};
