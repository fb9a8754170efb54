#pragma once

#include "platform/cloud/client.h"
#include "platform/cloud/database_records.h"

namespace cloud {

/// The key-value database, in the DynamoDB protocol.
///
/// A projection may name attributes directly, as in "Id, Name": they are sent as placeholders,
/// since many everyday names are reserved words.
class DatabaseClient {
 public:
  DatabaseClient(std::shared_ptr<Credentials> credentials, ClientConfig config);

  Task<GetItemResponse> GetItem(GetItemRequest request) const;
  Task<QueryResponse> Query(QueryRequest request) const;

  // These fault with ConditionalCheckFailedError when their condition does not hold.
  Task<WriteItemResponse> PutItem(const PutItemRequest& request) const;
  Task<WriteItemResponse> UpdateItem(const UpdateItemRequest& request) const;
  Task<WriteItemResponse> DeleteItem(const DeleteItemRequest& request) const;

  /// Any other operation, such as "CreateTable": JSON in, JSON out.
  Task<std::string> Call(std::string_view operation, std::string_view json, Effect effect) const;

 private:
  ServiceClient _client;
};

}  // namespace cloud
