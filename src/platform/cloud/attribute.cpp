/*
 * Stores a database value in a variant whose index is the number of its Type. Make fills the
 * alternative at that index, Find reads it back, and the named factories and accessors are thin
 * wrappers that fix the Type. Type, the variant's alternatives and the names in TypeName therefore
 * have to keep the same order: a new type goes into the same place in all three.
 */
#include "platform/cloud/attribute.h"

#include <array>

#include "platform/base/text.h"

namespace cloud {

template <AttributeValue::Type Kind, class Value>
AttributeValue AttributeValue::Make(Value value) {
  AttributeValue made;
  // Chosen by index because the C++ type is not enough: S and N both hold a string, and SS and NS
  // both hold a vector of strings.
  made._value.emplace<static_cast<std::size_t>(Kind)>(std::move(value));
  return made;
}

template <AttributeValue::Type Kind>
const auto* AttributeValue::Find() const {
  // Null if another alternative is held. Otherwise it points into this value and is good only
  // until the value changes or goes away.
  return std::get_if<static_cast<std::size_t>(Kind)>(&_value);
}

template <AttributeValue::Type Kind>
const auto& AttributeValue::FindOrEmpty() const {
  const auto* found = Find<Kind>();
  // One empty object for each Type, kept for the rest of the program, so that the accessors can
  // return a reference even when there is nothing to refer to.
  static const std::remove_pointer_t<decltype(found)> empty;
  // An empty set and a value of another type look the same here; GetType tells them apart.
  return found ? *found : empty;
}

AttributeValue AttributeValue::Text(std::string text) { return Make<Type::S>(std::move(text)); }
AttributeValue AttributeValue::Number(std::int64_t number) {
  return Number(std::to_string(number));
}
AttributeValue AttributeValue::Number(std::string decimal) {
  // The text is stored unchecked. One that is no number shows up later, when Integer returns
  // nothing.
  return Make<Type::N>(std::move(decimal));
}
AttributeValue AttributeValue::Binary(Bytes bytes) { return Make<Type::B>(std::move(bytes)); }
AttributeValue AttributeValue::Flag(bool flag) { return Make<Type::Bool>(flag); }
AttributeValue AttributeValue::TextSet(std::vector<std::string> texts) {
  return Make<Type::SS>(std::move(texts));
}
AttributeValue AttributeValue::NumberSet(std::vector<std::string> decimals) {
  return Make<Type::NS>(std::move(decimals));
}
AttributeValue AttributeValue::BinarySet(std::vector<Bytes> blocks) {
  return Make<Type::BS>(std::move(blocks));
}
AttributeValue AttributeValue::List(std::vector<AttributeValue> values) {
  return Make<Type::L>(std::move(values));
}
AttributeValue AttributeValue::Map(Item values) { return Make<Type::M>(std::move(values)); }

const std::string* AttributeValue::S() const { return Find<Type::S>(); }
const std::string* AttributeValue::N() const { return Find<Type::N>(); }
const Bytes* AttributeValue::B() const { return Find<Type::B>(); }

std::optional<bool> AttributeValue::Bool() const {
  const bool* flag = Find<Type::Bool>();
  // Keeps a stored false apart from a value that is no flag.
  return flag ? std::optional(*flag) : std::nullopt;
}

std::optional<std::int64_t> AttributeValue::Integer() const {
  // "42" gives 42. "1.0" gives nothing because parsing stops at the point, before the end, and
  // "9223372036854775808" gives nothing because it is one too large.
  return N() ? ParseNumber<std::int64_t>(*N()) : std::nullopt;
}

const std::vector<std::string>& AttributeValue::SS() const { return FindOrEmpty<Type::SS>(); }
const std::vector<std::string>& AttributeValue::NS() const { return FindOrEmpty<Type::NS>(); }
const std::vector<Bytes>& AttributeValue::BS() const { return FindOrEmpty<Type::BS>(); }
const std::vector<AttributeValue>& AttributeValue::L() const { return FindOrEmpty<Type::L>(); }
const Item& AttributeValue::M() const { return FindOrEmpty<Type::M>(); }

bool AttributeValue::operator==(const AttributeValue& other) const {
  // Variants compare their index first, so the text "1" differs from the number "1". Lists and
  // maps come back here for their elements.
  return _value == other._value;
}

std::string_view TypeName(AttributeValue::Type type) {
  // Indexed by Type: Bool is 4, which gives "BOOL". The views refer to string literals, so they
  // outlast the call.
  constexpr std::array Names = {"NULL", "S", "N", "B", "BOOL", "SS", "NS", "BS", "L", "M"};
  return Names[static_cast<std::size_t>(type)];
}

}  // namespace cloud
