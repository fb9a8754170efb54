// The database as clients see it: get, put, update, delete and query in the DynamoDB protocol.
#pragma once

#include <functional>

#include "backend/access_rules.h"
#include "backend/http.h"
#include "platform/cloud/database_records.h"

namespace backend {

class DatabaseApi {
 public:
  /// Runs after a client's write is stored and before it is answered, on the request's thread.
  /// An exception is logged and does not fail the write.
  using Hook = std::function<void(const Caller&, const Written&)>;

  /// Runs after the access rules allow a client's write, and may take out of it what the backend
  /// does not take from a client. False ignores the write: it is answered as done, and no hook
  /// runs.
  using Screen = std::function<bool(const Caller&, Write&)>;

  explicit DatabaseApi(Facts facts) : _facts(facts) {}

  /// Add hooks and screens before the first request. The backend's own writes call none.
  void OnWritten(std::string_view table, Hook hook);
  void OnWriting(std::string_view table, Screen screen);

  /// `operation` is such as "GetItem". Throws a Refusal or a FormatError.
  Json Handle(const Caller& caller, std::string_view operation, const Json& request);

 private:
  cloud::GetItemResponse Answer(const Caller& caller, const cloud::GetItemRequest& request);
  cloud::QueryResponse Answer(const Caller& caller, const cloud::QueryRequest& request);
  template <class WriteRequest>
  cloud::WriteItemResponse Answer(const Caller& caller, const WriteRequest& request);

  Written ApplyAs(const Caller& caller, Write write);
  /// Runs the screens, which may change the write; false when one ignores it.
  bool IsScreenedIn(const Caller& caller, Write& write);
  /// The answer to an ignored write. Throws ConditionFailed where the write would have.
  Written Unchanged(const Write& write);

  const Facts _facts;
  std::multimap<std::string_view, Hook> _hooks;
  std::multimap<std::string_view, Screen> _screens;
};

}  // namespace backend
