// The requests and answers of the database. Members are named as on the wire, and an empty one is
// not sent.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/cloud/attribute.h"

namespace cloud {

/// Attribute names by placeholder, such as "#K".
using AttributeNames = std::map<std::string, std::string, std::less<>>;

struct GetItemRequest {
  std::string tableName;
  Item key;
  std::string projectionExpression;
  AttributeNames expressionAttributeNames;
  std::optional<bool> consistentRead;
  std::string returnConsumedCapacity;  ///< "TOTAL" or "NONE"
};
BOOST_DESCRIBE_STRUCT(GetItemRequest, (),
                      (tableName, key, projectionExpression, expressionAttributeNames,
                       consistentRead, returnConsumedCapacity))

struct PutItemRequest {
  std::string tableName;
  Item item;
  std::string conditionExpression;
  AttributeNames expressionAttributeNames;
  Item expressionAttributeValues;
  std::string returnValues;  ///< "ALL_OLD" or "NONE"
  std::string returnConsumedCapacity;
};
BOOST_DESCRIBE_STRUCT(PutItemRequest, (),
                      (tableName, item, conditionExpression, expressionAttributeNames,
                       expressionAttributeValues, returnValues, returnConsumedCapacity))

struct UpdateItemRequest {
  std::string tableName;
  Item key;
  std::string updateExpression;
  std::string conditionExpression;
  AttributeNames expressionAttributeNames;
  Item expressionAttributeValues;
  std::string returnValues;  ///< "ALL_OLD", "UPDATED_OLD", "ALL_NEW", "UPDATED_NEW" or "NONE"
  std::string returnConsumedCapacity;
};
BOOST_DESCRIBE_STRUCT(UpdateItemRequest, (),
                      (tableName, key, updateExpression, conditionExpression,
                       expressionAttributeNames, expressionAttributeValues, returnValues,
                       returnConsumedCapacity))

struct DeleteItemRequest {
  std::string tableName;
  Item key;
  std::string conditionExpression;
  AttributeNames expressionAttributeNames;
  Item expressionAttributeValues;
  std::string returnValues;  ///< "ALL_OLD" or "NONE"
  std::string returnConsumedCapacity;
};
BOOST_DESCRIBE_STRUCT(DeleteItemRequest, (),
                      (tableName, key, conditionExpression, expressionAttributeNames,
                       expressionAttributeValues, returnValues, returnConsumedCapacity))

struct QueryRequest {
  std::string tableName;
  std::string indexName;
  std::string keyConditionExpression;
  std::string projectionExpression;
  /// "ALL_ATTRIBUTES", "ALL_PROJECTED_ATTRIBUTES", "SPECIFIC_ATTRIBUTES" or "COUNT"
  std::string select;
  AttributeNames expressionAttributeNames;
  Item expressionAttributeValues;
  Item exclusiveStartKey;  ///< Empty for the first page.
  std::optional<int> limit;
  bool scanIndexForward = true;
  std::optional<bool> consistentRead;
  std::string returnConsumedCapacity;
};
BOOST_DESCRIBE_STRUCT(QueryRequest, (),
                      (tableName, indexName, keyConditionExpression, projectionExpression, select,
                       expressionAttributeNames, expressionAttributeValues, exclusiveStartKey,
                       limit, scanIndexForward, consistentRead, returnConsumedCapacity))

struct ConsumedCapacity {
  std::string tableName;
  double capacityUnits = 0;
};
BOOST_DESCRIBE_STRUCT(ConsumedCapacity, (), (tableName, capacityUnits))

struct GetItemResponse {
  Item item;  ///< Empty when there is none.
  std::optional<ConsumedCapacity> consumedCapacity;
};
BOOST_DESCRIBE_STRUCT(GetItemResponse, (), (item, consumedCapacity))

/// The answer to a put, an update or a delete.
struct WriteItemResponse {
  Item attributes;  ///< What `returnValues` asked for.
  std::optional<ConsumedCapacity> consumedCapacity;
};
BOOST_DESCRIBE_STRUCT(WriteItemResponse, (), (attributes, consumedCapacity))

struct QueryResponse {
  std::vector<Item> items;
  int count = 0;
  int scannedCount = 0;
  Item lastEvaluatedKey;  ///< Where the next page starts; empty after the last page.
  std::optional<ConsumedCapacity> consumedCapacity;
};
BOOST_DESCRIBE_STRUCT(QueryResponse, (),
                      (items, count, scannedCount, lastEvaluatedKey, consumedCapacity))

}  // namespace cloud
