#pragma once

#include "cloud/session/cloud_facet.h"
#include "core/describe.h"
#include "core/long_time.h"

/// Signs the device in, and loads what the app needs before it counts as logged in.
class CloudLogin : public virtual CloudFacet {
 public:
  enum class LogInResults {
    Success,
    UserNotFound,  ///< The device has an account, but its user has yet to choose a name.
    UpdateRequired,
    Error,
  };
  BOOST_DESCRIBE_NESTED_ENUM(LogInResults, Success, UserNotFound, UpdateRequired, Error)
  using LogInCallback = std::function<void(LogInResults)>;

  /// When the latest login began, and when each of its steps ended.
  struct LoginTimes {
    QV::DateTime start, cognito, zobUser, velvUser, tuner, sceneLists;
  };

  /// `fbtb` is a social account's token and `loginCommand` a support command; both may be empty.
  /// A login that is asked for while another runs starts after it.
  void LogIn(const std::string& fbtb, const std::string& loginCommand, LogInCallback fnLoggedIn);
  /// Signs in again as the same device. Succeeds at once when it never has.
  void RefreshCredentials(LogInCallback fnLoggedIn);

  /// Whether there is a user with both records, and no login is under way.
  bool IsLoggedIn() const;
  bool IsLoggingIn() const { return _loggingIn; }
  void WaitForLogin(Action fnLoggedIn);

  const LoginTimes& GetLoginTimes() const { return _loginTimes; }

 private:
  struct Steps;

  void BeginLogin(const std::string& fbtb, const std::string& loginCommand, LogInCallback done);
  void ReadUser(const std::string& identityId, LogInCallback done);
  LogInResults FinalizeReadUser(const Steps& steps);
  void AnnounceLogin();

  bool _loggingIn = false;
  LoginTimes _loginTimes;
};
