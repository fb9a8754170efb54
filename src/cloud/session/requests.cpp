#include "cloud/session/requests.h"

#include <algorithm>

#include <fmt/ranges.h>

#include "platform/base/text.h"

namespace QV {
namespace {

std::string_view Written(const cloud::AttributeValue& key) { return key.S() ? *key.S() : *key.N(); }

std::string IfNotExists(std::string_view name, std::string_view value) {
  return fmt::format("if_not_exists({}, {})", name, value);
}

std::string Section(std::string_view keyword, const std::vector<std::string>& clauses) {
  return clauses.empty() ? "" : fmt::format("{} {} ", keyword, fmt::join(clauses, ", "));
}

}  // namespace

ItemKey::ItemKey(const TableKeys& table, Value hashKey, std::optional<Value> rangeKey)
    : _table(table) {
  _attributes.emplace(table.hashKey, std::move(hashKey.value));
  if (rangeKey) _attributes.emplace(table.rangeKey, std::move(rangeKey->value));
}

bool ItemKey::IsIncomplete() const {
  return std::ranges::any_of(_attributes,
                             [](const auto& part) { return Written(part.second).empty(); });
}

std::string ItemKey::Names() const {
  return _attributes.size() == 1 ? std::string(_table.hashKey)
                                 : fmt::format("{},{}", _table.hashKey, _table.rangeKey);
}

std::string ItemKey::Values() const {
  const auto part = [&](std::string_view name) { return Written(_attributes.find(name)->second); };
  return _attributes.size() == 1
             ? std::string(part(_table.hashKey))
             : fmt::format("{},{}", part(_table.hashKey), part(_table.rangeKey));
}

ItemUpdate::ItemUpdate(const ItemKey& key)
    : _hashKey(key.Table().hashKey),
      _request{.tableName = std::string(key.Table().name), .key = key.Attributes()} {}

ItemUpdate& ItemUpdate::Assign(std::string_view attribute, cloud::AttributeValue value) {
  _set.push_back(fmt::format("{} = {}", NameFor(attribute), ValueFor(std::move(value))));
  return *this;
}

ItemUpdate& ItemUpdate::AssignIfMissing(std::string_view attribute, cloud::AttributeValue value) {
  const std::string name = NameFor(attribute);
  _set.push_back(fmt::format("{} = {}", name, IfNotExists(name, ValueFor(std::move(value)))));
  return *this;
}

ItemUpdate& ItemUpdate::AssignFrom(const cloud::Item& item,
                                   std::span<const std::string_view> attributes) {
  for (const std::string_view attribute : attributes) {
    if (const auto found = item.find(attribute); found != item.end()) {
      Assign(attribute, found->second);
    }
  }
  return *this;
}

ItemUpdate& ItemUpdate::Remove(std::string_view attribute) {
  _remove.push_back(NameFor(attribute));
  return *this;
}

ItemUpdate& ItemUpdate::Increment(std::string_view attribute, std::int64_t step) {
  return Step(attribute, '+', step, std::nullopt);
}

ItemUpdate& ItemUpdate::Decrement(std::string_view attribute, std::int64_t step) {
  return Step(attribute, '-', step, std::nullopt);
}

ItemUpdate& ItemUpdate::IncrementOrStart(std::string_view attribute, std::int64_t step) {
  return Step(attribute, '+', step, 0);
}

ItemUpdate& ItemUpdate::DecrementOrStart(std::string_view attribute, std::int64_t step) {
  return Step(attribute, '-', step, step);
}

ItemUpdate& ItemUpdate::StartCounter(std::string_view attribute) {
  return AssignIfMissing(attribute, cloud::AttributeValue::Number(0));
}

ItemUpdate& ItemUpdate::Step(std::string_view attribute, char sign, std::int64_t step,
                             std::optional<std::int64_t> whenMissing) {
  const std::string name = NameFor(attribute);
  const std::string before =
      whenMissing ? IfNotExists(name, ValueFor(cloud::AttributeValue::Number(*whenMissing))) : name;
  _set.push_back(fmt::format("{} = {} {} {}", name, before, sign,
                             ValueFor(cloud::AttributeValue::Number(step))));
  return *this;
}

ItemUpdate& ItemUpdate::AddToSet(std::string_view attribute, const StringSet& members) {
  _add.push_back(fmt::format("{} {}", NameFor(attribute),
                             ValueFor(AwsUtils::StringSetToAttributeValue(members))));
  return *this;
}

ItemUpdate& ItemUpdate::IfExists() {
  _request.conditionExpression = fmt::format("attribute_exists({})", NameFor(_hashKey));
  return *this;
}

ItemUpdate& ItemUpdate::IfMissing(std::string_view attribute) {
  _request.conditionExpression = fmt::format("attribute_not_exists({})", NameFor(attribute));
  return *this;
}

std::string ItemUpdate::NameFor(std::string_view attribute) {
  cloud::AttributeNames& names = _request.expressionAttributeNames;
  for (const auto& [placeholder, name] : names) {
    if (name == attribute) return placeholder;
  }
  return names.emplace(fmt::format("#Key{}", names.size()), attribute).first->first;
}

std::string ItemUpdate::ValueFor(cloud::AttributeValue value) {
  cloud::Item& values = _request.expressionAttributeValues;
  return values.emplace(fmt::format(":val{}", values.size()), std::move(value)).first->first;
}

ItemUpdate::operator cloud::UpdateItemRequest() const {
  cloud::UpdateItemRequest request = _request;
  request.updateExpression =
      Trim(Section("SET", _set) + Section("ADD", _add) + Section("REMOVE", _remove));
  return request;
}

PartitionQuery::operator cloud::QueryRequest() const {
  const char* const everything = index.empty() ? "ALL_ATTRIBUTES" : "ALL_PROJECTED_ATTRIBUTES";
  return {.tableName = std::string(table),
          .indexName = std::string(index),
          .keyConditionExpression = "#K = :kval",
          .projectionExpression = projection,
          .select = projection.empty() ? everything : "SPECIFIC_ATTRIBUTES",
          .expressionAttributeNames = {{"#K", std::string(keyAttribute)}},
          .expressionAttributeValues = {{":kval", cloud::AttributeValue::Text(value)}},
          .exclusiveStartKey = lastEvaluated,
          .limit = limit,
          .scanIndexForward = !descending,
          .returnConsumedCapacity = "TOTAL"};
}

}  // namespace QV
