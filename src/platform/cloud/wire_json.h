// The JSON that the services speak, for the clients here and for a server that answers them.
//
// A record described with Boost.Describe is an object whose names are its members' with a capital
// first letter. An empty text, list, map or optional is left out, and reads back as it was.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>
#include <nlohmann/json.hpp>

#include "platform/cloud/attribute.h"

namespace cloud::wire {

using Json = nlohmann::json;

/// The text or the JSON is not of the form that was expected.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A client passes over what a newer service adds; a server refuses what it would not honour.
enum class Unknown { Ignore, Refuse };

/// Throws FormatError, also for JSON that is nested deeper than any request or answer.
Json Parse(std::string_view text);
/// Compact. Bytes that are not UTF-8 become the replacement character.
std::string Dump(const Json& json);

template <class Value>
Json ToJson(const Value& value);
Json ToJson(const AttributeValue& value);

/// Throws FormatError. Numbers and sets inside attribute values are taken as they are written.
template <class Value>
Value FromJson(const Json& json, Unknown unknown = Unknown::Ignore);
template <>
AttributeValue FromJson(const Json& json, Unknown);

namespace detail {

template <class Value>
concept Record = boost::describe::has_describe_members<Value>::value;
template <class Value>
concept Optional = requires(Value value) { value.has_value(); };
template <class Value>
concept Map = requires { typename Value::mapped_type; };
template <class Value>
concept List = boost::mp11::mp_similar<Value, std::vector<int>>::value;

std::string WireName(std::string_view member);
void Expect(bool holds, std::string_view expected);

/// Calls `visit(name on the wire, member)` for each member.
template <class Value, class Visit>
void ForEachMember(Value& record, Visit visit) {
  namespace describe = boost::describe;
  using Members = describe::describe_members<std::remove_const_t<Value>,
                                             describe::mod_public | describe::mod_inherited>;
  boost::mp11::mp_for_each<Members>(
      [&](auto member) { visit(WireName(member.name), record.*member.pointer); });
}

template <class Value>
bool IsAbsent(const Value& value) {
  if constexpr (Optional<Value>) return !value.has_value();
  if constexpr (requires { value.empty(); }) return value.empty();
  return false;
}

template <Record Value>
Value ReadRecord(const Json& json, Unknown unknown) {
  Expect(json.is_object(), "an object");
  Value record;
  for (const auto& entry : json.items()) {
    bool isKnown = false;
    ForEachMember(record, [&]<class Member>(const std::string& name, Member& member) {
      if (name != entry.key()) return;
      isKnown = true;
      if (!entry.value().is_null()) member = FromJson<Member>(entry.value(), unknown);
    });
    if (!isKnown && unknown == Unknown::Refuse) {
      throw FormatError("The parameter " + entry.key() + " is not supported");
    }
  }
  return record;
}

template <class Value>
Value ReadScalar(const Json& json) {
  if constexpr (std::is_same_v<Value, std::string>) {
    Expect(json.is_string(), "a text");
  } else if constexpr (std::is_same_v<Value, bool>) {
    Expect(json.is_boolean(), "true or false");
  } else if constexpr (std::is_integral_v<Value>) {
    Expect(json.is_number_unsigned()
               ? std::in_range<Value>(json.get<std::uint64_t>())
               : json.is_number_integer() && std::in_range<Value>(json.get<std::int64_t>()),
           "a whole number");
  } else {
    Expect(json.is_number(), "a number");
  }
  return json.get<Value>();
}

}  // namespace detail

template <class Value>
Json ToJson(const Value& value) {
  if constexpr (detail::Record<Value>) {
    Json json = Json::object();
    detail::ForEachMember(value, [&](const std::string& name, const auto& member) {
      if (!detail::IsAbsent(member)) json[name] = ToJson(member);
    });
    return json;
  } else if constexpr (detail::Optional<Value>) {
    return value ? ToJson(*value) : Json();
  } else if constexpr (detail::Map<Value>) {
    Json json = Json::object();
    for (const auto& [name, entry] : value) json[name] = ToJson(entry);
    return json;
  } else if constexpr (detail::List<Value>) {
    Json json = Json::array();
    for (const auto& entry : value) json.push_back(ToJson(entry));
    return json;
  } else {
    return value;
  }
}

template <class Value>
Value FromJson(const Json& json, [[maybe_unused]] Unknown unknown) {
  if constexpr (detail::Record<Value>) {
    return detail::ReadRecord<Value>(json, unknown);
  } else if constexpr (detail::Optional<Value>) {
    return FromJson<typename Value::value_type>(json, unknown);
  } else if constexpr (detail::Map<Value>) {
    detail::Expect(json.is_object(), "an object");
    Value map;
    for (const auto& entry : json.items()) {
      map.emplace(entry.key(), FromJson<typename Value::mapped_type>(entry.value(), unknown));
    }
    return map;
  } else if constexpr (detail::List<Value>) {
    detail::Expect(json.is_array(), "a list");
    Value list;
    for (const Json& entry : json) {
      list.push_back(FromJson<typename Value::value_type>(entry, unknown));
    }
    return list;
  } else {
    return detail::ReadScalar<Value>(json);
  }
}

}  // namespace cloud::wire
