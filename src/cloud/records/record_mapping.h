// Between described records and the database's items. A member is the attribute of its name.
//
// An empty text or set is an absent attribute. An attribute of the wrong kind, or a number that
// does not fit its member, reads as empty or 0. A member of any other type does not compile. Any
// thread.
#pragma once

#include <set>

#include "core/describe.h"
#include "platform/cloud/attribute.h"

namespace QV {

using StringSet = std::set<std::string, std::less<>>;
using LongSet = std::set<std::int64_t>;

/// Where a record is stored: it declares one as `static constexpr TableKeys Table`.
struct TableKeys {
  std::string_view name;
  std::string_view hashKey;
  std::string_view rangeKey = {};  ///< Empty when the table has none.
};

/// Nothing for an empty text or set.
std::optional<cloud::AttributeValue> GetAttributeValue(std::string_view text);
std::optional<cloud::AttributeValue> GetAttributeValue(const char* text);
std::optional<cloud::AttributeValue> GetAttributeValue(int number);
std::optional<cloud::AttributeValue> GetAttributeValue(std::int64_t number);
std::optional<cloud::AttributeValue> GetAttributeValue(float number);
std::optional<cloud::AttributeValue> GetAttributeValue(double number);
std::optional<cloud::AttributeValue> GetAttributeValue(bool flag);
std::optional<cloud::AttributeValue> GetAttributeValue(const StringSet& texts);
std::optional<cloud::AttributeValue> GetAttributeValue(const LongSet& numbers);

/// Of the member of this name; also nothing when there is no such member.
template <Record T>
std::optional<cloud::AttributeValue> GetAttributeValue(const T& record, std::string_view name) {
  std::optional<cloud::AttributeValue> value;
  VisitMember(record, name, [&](const auto& member) { value = GetAttributeValue(member); });
  return value;
}

/// These leave `target` alone when the item has no attribute of this name.
void ReadAttribute(const cloud::Item& item, std::string_view name, std::string& target);
void ReadAttribute(const cloud::Item& item, std::string_view name, int& target);
void ReadAttribute(const cloud::Item& item, std::string_view name, std::int64_t& target);
void ReadAttribute(const cloud::Item& item, std::string_view name, float& target);
void ReadAttribute(const cloud::Item& item, std::string_view name, double& target);
void ReadAttribute(const cloud::Item& item, std::string_view name, bool& target);
void ReadAttribute(const cloud::Item& item, std::string_view name, StringSet& target);
void ReadAttribute(const cloud::Item& item, std::string_view name, LongSet& target);

/// Empty or 0 when the item has no such attribute.
template <class Value>
Value AttributeOf(const cloud::Item& item, std::string_view name) {
  Value value{};
  ReadAttribute(item, name, value);
  return value;
}

namespace detail {
void AddAttribute(cloud::Item& item, std::string_view name,
                  std::optional<cloud::AttributeValue> value);
}  // namespace detail

template <Record T>
cloud::Item CopyObjectToAttributes(const T& record) {
  cloud::Item item;
  ForEachMember(record, [&](std::string_view name, const auto& member) {
    detail::AddAttribute(item, name, GetAttributeValue(member));
  });
  return item;
}

/// Attributes that match no member are ignored.
template <Record T>
void CopyAttributesToObject(const cloud::Item& item, T& record) {
  ForEachMember(record,
                [&](std::string_view name, auto& member) { ReadAttribute(item, name, member); });
}

namespace AwsUtils {

/// Empty for a value of another kind. A member that is no whole number counts as 0.
StringSet AttributeValueToStringSet(const cloud::AttributeValue& value);
LongSet AttributeValueToLongSet(const cloud::AttributeValue& value);
cloud::AttributeValue StringSetToAttributeValue(const StringSet& texts);
cloud::AttributeValue LongSetToAttributeValue(const LongSet& numbers);

}  // namespace AwsUtils
}  // namespace QV
