#pragma once

#include "platform/cloud/identity_credentials.h"

namespace QV {

/// The credentials of one login: the backend's login endpoint vouches for the device, and its token
/// buys the keys for every other service. The same endpoint takes funnel and consent events.
/// Main thread only, except where noted.
class VelvaneAuthCredentials : public cloud::IdentityCredentials {
 public:
  using IdentityCallback = std::function<void(const std::optional<cloud::IdentityState>&)>;
  using SentCallback = std::function<void(bool sent)>;

  /// `facebookTb` is a social account's token and `special` a support command; both may be empty.
  VelvaneAuthCredentials(std::string deviceUserId, std::string facebookTb, std::string special);

  /// One login request. Any thread.
  void ContactProvider(IdentityCallback callback);

  // The endpoint's answer replaces both.
  const std::string& GetDeviceUserId() const { return _deviceUserId; }
  const std::string& GetFacebookTb() const { return _facebookTb; }
  void SetFacebookTb(std::string tb) { _facebookTb = std::move(tb); }

  /// `ev` is the event's JSON. Any thread; they always call back, on the main thread.
  static void FunnelEvent(std::string did, std::string ev, std::string appVer, SentCallback fnSent);
  static void ConsentEvent(std::string userId, std::string ev, SentCallback fnSent);

  // The server's clock, for the whole process, in milliseconds

  static std::int64_t GetServerTime();
  /// The server's clock minus the device's.
  static std::int64_t GetServerTimeOffset() { return _serverTimeOffset; }
  /// Ignores an offset that no clock can have.
  static void SetServerTimeOffset(std::int64_t offset);
  /// Corrects the offset that a request was stamped with by the "(toff:N)" in its refusal, and
  /// tells whether to send it again. That happens only once until a request has succeeded.
  static bool RetryTimeOffset(std::string_view errorMessage, std::int64_t offsetUsed);

  /// On the device's clock; 0 before the first.
  static std::int64_t GetLastLoginTime() { return _lastLoginTime; }

 private:
  struct Event;
  struct LoginResponse;

  Task<std::optional<cloud::IdentityState>> RefreshIdentityAsync() override;
  void SendLogin(const IdentityCallback& callback);
  cloud::IdentityState Accept(const LoginResponse& response, std::int64_t sendTime);
  static void SendEvent(const Event& event);
  std::shared_ptr<VelvaneAuthCredentials> Shared();

  std::string _deviceUserId;
  std::string _facebookTb;
  std::string _special;

  static inline std::int64_t _serverTimeOffset = 0;
  static inline std::int64_t _lastLoginTime = 0;
  static inline bool _triedOffset = false;
};

}  // namespace QV
