/*
 * Holds clients to their limits around the serving of a request. Admit sends logins to AdmitLogin,
 * passes callers who are neither users nor temporary, and makes the others take a place in the
 * write window and, for a PutItem, pass CheckName. Metered wraps the object store so that puts and
 * deletes move a tally of bytes, and the hook from AddHooks moves the tally of names once a write
 * is done. Both tallies are attributes of one database row for each user, while the rate windows
 * live in memory behind a mutex.
 */
#include "backend/quotas.h"

#include <algorithm>
#include <array>

#include "platform/base/crypto.h"
#include "platform/base/text.h"

namespace backend {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view NamesHeld = "Names";
constexpr std::string_view StoredBytes = "StoredBytes";

// An operation that is not listed here counts as a write, so a new kind of read has to be added.
constexpr std::array DatabaseReads = {"GetItem", "Query", "BatchGetItem", "Scan", "DescribeTable"};

/// The throttling error of each protocol.
Refusal Throttled(Protocol protocol, const std::string& message) {
  switch (protocol) {
    case Protocol::Storage:
      return Refusal(503, "SlowDown", message);
    case Protocol::Push:
      return Refusal(400, "Throttling", message);
    case Protocol::Database:
      return Refusal(400, "ThrottlingException", message);
    default:
      return Refusal(429, "TooManyRequestsException", message);
  }
}

bool IsWrite(Protocol protocol, const HttpRequest& request) {
  switch (protocol) {
    case Protocol::Login:
    case Protocol::Identity:
      return false;
    case Protocol::Database:
      // The operation is what follows the last dot of the header: a target ending in .Query is a
      // read, one ending in .UpdateItem a write.
      return std::ranges::count(DatabaseReads, Split(request.Header("X-Amz-Target"), '.').back()) ==
             0;
    case Protocol::Storage:
      return request.method != "GET" && request.method != "HEAD";
    default:
      return true;
  }
}

bool IsOver(std::size_t limit, std::int64_t count) {
  // Asked before one more is made, so with a limit of 3 a count of 3 is already over. A limit of 0
  // means none.
  return limit > 0 && count >= static_cast<std::int64_t>(limit);
}

}  // namespace

bool RateWindow::Take(const std::string& key, Clock::time_point now) {
  if (_limit == 0) return true;
  const std::scoped_lock lock(_mutex);
  // At most one sweep in each span keeps idle keys from piling up. It must run before the
  // reference below is taken, since it may erase that very entry.
  if (now - _lastSweep > _span) ForgetOlderThan(now - _span);
  std::deque<Clock::time_point>& times = _times[key];
  while (!times.empty() && times.front() <= now - _span) times.pop_front();
  // A refused try is not recorded, so trying on does not lengthen the wait. With a limit of 2 a
  // minute and takes at 0 and 10 seconds, a try at 59 is refused, and one at 60 passes because the
  // first has just dropped out.
  if (times.size() >= _limit) return false;
  times.push_back(now);
  return true;
}

void RateWindow::GiveBack(const std::string& key) {
  const std::scoped_lock lock(_mutex);
  const auto times = _times.find(key);
  // The key may have been swept since its Take, so it can be missing here.
  if (times != _times.end() && !times->second.empty()) times->second.pop_back();
}

// The caller must hold the mutex. The times of a key are in the order they were added, so looking
// at the last one is enough.
void RateWindow::ForgetOlderThan(Clock::time_point start) {
  _lastSweep = start + _span;
  std::erase_if(_times, [&](const auto& entry) {
    return entry.second.empty() || entry.second.back() <= start;
  });
}

/// Puts and deletes of one caller, tallied and held to the caller's quota of bytes.
class Quotas::MeteredObjects final : public ObjectStore {
 public:
  MeteredObjects(Quotas& quotas, std::string userId)
      : _quotas(quotas), _userId(std::move(userId)) {}

  std::optional<Bytes> Get(const ObjectName& name) override { return _quotas._objects.Get(name); }

  void Put(const ObjectName& name, ByteSpan contents) override {
    // Only the difference counts: 1000 bytes over an object of 400 grow the tally by 600. A put
    // that shrinks an object passes even when the caller is over the quota.
    const auto growth = static_cast<std::int64_t>(contents.size()) - SizeOf(name);
    const std::uint64_t limit = _quotas._config.quotas.bytesPerUser;
    if (growth > 0 && limit > 0 &&
        std::max<std::int64_t>(_quotas.Tally(_userId, StoredBytes), 0) + growth >
            static_cast<std::int64_t>(limit)) {
      throw Throttled(Protocol::Storage, "The caller has stored as much as it may");
    }
    _quotas._objects.Put(name, contents);
    // Tallied after the store has taken the object, so a put that throws leaves the tally alone.
    _quotas.AddToTally(_userId, StoredBytes, growth);
  }

  void Delete(const ObjectName& name) override {
    // Has to be read before the delete, after which the size is lost.
    const std::int64_t size = SizeOf(name);
    _quotas._objects.Delete(name);
    if (size > 0) _quotas.AddToTally(_userId, StoredBytes, -size);
  }

 private:
  std::int64_t SizeOf(const ObjectName& name) {
    // Reads the whole object to learn its size, which each metered put and delete pays for. A
    // missing object counts as 0 bytes.
    const std::optional<Bytes> contents = _quotas._objects.Get(name);
    return contents ? static_cast<std::int64_t>(contents->size()) : 0;
  }

  Quotas& _quotas;
  const std::string _userId;
};

Quotas::Quotas(const Config& config, Database& database, ObjectStore& objects, Logins& logins)
    : _config(config),
      _database(database),
      _objects(objects),
      _logins(logins),
      _accounts(config.quotas.accountsPerHour, 1h),
      _writes(config.quotas.writesPerMinute, 1min) {}

HttpResponse Quotas::Admit(Protocol protocol, const Caller& caller, const HttpRequest& request,
                           const std::function<HttpResponse()>& serve) {
  if (protocol == Protocol::Login && request.RawPath() == "/login") {
    return AdmitLogin(request, serve);
  }
  if (caller.role != Caller::Role::User && caller.role != Caller::Role::Temporary) return serve();
  // IsWrite is asked first, so reads use up no place in the window.
  if (IsWrite(protocol, request) && !_writes.Take(caller.id)) {
    throw Throttled(protocol, "The caller has made too many requests in the last minute");
  }
  if (protocol == Protocol::Database && request.Header("X-Amz-Target").ends_with(".PutItem")) {
    CheckName(caller, request);
  }
  return serve();
}

ObjectStore& Quotas::Metered(const Caller& caller, std::unique_ptr<ObjectStore>& holder) {
  // Other callers get the plain store, and the holder stays as it was.
  if (caller.role != Caller::Role::User && caller.role != Caller::Role::Temporary) return _objects;
  holder = std::make_unique<MeteredObjects>(*this, caller.id);
  return *holder;
}

void Quotas::AddHooks(DatabaseApi& api) {
  // When a name passes from one account to another, the first loses one and the second gains one;
  // a rewrite by the same holder changes nothing. The hook keeps this object's address, so Quotas
  // must outlive its use.
  api.OnWritten(tables::Names, [this](const Caller&, const Written& written) {
    const std::string before = TextOf(written.before, "Id"), after = TextOf(written.after, "Id");
    if (before == after) return;
    if (!before.empty()) AddToTally(before, NamesHeld, -1);
    if (!after.empty()) AddToTally(after, NamesHeld, 1);
  });
}

HttpResponse Quotas::AdmitLogin(const HttpRequest& request,
                                const std::function<HttpResponse()>& serve) {
  // A request without the API key, or not in JSON, is refused without a look at the logins.
  const bool makesAccount = SecretsEqual(request.Header("x-api-key"), _config.client.apiKey) &&
                            MakesAccount(Json::parse(request.SmallBody(), nullptr, false));
  // The place is taken before serving, so that logins arriving together cannot all slip under the
  // limit.
  if (makesAccount && !_accounts.Take(request.clientAddress)) {
    throw Throttled(Protocol::Login, "Too many accounts were made from this address of late");
  }
  HttpResponse response = serve();
  // A refused login made nothing.
  if (makesAccount && !Json::parse(response.body, nullptr, false).contains("CuId")) {
    _accounts.GiveBack(request.clientAddress);
  }
  return response;
}

/// Whether the login endpoint would make an account for this request.
bool Quotas::MakesAccount(const Json& login) {
  // A body that did not parse arrives as a discarded value, which is not an object, and so ends
  // here.
  if (!login.is_object() || login.contains("Did") || login.contains("ConsentId")) return false;
  const std::string deviceUserId = TextMember(login, "DuId");
  const std::string socialToken = TextMember(login, "FbTb");
  if (deviceUserId.empty() || deviceUserId == _config.client.temporaryLoginId ||
      !TextMember(login, "Special").empty()) {
    return false;
  }
  // A login that is already known by its social token or its device leads to an existing account,
  // so either match means that none is made.
  return (socialToken.empty() || _logins.UserOfSocialToken(socialToken).empty()) &&
         _logins.UserOfDevice(deviceUserId).empty();
}

void Quotas::CheckName(const Caller& caller, const HttpRequest& request) {
  if (TextMember(request.JsonBody(), "TableName") != tables::Names) return;
  if (IsOver(_config.quotas.namesPerAccount, Tally(caller.id, NamesHeld))) {
    throw Throttled(Protocol::Database, "The caller holds as many names as it may");
  }
}

std::int64_t Quotas::Tally(const std::string& userId, std::string_view attribute) {
  const Item tally = _database.Get(tables::Quotas, {{"UserId", Text(userId)}});
  // A user without a row, or with a row that lacks this attribute, has a tally of 0.
  return Find(tally, attribute) ? IntegerOf(tally, attribute) : 0;
}

void Quotas::AddToTally(const std::string& userId, std::string_view attribute, std::int64_t step) {
  if (step == 0) return;
  // The database adds the step itself, so backends that write at the same time do not lose each
  // other's changes.
  _database.Update(tables::Quotas, {{"UserId", Text(userId)}},
                   {Change::Increment(std::string(attribute), step)});
}

}  // namespace backend
