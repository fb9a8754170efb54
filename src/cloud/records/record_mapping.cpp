/*
 * Converts single fields to database attributes and back. On the way out, empty texts and empty
 * sets give no value, and AddAttribute then leaves the attribute out. On the way in, a missing
 * attribute leaves the field as it was, so a record should hold its defaults before it is read.
 * Numbers travel as decimal text.
 */
#include "cloud/records/record_mapping.h"

#include <cmath>

#include <fmt/format.h>

#include "cloud/records/loose_number.h"

namespace QV {
namespace {

using cloud::AttributeValue;
using MaybeValue = std::optional<AttributeValue>;

template <class Number>
Number NumberIn(const AttributeValue& value) {
  // An attribute that is not a number gives 0, as does text that does not parse.
  const std::optional<Number> number = value.N() ? ParseLooseNumber<Number>(*value.N()) : 0;
  // Infinity and NaN, which floating-point text can spell, also become 0.
  return number && std::isfinite(*number) ? *number : 0;
}

// Only a missing attribute spares the target. One of the wrong type still overwrites it, with
// whatever `convert` makes of it, such as 0 or an empty text.
template <class Value, class Convert>
void Read(const cloud::Item& item, std::string_view name, Value& target, Convert convert) {
  if (const auto found = item.find(name); found != item.end()) target = convert(found->second);
}

}  // namespace

MaybeValue GetAttributeValue(std::string_view text) {
  return text.empty() ? MaybeValue() : AttributeValue::Text(std::string(text));
}
// Without this overload a literal would go to the one for bool, since the built-in conversion from
// pointer to bool is preferred to one that constructs a string_view.
MaybeValue GetAttributeValue(const char* text) { return GetAttributeValue(std::string_view(text)); }
MaybeValue GetAttributeValue(int number) { return AttributeValue::Number(number); }
MaybeValue GetAttributeValue(std::int64_t number) { return AttributeValue::Number(number); }
// Seven significant digits write 0.1f as 0.1, not 0.100000001. Longer values are rounded: 16777216
// is written as 1.677722E+07.
MaybeValue GetAttributeValue(float number) {
  return AttributeValue::Number(fmt::format("{:.7G}", number));
}
// Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3.
MaybeValue GetAttributeValue(double number) {
  return AttributeValue::Number(fmt::format("{:.15G}", number));
}
// False is stored, as is the number 0; only empty texts and sets are left out.
MaybeValue GetAttributeValue(bool flag) { return AttributeValue::Flag(flag); }
MaybeValue GetAttributeValue(const StringSet& texts) {
  return texts.empty() ? MaybeValue() : AwsUtils::StringSetToAttributeValue(texts);
}
MaybeValue GetAttributeValue(const LongSet& numbers) {
  return numbers.empty() ? MaybeValue() : AwsUtils::LongSetToAttributeValue(numbers);
}

void ReadAttribute(const cloud::Item& item, std::string_view name, std::string& target) {
  Read(item, name, target, [](const AttributeValue& value) { return value.S() ? *value.S() : ""; });
}
void ReadAttribute(const cloud::Item& item, std::string_view name, int& target) {
  Read(item, name, target, NumberIn<int>);
}
void ReadAttribute(const cloud::Item& item, std::string_view name, std::int64_t& target) {
  Read(item, name, target, NumberIn<std::int64_t>);
}
void ReadAttribute(const cloud::Item& item, std::string_view name, float& target) {
  Read(item, name, target, NumberIn<float>);
}
void ReadAttribute(const cloud::Item& item, std::string_view name, double& target) {
  Read(item, name, target, NumberIn<double>);
}
void ReadAttribute(const cloud::Item& item, std::string_view name, bool& target) {
  // An attribute that holds no flag reads as false.
  Read(item, name, target, [](const AttributeValue& value) { return value.Bool() == true; });
}
// Replaces the whole set; what the target held is not merged in.
void ReadAttribute(const cloud::Item& item, std::string_view name, StringSet& target) {
  Read(item, name, target, AwsUtils::AttributeValueToStringSet);
}
void ReadAttribute(const cloud::Item& item, std::string_view name, LongSet& target) {
  Read(item, name, target, AwsUtils::AttributeValueToLongSet);
}

void detail::AddAttribute(cloud::Item& item, std::string_view name, MaybeValue value) {
  // emplace keeps an attribute that the item already has under this name.
  if (value) item.emplace(name, std::move(*value));
}

StringSet AwsUtils::AttributeValueToStringSet(const AttributeValue& value) {
  return {value.SS().begin(), value.SS().end()};
}

LongSet AwsUtils::AttributeValueToLongSet(const AttributeValue& value) {
  LongSet numbers;
  for (const std::string& text : value.NS()) {
    // An entry that does not parse is kept as 0, and several such entries merge into one. White
    // space and a plus sign are accepted, so " +7" is 7.
    numbers.insert(ParseLooseNumber<std::int64_t>(text).value_or(0));
  }
  return numbers;
}

// Builds a set even from no texts; leaving out an empty one is up to GetAttributeValue.
AttributeValue AwsUtils::StringSetToAttributeValue(const StringSet& texts) {
  return AttributeValue::TextSet({texts.begin(), texts.end()});
}

AttributeValue AwsUtils::LongSetToAttributeValue(const LongSet& numbers) {
  std::vector<std::string> decimals;
  // Whole numbers are written in full, so each 64-bit value reads back exactly.
  for (const std::int64_t number : numbers) decimals.push_back(std::to_string(number));
  return AttributeValue::NumberSet(std::move(decimals));
}

}  // namespace QV
