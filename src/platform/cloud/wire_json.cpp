/*
 * Converts between JSON text and attribute values, and holds what the header's templates call.
 * Text enters through Parse, which limits the nesting and thereby bounds the recursion of FromJson
 * through lists and maps. Mismatches found here end in Expect, which throws FormatError.
 */
#include "platform/cloud/wire_json.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/base/crypto.h"

namespace cloud::wire {
namespace {

using Type = AttributeValue::Type;

/// The database nests values 32 deep, and each takes two levels of JSON.
constexpr int MaxDepth = 80;

// A scalar fits at any count, and each array or object uses up one level. With `levels` at 1, [1]
// fits but [[1]] does not, as the inner array arrives with 0. The walk stops there, so its own
// recursion is bounded too.
bool FitsDepth(const Json& json, int levels) {
  const auto fits = [levels](const Json& child) { return FitsDepth(child, levels - 1); };
  return !json.is_structured() || (levels > 0 && std::all_of(json.begin(), json.end(), fits));
}

Json Contents(const AttributeValue& value) {
  switch (value.GetType()) {
    // NULL has nothing to carry and is written as true, the only contents that FromJson accepts
    // for it.
    case Type::Null:
      return true;
    case Type::S:
      return *value.S();
    case Type::N:
      return *value.N();
    case Type::B:
      return ToBase64(*value.B());
    case Type::Bool:
      return *value.Bool();
    case Type::SS:
      return value.SS();
    case Type::NS:
      return value.NS();
    case Type::L:
      return ToJson(value.L());
    case Type::M:
      return ToJson(value.M());
    case Type::BS:
      break;
  }
  Json blocks = Json::array();
  for (const Bytes& block : value.BS()) blocks.push_back(ToBase64(block));
  return blocks;
}

Bytes ReadBytes(const Json& json) {
  auto bytes = FromBase64(FromJson<std::string>(json));
  detail::Expect(bytes.has_value(), "base64");
  return std::move(*bytes);
}

std::vector<Bytes> ReadBlocks(const Json& json) {
  detail::Expect(json.is_array(), "a list");
  std::vector<Bytes> blocks;
  for (const Json& block : json) blocks.push_back(ReadBytes(block));
  return blocks;
}

}  // namespace

Json Parse(std::string_view text) {
  // With exceptions switched off, malformed text yields a discarded value, which must be tested
  // before the JSON is used.
  Json json = Json::parse(text, nullptr, false);
  detail::Expect(!json.is_discarded(), "JSON");
  detail::Expect(FitsDepth(json, MaxDepth), "JSON that is less deeply nested");
  return json;
}

std::string Dump(const Json& json) {
  // The default handler would throw at bytes that are not UTF-8.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json ToJson(const AttributeValue& value) {
  Json json = Json::object();
  json[std::string(TypeName(value.GetType()))] = Contents(value);
  return json;
}

template <>
AttributeValue FromJson(const Json& json, Unknown) {
  using Value = AttributeValue;
  using Texts = std::vector<std::string>;
  // The key and the front element read below exist only once this has held.
  detail::Expect(json.is_object() && json.size() == 1, "an attribute value of exactly one type");
  const std::string& type = json.begin().key();
  const Json& contents = json.front();

  if (type == "S") return Value::Text(FromJson<std::string>(contents));
  if (type == "N") return Value::Number(FromJson<std::string>(contents));
  if (type == "B") return Value::Binary(ReadBytes(contents));
  if (type == "BOOL") return Value::Flag(FromJson<bool>(contents));
  if (type == "SS") return Value::TextSet(FromJson<Texts>(contents));
  if (type == "NS") return Value::NumberSet(FromJson<Texts>(contents));
  if (type == "BS") return Value::BinarySet(ReadBlocks(contents));
  if (type == "L") return Value::List(FromJson<std::vector<Value>>(contents));
  if (type == "M") return Value::Map(FromJson<Item>(contents));
  // An unknown type name is refused even under Unknown::Ignore, as that parameter is not used
  // here.
  detail::Expect(type == "NULL" && contents == true, "a known type of attribute value");
  return {};
}

std::string detail::WireName(std::string_view member) {
  std::string name(member);
  // Needs a name that starts with a small ASCII letter: 'k' is 107, and 107 - 97 + 65 gives 75,
  // which is 'K'.
  name.front() = static_cast<char>(name.front() - 'a' + 'A');
  return name;
}

void detail::Expect(bool holds, std::string_view expected) {
  if (!holds) throw FormatError(fmt::format("Expected {}", expected));
}

}  // namespace cloud::wire
