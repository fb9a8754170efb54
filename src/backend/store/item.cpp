/*
 * Brings attribute values to one form and checks items against the schema. Normalised rewrites the
 * values, KeyOf cuts out the attributes that place an item in an index, and the Check functions
 * test presence, type and size, throwing at the first mismatch. The checks change nothing, so
 * respelling numbers and ordering sets is left to Normalised.
 */
#include "backend/store/item.h"

#include <algorithm>

#include <fmt/format.h>

#include "backend/store/number.h"
#include "backend/store/refusal.h"

namespace backend {
namespace {

using Type = AttributeValue::Type;

constexpr std::size_t MaxItemSize = 400 << 10;
constexpr std::size_t MaxKeyLength = 1024;

// Sorting puts equal members side by side for adjacent_find and gives equal sets the same order.
// The order is that of text, so "10" comes before "9".
std::vector<std::string> CheckedSet(std::vector<std::string> members) {
  if (members.empty()) throw Invalid("A set may not be empty");
  std::ranges::sort(members);
  if (std::ranges::adjacent_find(members) != members.end()) {
    throw Invalid("Input collection contains duplicates");
  }
  return members;
}

std::size_t SizeOf(const AttributeValue& value) {
  // The 1 is a flat cost per value, and all that a flag counts for: an item with just the flag "a"
  // has size 2.
  std::size_t size = 1;
  if (const std::string* text = value.S() ? value.S() : value.N()) size += text->size();
  for (const std::string& member : value.SS()) size += member.size();
  for (const std::string& member : value.NS()) size += member.size();
  return size;
}

std::vector<KeyAttribute> PlacingAttributes(const Table& table, const Index& index) {
  std::vector<KeyAttribute> attributes = table.key.Attributes();
  for (const KeyAttribute& attribute : index.Attributes()) {
    // An index may share attributes with the primary key. Each must appear once, as CheckKey
    // compares their count with the key's size.
    if (!table.IsKey(attribute.name)) attributes.push_back(attribute);
  }
  return attributes;
}

}  // namespace

AttributeValue Normalised(const AttributeValue& value) {
  switch (value.GetType()) {
    case Type::S:
    case Type::Bool:
      return value;
    case Type::N:
      return AttributeValue::Number(Number(*value.N()).Text());
    case Type::SS:
      return AttributeValue::TextSet(CheckedSet(value.SS()));
    case Type::NS: {
      std::vector<std::string> members = value.NS();
      // Respelled before CheckedSet compares the texts, so "1" and "1.0" count as duplicates.
      for (std::string& member : members) member = Number(member).Text();
      return AttributeValue::NumberSet(CheckedSet(std::move(members)));
    }
    default:
      throw Invalid(fmt::format("Values of type {} are not supported", TypeName(value.GetType())));
  }
}

Item Normalised(Item item) {
  if (item.contains("")) throw Invalid("An attribute name may not be empty");
  for (auto& [name, value] : item) value = Normalised(value);
  return item;
}

const AttributeValue* Find(const Item& item, std::string_view attribute) {
  const auto found = item.find(attribute);
  return found == item.end() ? nullptr : &found->second;
}

std::string TextOf(const Item& item, std::string_view attribute) {
  const AttributeValue* value = Find(item, attribute);
  return value && value->S() ? *value->S() : "";
}

std::int64_t IntegerOf(const Item& item, std::string_view attribute) {
  const AttributeValue* value = Find(item, attribute);
  return value ? value->Integer().value_or(0) : 0;
}

bool HasMember(const Item& item, std::string_view attribute, std::string_view member) {
  const AttributeValue* set = Find(item, attribute);
  return set && std::ranges::count(set->SS(), member) > 0;
}

std::size_t SizeOf(const Item& item) {
  std::size_t size = 0;
  for (const auto& [name, value] : item) size += name.size() + SizeOf(value);
  return size;
}

Item KeyOf(const Item& item, const Table& table, const Index& index) {
  Item key;
  for (const KeyAttribute& attribute : PlacingAttributes(table, index)) {
    // An item may lack an index's attributes. The result is then shorter, which CheckKey refuses.
    if (const AttributeValue* value = Find(item, attribute.name)) {
      key.emplace(attribute.name, *value);
    }
  }
  return key;
}

void CheckKeyValue(const KeyAttribute& attribute, const AttributeValue& value) {
  if (value.GetType() != (attribute.type == KeyAttribute::Type::Text ? Type::S : Type::N)) {
    throw Invalid(fmt::format("Type mismatch for key {}", attribute.name));
  }
  // The length is in bytes and applies to text keys alone, since S() is null for a number.
  if (value.S() && (value.S()->empty() || value.S()->size() > MaxKeyLength)) {
    throw Invalid(fmt::format("The key {} is empty or too long", attribute.name));
  }
}

void CheckKey(const Item& key, const Table& table, const Index& index) {
  const std::vector<KeyAttribute> attributes = PlacingAttributes(table, index);
  for (const KeyAttribute& attribute : attributes) {
    const AttributeValue* value = Find(key, attribute.name);
    // The lookup catches a missing attribute, and the size comparison catches one too many.
    if (!value || key.size() != attributes.size()) {
      throw Invalid("The provided key element does not match the schema");
    }
    CheckKeyValue(attribute, *value);
  }
}

void CheckItem(const Item& item, const Table& table) {
  // The primary key must be whole, while an attribute of a secondary index may be absent and is
  // checked only if present.
  CheckKey(KeyOf(item, table, table.key), table, table.key);
  for (const Index& index : table.secondaryIndexes) {
    for (const KeyAttribute& attribute : index.Attributes()) {
      if (const AttributeValue* value = Find(item, attribute.name))
        CheckKeyValue(attribute, *value);
    }
  }
  if (SizeOf(item) > MaxItemSize) throw Invalid("Item size has exceeded the maximum allowed size");
}

}  // namespace backend
