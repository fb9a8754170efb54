// Database requests, put together from a record's table and the names of its attributes.
#pragma once

#include "cloud/records/record_mapping.h"
#include "platform/cloud/database_records.h"

namespace QV {

/// Names one item of a table.
class ItemKey {
 public:
  /// A text or a whole number.
  struct Value {
    Value(std::string text) : value(cloud::AttributeValue::Text(std::move(text))) {}
    Value(std::int64_t number) : value(cloud::AttributeValue::Number(number)) {}

    cloud::AttributeValue value;
  };

  ItemKey(const TableKeys& table, Value hashKey, std::optional<Value> rangeKey = {});

  const TableKeys& Table() const { return _table; }
  const cloud::Item& Attributes() const { return _attributes; }
  /// Whether a part of it is an empty text, which no item has.
  bool IsIncomplete() const;

  /// For logs: "hash" or "hash,range".
  std::string Names() const;
  std::string Values() const;

 private:
  TableKeys _table;
  cloud::Item _attributes;
};

/// The changes to one item:
///
///   UpdateOf<VelvaneUser>(id).Set("Name", name).Increment("Sessions").IfExists()
///
/// Without a condition, an update creates the item when there is none.
class ItemUpdate {
 public:
  explicit ItemUpdate(const ItemKey& key);

  /// An empty text or set takes the attribute away.
  template <class Value>
  ItemUpdate& Set(std::string_view attribute, const Value& value) {
    const std::optional<cloud::AttributeValue> stored = GetAttributeValue(value);
    return stored ? Assign(attribute, *stored) : Remove(attribute);
  }
  /// An empty text or set leaves the attribute as it is.
  template <class Value>
  ItemUpdate& AddUpdateAttribute(std::string_view attribute, const Value& value) {
    const std::optional<cloud::AttributeValue> stored = GetAttributeValue(value);
    return stored ? Assign(attribute, *stored) : *this;
  }
  /// The same for each of these members of the record.
  template <Record T>
  ItemUpdate& AddUpdateAttributes(const T& record, std::span<const std::string_view> attributes) {
    return AssignFrom(CopyObjectToAttributes(record), attributes);
  }
  ItemUpdate& Assign(std::string_view attribute, cloud::AttributeValue value);
  ItemUpdate& AssignIfMissing(std::string_view attribute, cloud::AttributeValue value);
  ItemUpdate& Remove(std::string_view attribute);

  // The update fails when the counter is missing, and so never brings a deleted item back.
  ItemUpdate& Increment(std::string_view attribute, std::int64_t step = 1);
  ItemUpdate& Decrement(std::string_view attribute, std::int64_t step = 1);
  // A missing counter becomes `step`, 0 and 0.
  ItemUpdate& IncrementOrStart(std::string_view attribute, std::int64_t step = 1);
  ItemUpdate& DecrementOrStart(std::string_view attribute, std::int64_t step);
  ItemUpdate& StartCounter(std::string_view attribute);

  ItemUpdate& AddToSet(std::string_view attribute, const StringSet& members);

  // At most one condition
  ItemUpdate& IfExists();
  ItemUpdate& IfMissing(std::string_view attribute);

  bool IsEmpty() const { return _set.empty() && _add.empty() && _remove.empty(); }
  operator cloud::UpdateItemRequest() const;

 private:
  ItemUpdate& AssignFrom(const cloud::Item& item, std::span<const std::string_view> attributes);
  ItemUpdate& Step(std::string_view attribute, char sign, std::int64_t step,
                   std::optional<std::int64_t> whenMissing);
  /// These give the placeholder.
  std::string NameFor(std::string_view attribute);
  std::string ValueFor(cloud::AttributeValue value);

  std::string_view _hashKey;
  cloud::UpdateItemRequest _request;
  std::vector<std::string> _set, _add, _remove;  ///< The clauses of the expression.
};

template <class T>
ItemUpdate UpdateOf(ItemKey::Value hashKey, std::optional<ItemKey::Value> rangeKey = {}) {
  return ItemUpdate({T::Table, std::move(hashKey), std::move(rangeKey)});
}

/// One page of the items that have `value` in `keyAttribute`, in ascending order.
struct PartitionQuery {
  std::string_view table;
  std::string_view index;  ///< Empty for the table's own key.
  std::string_view keyAttribute;
  std::string value;
  std::string projection;  ///< Names with commas between; empty for all that the index has.
  bool descending = false;
  int limit = 0;
  cloud::Item lastEvaluated;  ///< The page before's; empty for the first.

  operator cloud::QueryRequest() const;
};

}  // namespace QV
