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

  explicit DatabaseApi(Facts facts) : _facts(facts) {}

  /// Add hooks before the first request. The backend's own writes call none.
  void OnWritten(std::string_view table, Hook hook);

  /// `operation` is such as "GetItem". Throws a Refusal or a FormatError.
  Json Handle(const Caller& caller, std::string_view operation, const Json& request);

 private:
  cloud::GetItemResponse Answer(const Caller& caller, const cloud::GetItemRequest& request);
  cloud::QueryResponse Answer(const Caller& caller, const cloud::QueryRequest& request);
  template <class WriteRequest>
  cloud::WriteItemResponse Answer(const Caller& caller, const WriteRequest& request);

  Written ApplyAs(const Caller& caller, Write write);

  const Facts _facts;
  std::multimap<std::string_view, Hook> _hooks;
};

}  // namespace backend
