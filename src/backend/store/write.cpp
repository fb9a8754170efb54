/*
 * Works out what a write leaves of an item, without touching a store. ResultOn tests the condition
 * against the old item, then builds the new one: nothing for a delete, the given item for a put,
 * or the old item with its changes applied for an update. The functions at the end build common
 * changes and tests for callers.
 */
#include "backend/store/write.h"

#include <algorithm>
#include <set>

#include "backend/store/number.h"
#include "backend/store/refusal.h"

namespace backend {
namespace {

bool Passes(const Test& test, const Item& item) {
  const AttributeValue* stored = Find(item, test.attribute);
  switch (test.kind) {
    case Test::Kind::Exists:
      return stored != nullptr;
    case Test::Kind::Missing:
      return stored == nullptr;
    case Test::Kind::Equals:
      // A missing attribute equals nothing, so this test fails for an item that does not exist.
      return stored && *stored == test.value;
    case Test::Kind::Lacks:
      return !HasMember(item, test.attribute, *test.value.S());
  }
  return false;
}

bool Holds(const Condition& condition, const Item& item) {
  // An AND of ORs: {{A, B}, {C}} means (A or B) and C. An empty inner list can't be met.
  return std::ranges::all_of(condition, [&](const AnyOf& tests) {
    return std::ranges::any_of(tests, [&](const Test& test) { return Passes(test, item); });
  });
}

Invalid WrongType() {
  return Invalid("An operand in the update expression has an incorrect data type");
}

const AttributeValue& ValueOf(const Operand& operand, const Item& item) {
  // The stored attribute wins over the value, which is only a fallback.
  if (const AttributeValue* stored = Find(item, operand.attribute)) return *stored;
  if (operand.value) return *operand.value;
  throw Invalid("The provided expression refers to an attribute that does not exist in the item");
}

Number NumberOf(const Operand& operand, const Item& item) {
  const std::string* text = ValueOf(operand, item).N();
  if (!text) throw WrongType();
  return Number(*text);
}

AttributeValue Union(const AttributeValue* stored, const AttributeValue& added) {
  if (!stored) return added;
  if (stored->GetType() != added.GetType()) throw WrongType();
  // The set drops duplicates: {a, b} with {b, c} gives {a, b, c}.
  std::set<std::string> members;
  for (const auto* part : {&stored->SS(), &stored->NS(), &added.SS(), &added.NS()}) {
    members.insert(part->begin(), part->end());
  }
  const auto make = added.SS().empty() ? AttributeValue::NumberSet : AttributeValue::TextSet;
  return make({members.begin(), members.end()});
}

std::optional<AttributeValue> NewValue(const Change& change, const Item& item) {
  // Lambdas, so that operands are read as numbers only for arithmetic. A Set may carry any type,
  // and a Remove has no operands to read.
  const auto first = [&] { return NumberOf(change.first, item); };
  const auto second = [&] { return NumberOf(change.second, item); };
  switch (change.kind) {
    case Change::Kind::Set:
      return ValueOf(change.first, item);
    case Change::Kind::Sum:
      return AttributeValue::Number((first() + second()).Text());
    case Change::Kind::Difference:
      return AttributeValue::Number((first() - second()).Text());
    case Change::Kind::Add:
      return Union(Find(item, change.attribute), ValueOf(change.first, item));
    case Change::Kind::Remove:
      break;
  }
  return std::nullopt;
}

Item Updated(const Item& before, const Write& write) {
  // An update of a missing item creates it, starting from its key attributes.
  Item after = before.empty() ? write.key : before;
  for (const Change& change : write.changes) {
    // Reads `before`, not `after`, so the order of changes to different attributes does not
    // matter. With A = 1 and B = 2, setting A to B and B to A swaps them.
    if (std::optional<AttributeValue> value = NewValue(change, before)) {
      after[change.attribute] = std::move(*value);
    } else {
      after.erase(change.attribute);
    }
  }
  return after;
}

}  // namespace

Item Write::ResultOn(const Item& before) const {
  // Comes first, so a delete can fail its condition too.
  if (!Holds(condition, before)) throw ConditionFailed();
  if (kind == Kind::Delete) return {};
  Item after = kind == Kind::Put ? item : Updated(before, *this);
  // Also covers updates, whose changes could otherwise leave an item that the table cannot hold.
  CheckItem(after, table);
  return after;
}

Change Change::Set(std::string attribute, AttributeValue value) {
  return {Kind::Set, std::move(attribute), {.value = std::move(value)}};
}

Change Change::Increment(std::string attribute, std::int64_t step) {
  // The attribute is both the target and the first operand, so it is copied, not moved. A stored 5
  // with step 1 gives 6; a missing one gives 0 + 1 = 1.
  return {Kind::Sum,
          attribute,
          {attribute, AttributeValue::Number(0)},
          {.value = AttributeValue::Number(step)}};
}

Change Change::AddMember(std::string attribute, std::string member) {
  return {Kind::Add, std::move(attribute), {.value = AttributeValue::TextSet({std::move(member)})}};
}

const AttributeValue* Change::Constant() const {
  // An operand that names an attribute may take its value from the item, so it does not count as
  // constant. The pointer leads into this Change and is valid only as long as it.
  return kind == Kind::Set && first.attribute.empty() ? &*first.value : nullptr;
}

Test Test::Exists(std::string_view attribute) { return {Kind::Exists, std::string(attribute)}; }
Test Test::Missing(std::string_view attribute) { return {Kind::Missing, std::string(attribute)}; }

Test Test::Equals(std::string_view attribute, AttributeValue value) {
  return {Kind::Equals, std::string(attribute), std::move(value)};
}

Test Test::Lacks(std::string_view attribute, std::string_view member) {
  return {Kind::Lacks, std::string(attribute), Text(member)};
}

}  // namespace backend
