/*
 * Keeps the tables in an outside service that speaks the DynamoDB protocol. The constructor
 * creates missing tables and waits until they are ready, so the object can be used once it is
 * built. Get, Read and Apply each send one request and block in Await, which turns what the
 * service blames on the request into this backend's exceptions. An ExpressionWriter serves a
 * single request: it numbers placeholders while it writes the expressions and hands them over at
 * the end.
 */
#include "backend/store/outside_database.h"

#include <thread>

#include <fmt/ranges.h>

#include "backend/store/refusal.h"
#include "platform/cloud/wire_json.h"

namespace backend {
namespace {

namespace wire = cloud::wire;
using wire::Json;

// Granted to each table in turn, not to all of them together.
constexpr auto TablePatience = std::chrono::minutes(2);
constexpr auto TablePollInterval = std::chrono::milliseconds(100);

/// Writes parsed forms as expressions again, with a placeholder for every name and value.
class ExpressionWriter {
 public:
  std::string Of(const Condition& condition) {
    std::vector<std::string> entries;
    for (const AnyOf& tests : condition) {
      std::vector<std::string> alternatives;
      for (const Test& test : tests) alternatives.push_back(Of(test));
      const std::string entry = fmt::to_string(fmt::join(alternatives, " OR "));
      // AND binds tighter than OR, so alternatives need the brackets. An empty condition gives
      // empty text.
      entries.push_back(tests.size() > 1 ? "(" + entry + ")" : entry);
    }
    return fmt::to_string(fmt::join(entries, " AND "));
  }

  std::string Of(const std::vector<Change>& changes) {
    // The protocol allows each clause once in an expression, so the actions are gathered by
    // clause. Setting a, adding to b and setting c to plain values gives "ADD #1 :1 SET #0 = :0,
    // #2 = :2".
    std::map<std::string_view, std::vector<std::string>> actionsByClause;
    for (const Change& change : changes) {
      auto [clause, action] = Of(change);
      actionsByClause[clause].push_back(std::move(action));
    }
    std::vector<std::string> clauses;
    clauses.reserve(actionsByClause.size());
    for (const auto& [clause, actions] : actionsByClause) {
      clauses.push_back(fmt::format("{} {}", clause, fmt::join(actions, ", ")));
    }
    return fmt::to_string(fmt::join(clauses, " "));
  }

  std::string Of(const Test& test) {
    const std::string name = Name(test.attribute);
    switch (test.kind) {
      case Test::Kind::Exists:
        return fmt::format("attribute_exists({})", name);
      case Test::Kind::Missing:
        return fmt::format("attribute_not_exists({})", name);
      case Test::Kind::Equals:
        return fmt::format("{} = {}", name, Value(test.value));
      case Test::Kind::Lacks:
        break;
    }
    return fmt::format("NOT contains({}, {})", name, Value(test.value));
  }

  /// Gives the request the placeholders of all that was written.
  template <class Request>
  Request Completed(Request request) {
    // Moves the maps out, so this must come after the last expression is written. The writer is
    // spent afterwards.
    request.expressionAttributeNames = std::move(_names);
    request.expressionAttributeValues = std::move(_values);
    return request;
  }

 private:
  std::pair<std::string_view, std::string> Of(const Change& change) {
    const std::string name = Name(change.attribute);
    switch (change.kind) {
      case Change::Kind::Set:
        return {"SET", fmt::format("{} = {}", name, Of(change.first))};
      case Change::Kind::Sum:
        return {"SET", fmt::format("{} = {} + {}", name, Of(change.first), Of(change.second))};
      case Change::Kind::Difference:
        return {"SET", fmt::format("{} = {} - {}", name, Of(change.first), Of(change.second))};
      case Change::Kind::Add:
        return {"ADD", fmt::format("{} {}", name, Of(change.first))};
      case Change::Kind::Remove:
        break;
    }
    return {"REMOVE", name};
  }

  std::string Of(const Operand& operand) {
    // Without a value the operand is an attribute, and without an attribute it is a value. With
    // both, the value stands in when the item lacks the attribute.
    if (!operand.value) return Name(operand.attribute);
    if (operand.attribute.empty()) return Value(*operand.value);
    return fmt::format("if_not_exists({}, {})", Name(operand.attribute), Value(*operand.value));
  }

  std::string Name(const std::string& attribute) {
    // An attribute named in both the changes and the condition shares one placeholder. Numbering
    // by size stays unique because entries are not removed while writing.
    const auto known = std::ranges::find(_names, attribute, [](auto& name) { return name.second; });
    if (known != _names.end()) return known->first;
    return _names.emplace(fmt::format("#{}", _names.size()), attribute).first->first;
  }

  std::string Value(const AttributeValue& value) {
    // Values are not looked up first, so equal ones get a placeholder each.
    return _values.emplace(fmt::format(":{}", _values.size()), value).first->first;
  }

  cloud::AttributeNames _names;
  Item _values;
};

/// Waits for the answer. What the service blames on the request is passed on to its sender.
template <class Answer>
Answer Await(const Task<Answer>& task) {
  try {
    return task.Get();
  } catch (const cloud::ConditionalCheckFailedError&) {
    // PutIfAbsent depends on this type to tell a taken key from a failure.
    throw ConditionFailed();
  } catch (const cloud::ServiceError& error) {
    // Only this code is laid at the sender's door; other service errors go on unchanged.
    if (error.code == "ValidationException") throw Invalid(error.what());
    throw;
  }
}

Task<cloud::WriteItemResponse> Send(const cloud::DatabaseClient& client, const Write& write) {
  ExpressionWriter writer;
  // Runs after its argument is built, so an update expression is written before the condition, and
  // both before Completed takes the placeholders.
  const auto completed = [&](auto request) {
    request.tableName = write.table.name;
    request.conditionExpression = writer.Of(write.condition);
    // Asks for the item as it was before the write, from which Apply works out the one after.
    request.returnValues = "ALL_OLD";
    return writer.Completed(std::move(request));
  };
  switch (write.kind) {
    case Write::Kind::Put:
      return client.PutItem(completed(cloud::PutItemRequest{.item = write.item}));
    case Write::Kind::Update:
      return client.UpdateItem(completed(cloud::UpdateItemRequest{
          .key = write.key, .updateExpression = writer.Of(write.changes)}));
    case Write::Kind::Delete:
      break;
  }
  return client.DeleteItem(completed(cloud::DeleteItemRequest{.key = write.key}));
}

Json Definition(const Table& table) {
  Json definition = {{"TableName", table.name}, {"BillingMode", "PAY_PER_REQUEST"}};
  std::map<std::string_view, KeyAttribute::Type> types;
  const auto keySchema = [&](const Index& index) {
    Json schema = Json::array();
    for (const auto& [name, type] : index.Attributes()) {
      // The schema is still empty while its first attribute is described, which makes that one the
      // hash and a second one the range.
      schema.push_back({{"AttributeName", name}, {"KeyType", schema.empty() ? "HASH" : "RANGE"}});
      // Gathered while the key schemas are made, so the attribute definitions must be written
      // last. The map lists an attribute once even if several indexes use it.
      types[name] = type;
    }
    return schema;
  };

  definition["KeySchema"] = keySchema(table.key);
  for (const Index& index : table.secondaryIndexes) {
    // Projects whole items, so a query through the index returns the same attributes as one by the
    // primary key.
    definition["GlobalSecondaryIndexes"].push_back({{"IndexName", index.name},
                                                    {"KeySchema", keySchema(index)},
                                                    {"Projection", {{"ProjectionType", "ALL"}}}});
  }
  for (const auto& [name, type] : types) {
    definition["AttributeDefinitions"].push_back(
        {{"AttributeName", name}, {"AttributeType", type == KeyAttribute::Type::Text ? "S" : "N"}});
  }
  return definition;
}

/// Such as "ACTIVE"; empty when there is no such table.
std::string StatusOf(const cloud::DatabaseClient& client, const Table& table) {
  try {
    const std::string question = wire::Dump({{"TableName", table.name}});
    Json answer = wire::Parse(client.Call("DescribeTable", question, cloud::Effect::Read).Get());
    return wire::FromJson<std::string>(answer["Table"]["TableStatus"]);
  } catch (const cloud::ServiceError& error) {
    if (error.code == "ResourceNotFoundException") return "";
    throw;
  }
}

void CreateIfMissing(const cloud::DatabaseClient& client, const Table& table) {
  // Any status will do, even that of a table still being created. An existing table is left as it
  // is and not compared with the schema.
  if (!StatusOf(client, table).empty()) return;
  try {
    client.Call("CreateTable", wire::Dump(Definition(table)), cloud::Effect::Write).Get();
  } catch (const cloud::ServiceError& error) {
    if (error.code != "ResourceInUseException") throw;  // Another backend was quicker.
  }
}

void AwaitReady(const cloud::DatabaseClient& client, const Table& table) {
  const auto isBeingCreated = [&] {
    const std::string status = StatusOf(client, table);
    // A table just created may not be visible yet, so an unknown one is waited for too.
    return status.empty() || status == "CREATING";
  };
  const auto deadline = std::chrono::steady_clock::now() + TablePatience;
  while (isBeingCreated()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error(fmt::format("The table {} did not become ready", table.name));
    }
    std::this_thread::sleep_for(TablePollInterval);
  }
}

}  // namespace

OutsideDatabase::OutsideDatabase(const OutsideService& service)
    : _client(service.Connect<cloud::DatabaseClient>()) {
  for (const Table& table : AllTables()) CreateIfMissing(_client, table);
  // A second pass, so that the service can create the tables side by side and the waits overlap.
  for (const Table& table : AllTables()) AwaitReady(_client, table);
}

Item OutsideDatabase::Get(std::string_view table, const Item& key) {
  return Await(
             _client.GetItem({.tableName = std::string(table), .key = key, .consistentRead = true}))
      .item;
}

Page OutsideDatabase::Read(const Query& query) {
  const Index& index = TableNamed(query.table).IndexNamed(query.index);
  ExpressionWriter writer;
  // Secondary indexes offer no consistent reads, so one is asked for only on the primary key.
  cloud::QueryResponse answer = Await(_client.Query(writer.Completed(cloud::QueryRequest{
      .tableName = std::string(query.table),
      .indexName = std::string(query.index),
      .keyConditionExpression = writer.Of(Test::Equals(index.hash.name, query.partition)),
      .exclusiveStartKey = query.startAfter,
      .limit = query.limit,
      .scanIndexForward = !query.descending,
      .consistentRead = query.index.empty()})));
  return {std::move(answer.items), std::move(answer.lastEvaluatedKey)};
}

Written OutsideDatabase::Apply(const Write& write) {
  // The service tells only one side of a write. The other follows from it.
  Written written{.before = Await(Send(_client, write)).attributes};
  // Replays the write here on the old item, which is empty if there was none.
  written.after = write.ResultOn(written.before);
  return written;
}

}  // namespace backend
