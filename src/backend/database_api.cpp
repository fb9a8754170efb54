/*
 * Takes a client's request from JSON to an answer. Handle decodes it and picks an Answer by its
 * record type; that parses and checks everything in the request before it asks Authorise. Reads
 * then pass the stored rows through VisibleTo before anything is measured or projected. The Parsed
 * overloads turn the three kinds of write into one Write, and ApplyAs carries it through the
 * guards of the access rules, the screens, the database and the hooks, in that order. Hooks and
 * screens are read without a lock, so they have to be in place before requests arrive.
 */
#include "backend/database_api.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "backend/expression.h"
#include "backend/store/refusal.h"
#include "platform/base/log.h"

namespace backend {
namespace {

namespace wire = cloud::wire;

constexpr double BytesPerReadUnit = 4096;
constexpr double BytesPerWriteUnit = 1024;

// An empty value passes, so a request may leave the parameter out.
void CheckOneOf(std::string_view parameter, std::string_view value,
                std::initializer_list<std::string_view> choices) {
  if (!value.empty() && std::ranges::count(choices, value) == 0) {
    throw Invalid(fmt::format("{} cannot be {} here", parameter, value));
  }
}

// Returns the normalised key, so that the key that was checked is also the one looked up.
Item CheckedKey(const Item& key, const Table& table, const Index& index) {
  Item normalised = Normalised(key);
  CheckKey(normalised, table, index);
  return normalised;
}

/// All of the item for an empty list.
Item Projected(Item item, const std::vector<std::string>& attributes) {
  std::erase_if(item, [&](const auto& entry) {
    return !attributes.empty() && std::ranges::count(attributes, entry.first) == 0;
  });
  return item;
}

// A started unit counts as a whole one, and nothing at all still costs one: at 4096 bytes a unit,
// 0 bytes give 1 and 4097 bytes give 2.
double Units(std::size_t bytes, double bytesPerUnit) {
  return std::max(1.0, std::ceil(static_cast<double>(bytes) / bytesPerUnit));
}

// A read costs half unless it asks for consistency, and an absent flag does not ask: 5000 bytes
// are 2 units when consistent and 1 otherwise. The least is 0.5.
double ReadUnits(std::size_t bytes, std::optional<bool> isConsistent) {
  return Units(bytes, BytesPerReadUnit) / (isConsistent == true ? 1 : 2);
}

template <class Request>
std::optional<cloud::ConsumedCapacity> Consumed(const Request& request, double units) {
  if (request.returnConsumedCapacity != "TOTAL") return std::nullopt;
  return cloud::ConsumedCapacity{request.tableName, units};
}

// A put has no expression of its own, so the parser goes unused; the parameter lets Answer call
// the three overloads alike.
Write Parsed(const cloud::PutItemRequest& request, const Table& table, ExpressionParser&) {
  CheckOneOf("ReturnValues", request.returnValues, {"NONE", "ALL_OLD"});
  Item item = Normalised(request.item);
  CheckItem(item, table);
  // Braces evaluate from left to right, so KeyOf reads the item before it is moved from.
  return {Write::Kind::Put, table, KeyOf(item, table, table.key), std::move(item)};
}

Write Parsed(const cloud::DeleteItemRequest& request, const Table& table, ExpressionParser&) {
  CheckOneOf("ReturnValues", request.returnValues, {"NONE", "ALL_OLD"});
  return {Write::Kind::Delete, table, CheckedKey(request.key, table, table.key)};
}

Write Parsed(const cloud::UpdateItemRequest& request, const Table& table,
             ExpressionParser& parser) {
  CheckOneOf("ReturnValues", request.returnValues,
             {"NONE", "ALL_OLD", "UPDATED_OLD", "ALL_NEW", "UPDATED_NEW"});
  Write write{.kind = Write::Kind::Update,
              .table = table,
              .key = CheckedKey(request.key, table, table.key),
              .changes = parser.ParseUpdate(request.updateExpression)};
  if (write.changes.empty()) throw Invalid("An update needs an UpdateExpression");
  // Collects what is already certain of the resulting row, which is its key and the constants that
  // the changes give, and checks that as an item. Changes without a constant add nothing here.
  Item known = write.key;
  for (const Change& change : write.changes) {
    if (table.IsKey(change.attribute)) {
      throw Invalid(fmt::format("Cannot update attribute {}: it is in the key", change.attribute));
    }
    if (const AttributeValue* value = change.Constant()) known[change.attribute] = *value;
  }
  CheckItem(known, table);  // Not every outside service is as strict.
  return write;
}

// The one condition accepted is equality on the index's hash attribute; anything after it is
// already a syntax error in ParseKeyCondition.
Query Parsed(const cloud::QueryRequest& request, const Table& table, const Index& index,
             ExpressionParser& parser) {
  const Test selector = parser.ParseKeyCondition(request.keyConditionExpression);
  if (selector.attribute != index.hash.name) {
    throw Invalid(fmt::format("Query condition missed key schema element: {}", index.hash.name));
  }
  CheckKeyValue(index.hash, selector.value);
  if (request.limit && *request.limit < 1) throw Invalid("Limit must be at least 1");

  // The request's flag says forward and the query's says backward, hence the negation.
  Query query{table.name, index.name, selector.value, !request.scanIndexForward, request.limit};
  if (!request.exclusiveStartKey.empty()) {
    query.startAfter = CheckedKey(request.exclusiveStartKey, table, index);
    // A page can only continue in the partition it began in. The dereference relies on CheckedKey
    // having refused a key without the hash attribute.
    if (*Find(query.startAfter, index.hash.name) != query.partition) {
      throw Invalid("The provided starting key is outside query boundaries");
    }
  }
  return query;
}

// The choice has to agree with the rest of the request: a projection goes only with
// SPECIFIC_ATTRIBUTES, so not with COUNT, and ALL_PROJECTED_ATTRIBUTES needs an index.
void CheckSelect(const cloud::QueryRequest& request) {
  if (!request.projectionExpression.empty()) {
    CheckOneOf("Select", request.select, {"SPECIFIC_ATTRIBUTES"});
  } else if (request.indexName.empty()) {
    CheckOneOf("Select", request.select, {"ALL_ATTRIBUTES", "COUNT"});
  } else {
    CheckOneOf("Select", request.select, {"ALL_ATTRIBUTES", "ALL_PROJECTED_ATTRIBUTES", "COUNT"});
  }
}

Action ActionOf(const Write& write) {
  if (write.kind == Write::Kind::Put) return Put;
  return write.kind == Write::Kind::Update ? Update : Delete;
}

/// What `ReturnValues` asks for.
Item Returned(std::string_view choice, const Write& write, const Written& written) {
  // The list stays empty for the ALL choices, which gives the whole row. An UPDATED choice cannot
  // end up there by accident: CheckOneOf accepts it for updates only, and Parsed refuses an update
  // without changes.
  std::vector<std::string> attributes;
  if (choice.starts_with("UPDATED")) {
    for (const Change& change : write.changes) attributes.push_back(change.attribute);
  }
  return Projected(choice.ends_with("OLD") ? written.before : written.after, attributes);
}

}  // namespace

cloud::GetItemResponse DatabaseApi::Answer(const Caller& caller,
                                           const cloud::GetItemRequest& request) {
  const Table& table = TableNamed(request.tableName);
  const Item key = CheckedKey(request.key, table, table.key);
  ExpressionParser parser(request.expressionAttributeNames);
  const std::vector<std::string> projection = parser.ParseProjection(request.projectionExpression);
  parser.CheckAllUsed();
  Authorise(ItemAccess{caller, Get, table, key, nullptr, _facts});

  // The units are those of the visible item before the projection, so asking for fewer attributes
  // does not make the read cheaper.
  const Item item = VisibleTo(caller, table, _facts.database.Get(table.name, key));
  return {Projected(item, projection),
          Consumed(request, ReadUnits(SizeOf(item), request.consistentRead))};
}

cloud::QueryResponse DatabaseApi::Answer(const Caller& caller, const cloud::QueryRequest& request) {
  const Table& table = TableNamed(request.tableName);
  const Index& index = table.IndexNamed(request.indexName);
  ExpressionParser parser(request.expressionAttributeNames, request.expressionAttributeValues);
  const Query query = Parsed(request, table, index, parser);
  const std::vector<std::string> projection = parser.ParseProjection(request.projectionExpression);
  parser.CheckAllUsed();
  CheckSelect(request);
  // No row is known yet, so the right to list is judged on the partition's value alone.
  const Item partition = {{std::string(index.hash.name), query.partition}};
  Authorise(ItemAccess{caller, List, table, partition, nullptr, _facts});

  Page page = _facts.database.Read(query);
  // Both counts are the page's size, as no row is filtered out after the read. They are taken
  // before the loop, so COUNT has them although it returns no items.
  const auto count = static_cast<int>(page.items.size());
  cloud::QueryResponse response{{}, count, count, std::move(page.last)};
  std::size_t bytes = 0;
  for (Item& stored : page.items) {
    Item item = VisibleTo(caller, table, std::move(stored));
    // Sizes are summed over the page and rounded once: ten rows of 1000 bytes are 10000 bytes, so
    // 3 units when consistent and 1.5 otherwise.
    bytes += SizeOf(item);
    if (request.select != "COUNT") response.items.push_back(Projected(std::move(item), projection));
  }
  response.consumedCapacity = Consumed(request, ReadUnits(bytes, request.consistentRead));
  return response;
}

template <class WriteRequest>
cloud::WriteItemResponse DatabaseApi::Answer(const Caller& caller, const WriteRequest& request) {
  const Table& table = TableNamed(request.tableName);
  ExpressionParser parser(request.expressionAttributeNames, request.expressionAttributeValues);
  Write write = Parsed(request, table, parser);
  write.condition = parser.ParseCondition(request.conditionExpression);
  parser.CheckAllUsed();
  const bool alsoReads = !request.returnValues.empty() && request.returnValues != "NONE";
  // A write that gives values back also reads the row, so the caller needs the right to get it as
  // well.
  if (alsoReads) Authorise(ItemAccess{caller, Get, table, write.key, nullptr, _facts});

  // ApplyAs takes a copy, so what the screens or guards change does not reach `write`; Returned
  // still goes by the attributes that the client named.
  const Written stored = ApplyAs(caller, write);
  const Written seen{VisibleTo(caller, table, stored.before),
                     VisibleTo(caller, table, stored.after)};
  // The larger of the two states counts, so a delete is measured by the row it removed, and growth
  // from 300 to 1500 bytes costs 2 units.
  const std::size_t bytes = std::max(SizeOf(seen.before), SizeOf(seen.after));
  return {alsoReads ? Returned(request.returnValues, write, seen) : Item(),
          Consumed(request, Units(bytes, BytesPerWriteUnit))};
}

Written DatabaseApi::ApplyAs(const Caller& caller, Write write) {
  // Has to be noted before the guards are appended, because afterwards the two sorts of condition
  // cannot be told apart.
  const bool hasOwnCondition = !write.condition.empty();
  const Condition guards =
      Authorise(ItemAccess{caller, ActionOf(write), write.table, write.key, &write, _facts});
  write.condition.insert(write.condition.end(), guards.begin(), guards.end());

  Written written;
  try {
    // Stays inside the try, so that an ignored write whose condition fails is reported just as a
    // stored one would be.
    if (!IsScreenedIn(caller, write)) return Unchanged(write);
    written = _facts.database.Apply(write);
  } catch (const ConditionFailed&) {
    // A caller who set a condition expects to see it fail, and gets that error whichever test
    // failed. Without one, the failed test was not the caller's, so it is answered as a denial.
    if (hasOwnCondition) throw;
    throw Denied(
        fmt::format("You are not authorized to do this to that row of {}", write.table.name));
  }
  // Hooks of one table run in the order they were added, each guarded by itself, so that one that
  // throws does not keep the next from running.
  for (const auto& entry : _hooks) {
    if (entry.first == write.table.name) Log::Guarded([&] { entry.second(caller, written); });
  }
  return written;
}

// Only users are screened; other roles write as the access rules allow. The first screen that
// returns false ends the search, and later ones do not see the write.
bool DatabaseApi::IsScreenedIn(const Caller& caller, Write& write) {
  if (caller.role != Caller::Role::User) return true;
  const auto [first, last] = _screens.equal_range(write.table.name);
  return std::all_of(first, last, [&](const auto& entry) { return entry.second(caller, write); });
}

Written DatabaseApi::Unchanged(const Write& write) {
  const Item stored = _facts.database.Get(write.table.name, write.key);
  // An ignored write still fails where its condition would have.
  const Write test{.kind = Write::Kind::Delete,
                   .table = write.table,
                   .key = write.key,
                   .condition = write.condition};
  // Called only for the exception it throws when the condition fails. A delete serves as the test
  // because it needs neither an item nor changes, and its result is dropped.
  test.ResultOn(stored);
  return {stored, stored};
}

Json DatabaseApi::Handle(const Caller& caller, std::string_view operation, const Json& json) {
  // The argument serves only to choose the record type and is overwritten at once by the decoded
  // request. A field that the record does not know is refused.
  const auto answer = [&]<class Request>(Request request) {
    request = wire::FromJson<Request>(json, wire::Unknown::Refuse);
    CheckOneOf("ReturnConsumedCapacity", request.returnConsumedCapacity, {"NONE", "TOTAL"});
    return wire::ToJson(Answer(caller, request));
  };
  if (operation == "GetItem") return answer(cloud::GetItemRequest());
  if (operation == "PutItem") return answer(cloud::PutItemRequest());
  if (operation == "UpdateItem") return answer(cloud::UpdateItemRequest());
  if (operation == "DeleteItem") return answer(cloud::DeleteItemRequest());
  if (operation != "Query") throw Invalid(fmt::format("{} is not supported", operation));

  Json page = answer(cloud::QueryRequest());
  page.emplace("Items", Json::array());  // The protocol has the list even when it is empty.
  return page;
}

void DatabaseApi::OnWritten(std::string_view table, Hook hook) {
  // The map keeps only a view of its key, so it takes the table's own name and not the argument,
  // whose text may not live as long.
  _hooks.emplace(TableNamed(table).name, std::move(hook));
}

void DatabaseApi::OnWriting(std::string_view table, Screen screen) {
  _screens.emplace(TableNamed(table).name, std::move(screen));
}

}  // namespace backend
