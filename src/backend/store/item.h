// Items as the backend accepts them: texts, numbers, flags, and sets of texts or numbers.
#pragma once

#include "backend/store/schema.h"
#include "platform/cloud/attribute.h"

namespace backend {

using cloud::AttributeValue;
using cloud::Item;

inline AttributeValue Text(std::string_view text) {
  return AttributeValue::Text(std::string(text));
}

/// The value with each number in its one spelling, so that equal values compare equal.
/// Throws Invalid for another type, a malformed number, and a set that is empty or repeats itself.
AttributeValue Normalised(const AttributeValue& value);
Item Normalised(Item item);

/// Null when the item lacks the attribute.
const AttributeValue* Find(const Item& item, std::string_view attribute);
/// Empty, or 0, when the item lacks the attribute or has it as another type.
std::string TextOf(const Item& item, std::string_view attribute);
std::int64_t IntegerOf(const Item& item, std::string_view attribute);
/// Whether the attribute is a set of texts with this one in it.
bool HasMember(const Item& item, std::string_view attribute, std::string_view member);

/// About the bytes that the item takes, which limits and capacity units go by.
std::size_t SizeOf(const Item& item);

/// The attributes that place the item in `index`: the index's own and the primary key.
Item KeyOf(const Item& item, const Table& table, const Index& index);

// These throw Invalid.

/// The value has the key's type, and is neither empty nor too long.
void CheckKeyValue(const KeyAttribute& attribute, const AttributeValue& value);
/// `key` is exactly what KeyOf would give for an item of the index.
void CheckKey(const Item& key, const Table& table, const Index& index);
/// The table can hold the item: it has its key, fits the indexes and is not too large.
void CheckItem(const Item& item, const Table& table);

}  // namespace backend
