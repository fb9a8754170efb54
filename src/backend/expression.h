// The database's expression language, as far as the app speaks it:
//
//   update      SET name = operand [+|- operand], ...   REMOVE name, ...   ADD name :set, ...
//   operand     name | :value | if_not_exists(name, :value)
//   condition   attribute_exists(name) | attribute_not_exists(name), joined by AND
//   key         name = :value
//   projection  name, ...
//
// A name is an attribute's own or a "#placeholder". Anything else throws Invalid.
#pragma once

#include <set>

#include "backend/store/write.h"
#include "platform/cloud/database_records.h"

namespace backend {

/// Parses the expressions of one request, which share their placeholders.
class ExpressionParser {
 public:
  explicit ExpressionParser(cloud::AttributeNames names, Item values = {});

  // An empty text gives an empty result.
  std::vector<Change> ParseUpdate(std::string_view text);
  Condition ParseCondition(std::string_view text);
  std::vector<std::string> ParseProjection(std::string_view text);

  Test ParseKeyCondition(std::string_view text);

  /// Call it last: a placeholder that no expression used is an error.
  void CheckAllUsed() const;

 private:
  Change ParseAssignment();
  Change ParseAddition();
  Change ParseRemoval();
  Operand ParseOperand();
  std::string ParseName();
  AttributeValue ParseValue();

  void Begin(std::string_view text);
  void End();
  /// The next word or sign; empty at the end.
  std::string_view Peek() const;
  std::string_view Take();
  bool TakeIf(std::string_view token);
  void Expect(std::string_view token);

  cloud::AttributeNames _names;
  Item _values;
  std::set<std::string, std::less<>> _used;
  std::string_view _rest;
};

}  // namespace backend
