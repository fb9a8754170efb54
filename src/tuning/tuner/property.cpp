#include "tuning/tuner/property.h"

#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "core/describe.h"
#include "platform/base/text.h"
#include "tuning/record/tunables.h"

namespace Tuner {
namespace {

using cloud::AttributeValue;
using OptionalText = std::optional<std::string>;

std::string_view BareDigits(std::string_view text) {
  text = Trim(text);
  return text.starts_with('+') ? text.substr(1) : text;
}

double AsNumber(std::string_view value) {
  const std::string word = ToLowerAscii(value);
  if (word == "true") return 1;
  return word == "false" || word.empty() ? 0 : ReadNumber(value);
}

void Assign(std::string& target, std::string_view value) { target = value; }
void Assign(OptionalText& target, std::string_view value) { target = value; }
void Assign(bool& target, std::string_view value) { target = AsNumber(value) > 0.5; }

void Assign(float& target, std::string_view value) {
  const double number = AsNumber(value);
  if (std::abs(number) > std::numeric_limits<float>::max()) throw BadNumber(value);
  target = static_cast<float>(number);
}

template <std::signed_integral Integer>
void Assign(Integer& target, std::string_view value) {
  const double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
  const double number = std::round(AsNumber(value));
  if (number < lowest || number >= -lowest) throw BadNumber(value);
  target = static_cast<Integer>(number);
}

OptionalText TextOf(const OptionalText& text) { return text; }
OptionalText TextOf(bool flag) { return flag ? "True" : "False"; }
OptionalText TextOf(const auto& value) { return fmt::to_string(value); }

AttributeValue AttributeOf(const std::string& text) { return AttributeValue::Text(text); }
AttributeValue AttributeOf(const OptionalText& text) { return AttributeValue::Text(text.value()); }
AttributeValue AttributeOf(bool flag) { return AttributeValue::Flag(flag); }
AttributeValue AttributeOf(auto number) { return AttributeValue::Number(fmt::to_string(number)); }

}  // namespace

std::optional<Property> FindProperty(std::string_view name) {
  static const auto dataPropMap = [] {
    std::map<std::string_view, Property> all;
    QV::ForEachMember(Data, [&](std::string_view key, auto& member) { all.emplace(key, &member); });
    return all;
  }();
  const auto found = dataPropMap.find(name);
  return found == dataPropMap.end() ? std::nullopt : std::optional(found->second);
}

bool HoldsInteger(Property prop) {
  return std::holds_alternative<int*>(prop) || std::holds_alternative<std::int64_t*>(prop);
}

std::optional<std::string> PropertyText(Property prop) {
  return std::visit([](const auto* member) { return TextOf(*member); }, prop);
}

void WriteValueToProperty(std::string_view value, Property prop) {
  std::visit([&](auto* member) { Assign(*member, value); }, prop);
}

void WriteValueToPropAndUpdateAttribs(std::string_view value, const std::string& name,
                                      Property prop, cloud::Item& awsAttributes) {
  WriteValueToProperty(value, prop);
  awsAttributes[name] = std::visit([](const auto* member) { return AttributeOf(*member); }, prop);
}

BadNumber::BadNumber(std::string_view text)
    : std::runtime_error(fmt::format("\"{}\" is not a number that fits", text)) {}

std::optional<double> TryReadNumber(std::string_view text) {
  const std::optional<double> number = ParseNumber<double>(BareDigits(text));
  return number && std::isfinite(*number) ? number : std::nullopt;
}

double ReadNumber(std::string_view text) {
  if (const std::optional<double> number = TryReadNumber(text)) return *number;
  throw BadNumber(text);
}

std::int64_t ReadInteger(std::string_view text) {
  if (const auto number = ParseNumber<std::int64_t>(BareDigits(text))) return *number;
  throw BadNumber(text);
}

}  // namespace Tuner
