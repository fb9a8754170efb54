// What the database stores.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/types.h"

namespace cloud {

class AttributeValue;

/// Attribute values by name: a row, a row's key, or the values of an expression.
using Item = std::map<std::string, AttributeValue, std::less<>>;

/// A value of exactly one type. Numbers are kept as decimal text, so none loses a digit.
class AttributeValue {
 public:
  /// Named as on the wire: text, number, bytes, flag, the sets of the first three, list and map.
  enum class Type { Null, S, N, B, Bool, SS, NS, BS, L, M };

  /// The null value.
  AttributeValue() = default;

  static AttributeValue Text(std::string text);
  static AttributeValue Number(std::int64_t number);
  static AttributeValue Number(std::string decimal);
  static AttributeValue Binary(Bytes bytes);
  static AttributeValue Flag(bool flag);
  static AttributeValue TextSet(std::vector<std::string> texts);
  static AttributeValue NumberSet(std::vector<std::string> decimals);
  static AttributeValue BinarySet(std::vector<Bytes> blocks);
  static AttributeValue List(std::vector<AttributeValue> values);
  static AttributeValue Map(Item values);

  Type GetType() const { return static_cast<Type>(_value.index()); }

  // Null, or nothing, for a value of another type.
  const std::string* S() const;
  const std::string* N() const;
  const Bytes* B() const;
  std::optional<bool> Bool() const;
  /// The number if it is written as a whole one and fits.
  std::optional<std::int64_t> Integer() const;

  // Empty for a value of another type.
  const std::vector<std::string>& SS() const;
  const std::vector<std::string>& NS() const;
  const std::vector<Bytes>& BS() const;
  const std::vector<AttributeValue>& L() const;
  const Item& M() const;

  /// Compares as written: "1" is not "1.0", and the order in a set counts.
  bool operator==(const AttributeValue& other) const;

 private:
  template <Type Kind, class Value>
  static AttributeValue Make(Value value);
  template <Type Kind>
  const auto* Find() const;
  template <Type Kind>
  const auto& FindOrEmpty() const;

  /// In the order of Type.
  std::variant<std::monostate, std::string, std::string, Bytes, bool, std::vector<std::string>,
               std::vector<std::string>, std::vector<Bytes>, std::vector<AttributeValue>, Item>
      _value;
};

/// The type's name on the wire, such as "BOOL".
std::string_view TypeName(AttributeValue::Type type);

}  // namespace cloud
