// What a write asks for, parsed. Access rules judge this form and both stores carry out this form,
// so nothing that a client wrote reaches a store unexamined.
#pragma once

#include "backend/store/item.h"

namespace backend {

/// A stored attribute, a value, or both: the attribute if the item has it, else the value.
struct Operand {
  std::string attribute;
  std::optional<AttributeValue> value;
};

/// What an update does to one attribute.
struct Change {
  enum class Kind {
    Set,         ///< To `first`.
    Sum,         ///< To `first` + `second`.
    Difference,  ///< To `first` - `second`.
    Add,         ///< The members of the set `first`.
    Remove,
  };

  static Change Set(std::string attribute, AttributeValue value);
  /// Counts from 0 where the attribute is missing.
  static Change Increment(std::string attribute, std::int64_t step = 1);
  static Change AddMember(std::string attribute, std::string member);

  /// The value that it sets, when that does not depend on the item; otherwise null.
  const AttributeValue* Constant() const;

  Kind kind;
  std::string attribute;
  Operand first;
  Operand second;
};

/// A question about one stored attribute. An item that does not exist has no attributes.
struct Test {
  enum class Kind { Exists, Missing, Equals, Lacks };

  static Test Exists(std::string_view attribute);
  static Test Missing(std::string_view attribute);
  static Test Equals(std::string_view attribute, AttributeValue value);
  /// The attribute is not a set with this member.
  static Test Lacks(std::string_view attribute, std::string_view member);

  Kind kind;
  std::string attribute;
  AttributeValue value;
};

using AnyOf = std::vector<Test>;
/// Holds when each of its entries does, so an empty one always holds.
using Condition = std::vector<AnyOf>;

/// One atomic write to one item.
struct Write {
  enum class Kind { Put, Update, Delete };

  /// The item after this write, given the one before. Empty stands for none. Throws
  /// ConditionFailed, and Invalid for a result that the table cannot hold or for arithmetic on a
  /// missing attribute.
  Item ResultOn(const Item& before) const;

  Kind kind;
  const Table& table;
  Item key;
  Item item;                    ///< Of a put, with its key.
  std::vector<Change> changes;  ///< Of an update. Each reads the item as it was before all.
  Condition condition;
};

}  // namespace backend
