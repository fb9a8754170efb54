/*
 * Parses expressions by recursive descent, looking one token ahead in `_rest`, the text still to
 * be read. Each public Parse method sets that text with Begin and reads it to the end, throwing on
 * whatever does not fit. ParseName and ParseValue replace placeholders by what the request gave
 * for them and note each in `_used`. That set is kept from one expression to the next, so
 * CheckAllUsed is meaningful only after the last of them.
 */
#include "backend/expression.h"

#include <algorithm>

#include <fmt/format.h>

#include "backend/store/refusal.h"
#include "platform/base/text.h"

namespace backend {
namespace {

constexpr std::size_t MaxExpressionLength = 4096;
constexpr std::size_t MaxNameLength = 255;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Dots and hyphens are not word characters, so an attribute with one in its name can be written
// only through a placeholder.
bool IsWordCharacter(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

Invalid SyntaxError(std::string_view token) {
  return Invalid(fmt::format("Invalid expression: Syntax error; token: \"{}\"",
                             token.empty() ? "<EOF>" : token));
}

Invalid Undefined(std::string_view placeholder) {
  return Invalid(fmt::format("Invalid expression: {} is not defined", placeholder));
}

// Callers pass names whose placeholders are already resolved, so "SET Likes = :a REMOVE #l" is
// refused when #l stands for Likes. Sorting puts equal names side by side, on a copy that leaves
// the caller's order alone.
void CheckDistinct(std::vector<std::string> attributes) {
  std::ranges::sort(attributes);
  if (const auto twice = std::ranges::adjacent_find(attributes); twice != attributes.end()) {
    throw Invalid(fmt::format("Invalid expression: Two document paths overlap: {}", *twice));
  }
}

}  // namespace

ExpressionParser::ExpressionParser(cloud::AttributeNames names, Item values)
    : _names(std::move(names)), _values(Normalised(std::move(values))) {}

std::vector<Change> ExpressionParser::ParseUpdate(std::string_view text) {
  if (text.empty()) return {};
  // A clause is taken out of the map when it is met, so a second SET fails just as an unknown word
  // does. Keywords are matched in lower case.
  std::map<std::string, Change (ExpressionParser::*)()> unseenClauses = {
      {"set", &ExpressionParser::ParseAssignment},
      {"add", &ExpressionParser::ParseAddition},
      {"remove", &ExpressionParser::ParseRemoval}};
  std::vector<Change> changes;
  std::vector<std::string> changed;
  Begin(text);
  // The inner loop runs over the actions of one clause for as long as commas follow. In "SET a =
  // :x, b = :y REMOVE c" it ends after b, and the outer loop takes REMOVE as the next keyword.
  do {
    const std::string_view keyword = Take();
    const auto clause = unseenClauses.extract(ToLowerAscii(keyword));
    if (!clause) throw SyntaxError(keyword);
    do {
      changes.push_back((this->*clause.mapped())());
      changed.push_back(changes.back().attribute);
    } while (TakeIf(","));
  } while (!Peek().empty());
  CheckDistinct(std::move(changed));
  return changes;
}

Condition ExpressionParser::ParseCondition(std::string_view text) {
  if (text.empty()) return {};
  Condition condition;
  Begin(text);
  do {
    // Peek returns whole words, so attribute_not_exists is never mistaken for another name by its
    // beginning. Function names are matched in lower case only.
    const bool exists = TakeIf("attribute_exists");
    if (!exists) Expect("attribute_not_exists");
    Expect("(");
    condition.push_back({(exists ? Test::Exists : Test::Missing)(ParseName())});
    Expect(")");
  } while (TakeIf("AND") || TakeIf("and"));
  End();
  return condition;
}

std::vector<std::string> ExpressionParser::ParseProjection(std::string_view text) {
  if (text.empty()) return {};
  std::vector<std::string> attributes;
  Begin(text);
  do {
    attributes.push_back(ParseName());
  } while (TakeIf(","));
  End();
  CheckDistinct(attributes);
  return attributes;
}

// Unlike the other expressions this one is required: an empty text fails in ParseName.
Test ExpressionParser::ParseKeyCondition(std::string_view text) {
  Begin(text);
  const std::string attribute = ParseName();
  Expect("=");
  Test test = Test::Equals(attribute, ParseValue());
  End();
  return test;
}

void ExpressionParser::CheckAllUsed() const {
  // Comparing sizes is enough, because `_used` holds each placeholder once and only after it was
  // found. Names begin with # and values with a colon, so the two cannot be confused: 2 names and
  // 1 value need 3 entries.
  if (_used.size() != _names.size() + _values.size()) {
    throw Invalid("A name or value was provided that is unused in expressions");
  }
}

Change ExpressionParser::ParseAssignment() {
  Change change{Change::Kind::Set, ParseName()};
  Expect("=");
  change.first = ParseOperand();
  if (Peek() == "+" || Peek() == "-") {
    change.kind = Take() == "+" ? Change::Kind::Sum : Change::Kind::Difference;
    change.second = ParseOperand();
  }
  return change;
}

Change ExpressionParser::ParseAddition() {
  // Numbers are added with SET and a plus sign instead. An empty set is refused too.
  Change change{Change::Kind::Add, ParseName(), {.value = ParseValue()}};
  if (change.first.value->SS().empty() && change.first.value->NS().empty()) {
    throw Invalid("Invalid expression: ADD takes only a set");
  }
  return change;
}

Change ExpressionParser::ParseRemoval() { return {Change::Kind::Remove, ParseName()}; }

// Gives a value alone, a name alone, or a name with the value to use when the attribute is
// missing. An attribute that is itself called if_not_exists needs a placeholder.
Operand ExpressionParser::ParseOperand() {
  if (Peek().starts_with(':')) return {.value = ParseValue()};
  if (!TakeIf("if_not_exists")) return {ParseName()};
  Expect("(");
  Operand operand{ParseName()};
  Expect(",");
  operand.value = ParseValue();
  Expect(")");
  return operand;
}

std::string ExpressionParser::ParseName() {
  const std::string_view token = Take();
  if (!token.empty() && IsLetter(token.front())) return std::string(token);
  if (!token.starts_with('#')) throw SyntaxError(token);
  const auto name = _names.find(token);
  if (name == _names.end()) throw Undefined(token);
  if (name->second.empty() || name->second.size() > MaxNameLength) {
    throw Invalid("An attribute name is empty or too long");
  }
  _used.emplace(token);
  return name->second;
}

// Small values may be repeated freely, while one above the limit is taken only the first time. The
// test that finds a repeat is also what records the use.
AttributeValue ExpressionParser::ParseValue() {
  const std::string_view token = Take();
  if (!token.starts_with(':')) throw SyntaxError(token);
  const AttributeValue* value = Find(_values, token);
  if (!value) throw Undefined(token);
  // Once only, or a short expression could multiply a large value.
  if (!_used.emplace(token).second && SizeOf({{"", *value}}) > MaxExpressionLength) {
    throw Invalid("Invalid expression: A large value is used more than once");
  }
  return *value;
}

void ExpressionParser::Begin(std::string_view text) {
  if (text.size() > MaxExpressionLength) throw Invalid("Invalid expression: It is too long");
  // Only a view is kept, so the caller's text has to outlive the parsing.
  _rest = Trim(text);
}

void ExpressionParser::End() { Expect(""); }

// A leading # or colon belongs to the word after it, and any other sign is a token by itself:
// ":a+:b" gives ":a", "+" and ":b".
std::string_view ExpressionParser::Peek() const {
  if (_rest.empty()) return {};
  const char first = _rest.front();
  if (first != '#' && first != ':' && !IsWordCharacter(first)) return _rest.substr(0, 1);
  return {_rest.begin(), std::find_if_not(_rest.begin() + 1, _rest.end(), IsWordCharacter)};
}

// At the end this returns an empty token and moves nothing, so callers meet the end as a token
// that does not fit.
std::string_view ExpressionParser::Take() {
  const std::string_view token = Peek();
  _rest = Trim(_rest.substr(token.size()));
  return token;
}

bool ExpressionParser::TakeIf(std::string_view token) {
  if (Peek() != token) return false;
  Take();
  return true;
}

void ExpressionParser::Expect(std::string_view token) {
  if (!TakeIf(token)) throw SyntaxError(Peek());
}

}  // namespace backend
