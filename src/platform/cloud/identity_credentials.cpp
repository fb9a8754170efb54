/*
 * Turns the app's own login into temporary access keys and keeps them for most of their life.
 * GetKeys starts a chain of LogIn, Exchange and ReadLease, and calls that overlap wait for the
 * same unfinished task. One mutex guards the two tasks, the identity id, the generation and the
 * listeners. It is released before a login starts and before listeners run, since either may call
 * back into this object.
 */
#include "platform/cloud/identity_credentials.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/cloud/answers.h"
#include "platform/net/timer.h"

namespace cloud {
namespace {

constexpr double UsedShareOfLease = 0.9;
constexpr double LongestLeaseSeconds = 24 * 60 * 60;

struct ExchangeRequest {
  std::string identityId;
  std::map<std::string, std::string> logins;  ///< Tokens by provider.
};
BOOST_DESCRIBE_STRUCT(ExchangeRequest, (), (identityId, logins))

struct IssuedKeys {
  std::string accessKeyId;
  std::string secretKey;
  std::string sessionToken;
  double expiration = 0;  ///< Seconds since 1970.
};
BOOST_DESCRIBE_STRUCT(IssuedKeys, (), (accessKeyId, secretKey, sessionToken, expiration))

struct ExchangeResponse {
  IssuedKeys credentials;
};
BOOST_DESCRIBE_STRUCT(ExchangeResponse, (), (credentials))

template <class T>
bool IsRunningOrSucceeded(const Task<T>& task) {
  return task && !task.IsFaulted() && !task.IsCancelled();
}

}  // namespace

// The pool's client gets no credentials, as its answer is what supplies them.
IdentityCredentials::IdentityCredentials(ClientConfig config)
    : _timeout(config.timeout), _pool("cognito-identity", nullptr, std::move(config)) {}

Task<AccessKeys> IdentityCredentials::GetKeys() {
  const auto keysOf = [](const Lease& lease) { return lease.keys; };
  std::unique_lock lock(_mutex);
  if (HasUsableLease()) return _lease.Then(keysOf);
  const Promise<Lease> lease;
  // Stored before the lock is dropped, so that a second caller finds this unfinished task and does
  // not log in as well.
  _lease = lease.GetTask();
  lock.unlock();

  lease.Follow(
      LogIn().ThenStart(std::bind_front(&IdentityCredentials::Exchange, shared_from_this())));
  return lease.GetTask().Then(keysOf);
}

// The caller must hold the mutex. An unfinished lease counts as usable, so its callers share its
// outcome, even a fault; once it has faulted, the next GetKeys starts again.
bool IdentityCredentials::HasUsableLease() const {
  if (!_lease) return false;
  if (!_lease.IsDone()) return true;
  return _lease.Status() == TaskStatus::Succeeded && CorrectedNow() < _lease.Get().renewAt;
}

void IdentityCredentials::KeysRefused(const AccessKeys& keys) {
  const std::scoped_lock lock(_mutex);
  // The keys are compared because a late refusal of old keys must not discard a newer lease.
  if (_lease && _lease.Status() == TaskStatus::Succeeded && _lease.Get().keys == keys) _lease = {};
}

Task<std::string> IdentityCredentials::GetIdentityIdAsync() {
  if (const std::string id = GetCachedIdentityId(); !id.empty()) {
    return Task<std::string>::Succeeded(id);
  }
  return LogIn().Then([](const IdentityState& identity) { return identity.identityId; });
}

Task<IdentityState> IdentityCredentials::LogIn() {
  std::unique_lock lock(_mutex);
  if (IsRunningOrSucceeded(_login)) return _login;
  const Promise<IdentityState> login;
  _login = login.GetTask();
  // Read under the lock that starts the login. If Clear comes before the answer, Adopt meets a
  // higher number and leaves the cached id alone.
  const int generation = _generation;
  lock.unlock();

  const auto accept = [self = shared_from_this(),
                       generation](const std::optional<IdentityState>& identity) {
    if (!identity || identity->identityId.empty() || identity->token.empty()) {
      throw IdentityError("The login gave no identity");
    }
    // Comes before the login's task completes, so whoever waits for that task finds the new id
    // already cached.
    self->Adopt(identity->identityId, generation);
    return *identity;
  };
  // Without the time limit, a login that never ends would be handed to later callers as well.
  login.Follow(net::WithTimeout(RefreshIdentityAsync(), _timeout, "The login").Then(accept));
  return login.GetTask();
}

void IdentityCredentials::Adopt(const std::string& identityId, int generation) {
  std::unique_lock lock(_mutex);
  // A renewal that brings the same id is not reported to the listeners.
  if (generation != _generation || identityId == _identityId) return;
  const std::string oldId = std::exchange(_identityId, identityId);
  const auto listeners = _listeners;
  lock.unlock();

  for (const IdentityListener& listener : listeners) {
    Log::Guarded([&] { listener(oldId, identityId); });
  }
}

Task<IdentityCredentials::Lease> IdentityCredentials::Exchange(const IdentityState& identity) {
  {
    // By the time that keys are needed again, this token will have expired too.
    const std::scoped_lock lock(_mutex);
    _login = {};
  }
  const ExchangeRequest request{identity.identityId, {{identity.providerName, identity.token}}};
  return _pool
      .SendTarget("AWSCognitoIdentityService.GetCredentialsForIdentity",
                  "application/x-amz-json-1.1", wire::Dump(wire::ToJson(request)), Effect::Read)
      .Then(ReadLease);
}

IdentityCredentials::Lease IdentityCredentials::ReadLease(const net::Response& response) {
  const IssuedKeys issued = ReadAnswer<ExchangeResponse>(response).credentials;
  if (issued.accessKeyId.empty() || issued.secretKey.empty()) throw MalformedAnswer(response);

  const auto now = CorrectedNow();
  const double secondsLeft =
      issued.expiration - static_cast<double>(now.time_since_epoch().count());
  // Keys that live 3600 seconds are renewed after 3240. Keys already expired give 0, so the next
  // GetKeys fetches others; the upper bound keeps the cast to int in range.
  const double used = std::clamp(secondsLeft, 0.0, LongestLeaseSeconds) * UsedShareOfLease;
  return {.keys = {issued.accessKeyId, issued.secretKey, issued.sessionToken},
          .renewAt = now + std::chrono::seconds(static_cast<int>(used))};
}

std::string IdentityCredentials::GetCachedIdentityId() const {
  const std::scoped_lock lock(_mutex);
  return _identityId;
}

void IdentityCredentials::OnIdentityChanged(IdentityListener listener) {
  const std::scoped_lock lock(_mutex);
  _listeners.push_back(std::move(listener));
}

void IdentityCredentials::Clear() {
  const std::scoped_lock lock(_mutex);
  // Listeners stay registered but are not told. The next login reports its id with an empty old
  // one, even if the id is the same as before.
  ++_generation;
  _identityId.clear();
  _login = {};
  _lease = {};
}

}  // namespace cloud
