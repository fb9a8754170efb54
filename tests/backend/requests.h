// Short forms for the requests that the backend's tests make.
#pragma once

#include "tests/backend/fixture/test_backend.h"

namespace cloud {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// AttributeValue itself. With it a failed comparison of items shows each value as wire JSON.
inline void PrintTo(const AttributeValue& value, std::ostream* out) { *out << wire::ToJson(value); }

}  // namespace cloud

namespace test {

using backend::Json;
using cloud::AttributeValue;
using cloud::Item;
namespace tables = backend::tables;
namespace buckets = backend::buckets;

inline AttributeValue S(std::string_view text) { return backend::Text(text); }
inline AttributeValue N(std::int64_t number) { return AttributeValue::Number(number); }
inline AttributeValue Decimal(std::string text) { return AttributeValue::Number(std::move(text)); }
inline AttributeValue Set(std::vector<std::string> texts) {
  return AttributeValue::TextSet(std::move(texts));
}

// Insert leaves an attribute that the key already has untouched, so on a duplicate the first
// argument wins: With({Id: 1}, {Id: 2, Name: x}) gives Id 1 and Name x. To change a value, leave
// it out of the first argument.
inline Item With(Item key, const Item& attributes) {
  key.insert(attributes.begin(), attributes.end());
  return key;
}

/// Items, each with its table.
using Rows = std::vector<std::pair<std::string_view, Item>>;

// Looks each row up by the key cut out of the item itself and compares the whole item, so a
// missing, changed or additional attribute fails. Rows in the tables that the list does not name
// go unnoticed.
inline void ExpectStored(TestBackend& server, const Rows& rows) {
  for (const auto& [name, item] : rows) {
    const backend::Table& table = backend::TableNamed(name);
    EXPECT_EQ(server.Database().Get(name, backend::KeyOf(item, table, table.key)), item) << name;
  }
}

/// The error code that the call ends with; empty when it succeeds.
template <class Result>
std::string ErrorOf(const Task<Result>& task) {
  // Blocks until the task ends. Only a ServiceError becomes a result; another exception passes
  // through and fails the test.
  try {
    task.Get();
    return "";
  } catch (const cloud::ServiceError& error) {
    // An answer without an error code is told by its HTTP status, so a bare 413 comes back as
    // "413".
    return error.code.empty() ? std::to_string(error.status) : error.code;
  }
}

inline Task<cloud::GetItemResponse> Get(const BackendClient& client, std::string_view table,
                                        Item key) {
  return client.database.GetItem({std::string(table), std::move(key)});
}

inline Task<cloud::WriteItemResponse> Put(const BackendClient& client, std::string_view table,
                                          Item item, std::string condition = {}) {
  return client.database.PutItem({std::string(table), std::move(item), std::move(condition)});
}

// Values come before the condition here, though the request declares them the other way round,
// which is why the fields are named.
inline Task<cloud::WriteItemResponse> Update(const BackendClient& client, std::string_view table,
                                             Item key, std::string expression, Item values = {},
                                             std::string condition = {}) {
  return client.database.UpdateItem({.tableName = std::string(table),
                                     .key = std::move(key),
                                     .updateExpression = std::move(expression),
                                     .conditionExpression = std::move(condition),
                                     .expressionAttributeValues = std::move(values)});
}

inline Task<cloud::WriteItemResponse> Delete(const BackendClient& client, std::string_view table,
                                             Item key, std::string condition = {}) {
  return client.database.DeleteItem({std::string(table), std::move(key), std::move(condition)});
}

// The attribute goes in through the placeholder #K, so a name that DynamoDB reserves works in the
// expression too. The value is sent as text, so a partition with a numeric key needs another
// request.
inline cloud::QueryRequest Partition(std::string_view table, std::string index,
                                     const std::string& attribute, std::string_view value) {
  return {.tableName = std::string(table),
          .indexName = std::move(index),
          .keyConditionExpression = "#K = :kval",
          .expressionAttributeNames = {{"#K", attribute}},
          .expressionAttributeValues = {{":kval", S(value)}}};
}

inline Task<cloud::PutObjectResponse> Upload(const BackendClient& client, std::string_view bucket,
                                             std::string key, std::string_view contents = "data") {
  return client.storage.PutObject({std::string(bucket), std::move(key), ToBytes(contents)});
}

inline Task<cloud::GetObjectResponse> Download(const BackendClient& client, std::string_view bucket,
                                               std::string key, std::string heldTag = {}) {
  return client.storage.GetObject({std::string(bucket), std::move(key), std::move(heldTag)});
}

// Waits for the answer and hands it back whatever its status, so a caller can compare a 400 or 501
// directly, where the client's calls throw.
inline net::Response Fetch(net::Request request) {
  return net::Send(std::move(request)).GetTask().Get();
}

}  // namespace test
