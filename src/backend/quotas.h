// How much one client may make: accounts from its address, names, stored bytes and writes. Over a
// quota a request gets its protocol's throttling error, which clients take as a failed request.
//
// Names and stored bytes are tallied in the store, so backends side by side share them. Accounts
// and writes are counted over the last hour and minute in memory: each backend keeps its own.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "backend/config.h"
#include "backend/database_api.h"
#include "backend/protocol.h"

namespace backend {

/// How often each key has done something within a span of time. Any thread.
class RateWindow {
 public:
  using Clock = std::chrono::steady_clock;

  /// A limit of 0 lets everything through.
  RateWindow(std::size_t limit, Clock::duration span) : _limit(limit), _span(span) {}

  /// Counts one more for the key, unless it has already reached the limit.
  bool Take(const std::string& key, Clock::time_point now = Clock::now());
  /// Forgets the key's newest.
  void GiveBack(const std::string& key);

 private:
  void ForgetOlderThan(Clock::time_point start);

  const std::size_t _limit;
  const Clock::duration _span;
  std::mutex _mutex;
  std::unordered_map<std::string, std::deque<Clock::time_point>> _times;
  Clock::time_point _lastSweep;
};

class Quotas {
 public:
  Quotas(const Config& config, Database& database, ObjectStore& objects, Logins& logins);

  /// Runs `serve` unless the request would go over a quota. Throws a Refusal.
  HttpResponse Admit(Protocol protocol, const Caller& caller, const HttpRequest& request,
                     const std::function<HttpResponse()>& serve);

  /// The objects as the caller is to reach them, for as long as `holder` lives: a put that would
  /// take a user's stored bytes over the quota is throttled, and what puts and deletes change is
  /// tallied.
  ObjectStore& Metered(const Caller& caller, std::unique_ptr<ObjectStore>& holder);

  /// Tallies the names that clients reserve and give up.
  void AddHooks(DatabaseApi& api);

 private:
  HttpResponse AdmitLogin(const HttpRequest& request, const std::function<HttpResponse()>& serve);
  void CheckName(const Caller& caller, const HttpRequest& request);
  bool MakesAccount(const Json& login);
  class MeteredObjects;

  std::int64_t Tally(const std::string& userId, std::string_view attribute);
  void AddToTally(const std::string& userId, std::string_view attribute, std::int64_t step);

  const Config& _config;
  Database& _database;
  ObjectStore& _objects;
  Logins& _logins;
  RateWindow _accounts;
  RateWindow _writes;
};

}  // namespace backend
