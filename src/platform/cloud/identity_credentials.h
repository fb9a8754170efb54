#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "platform/cloud/client.h"

namespace cloud {

/// What the app's own login vouches for.
struct IdentityState {
  std::string identityId;
  std::string providerName;
  std::string token;
};

/// The credentials of a developer-authenticated identity. A subclass does the login; its token is
/// exchanged for temporary keys at the identity pool, in the Cognito protocol. Shortly before the
/// keys expire, or once a service has refused them, both steps are done again. Calls that overlap
/// share one login.
///
/// Any thread. It must be owned by a std::shared_ptr.
class IdentityCredentials : public Credentials,
                            public std::enable_shared_from_this<IdentityCredentials> {
 public:
  /// The old id is empty for the first identity. Called on the thread that ends the login.
  using IdentityListener = std::function<void(const std::string& oldId, const std::string& newId)>;

  /// `config` names the identity pool's service. Its time-out also bounds the login.
  explicit IdentityCredentials(ClientConfig config);

  /// From the cache, or else by logging in. Faults with IdentityError when that gives none.
  Task<std::string> GetIdentityIdAsync();
  /// Empty when there is none.
  std::string GetCachedIdentityId() const;
  void OnIdentityChanged(IdentityListener listener);

  /// Forgets the identity and the keys, also those that a login under way will bring.
  void Clear();

  Task<AccessKeys> GetKeys() override;
  void KeysRefused(const AccessKeys& keys) override;

 protected:
  /// Logs in; nothing means that it failed. Called on any thread, and must not block.
  virtual Task<std::optional<IdentityState>> RefreshIdentityAsync() = 0;

 private:
  struct Lease {
    AccessKeys keys;
    std::chrono::sys_seconds renewAt;
  };

  /// The login under way, or the last one if its token is unspent, or else a new one.
  Task<IdentityState> LogIn();
  void Adopt(const std::string& identityId, int generation);
  Task<Lease> Exchange(const IdentityState& identity);
  static Lease ReadLease(const net::Response& response);
  bool HasUsableLease() const;

  const std::chrono::milliseconds _timeout;
  const ServiceClient _pool;

  mutable std::mutex _mutex;
  int _generation = 0;  ///< Rises at each Clear.
  std::string _identityId;
  Task<IdentityState> _login;
  Task<Lease> _lease;
  std::vector<IdentityListener> _listeners;
};

}  // namespace cloud
