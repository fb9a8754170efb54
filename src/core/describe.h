// Records and enumerations are described once, with Boost.Describe:
//
//   struct Caption : Placed {
//     std::string Text;
//     std::optional<Vec2> Anchor;
//   };
//   BOOST_DESCRIBE_STRUCT(Caption, (Placed), (Text, Anchor))
//
// Their JSON, their database items and their names in logs all derive from that. A description
// holds at most 52 members; a larger record groups them in base structs.
#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>

namespace QV {

template <class T>
concept Record = boost::describe::has_describe_members<std::remove_const_t<T>>::value;

template <class T>
concept NamedEnum = boost::describe::has_describe_enumerators<T>::value;

namespace detail {

template <template <class...> class List, class... Descriptors, class Visit>
void ForEachDescriptor(List<Descriptors...>, Visit&& visit) {
  (visit(Descriptors{}), ...);
}

}  // namespace detail

/// Calls `visit(name, member)` for the members in declared order, those of the bases first.
template <Record T, class Visit>
void ForEachMember(T& record, Visit&& visit) {
  using namespace boost::describe;
  using Members = describe_members<std::remove_const_t<T>, mod_public | mod_inherited>;
  detail::ForEachDescriptor(Members{}, [&](auto member) {
    visit(std::string_view(member.name), record.*member.pointer);
  });
}

/// Calls `visit(member)` for the member of this name. False when there is none.
template <Record T, class Visit>
bool VisitMember(T& record, std::string_view name, Visit&& visit) {
  bool found = false;
  ForEachMember(record, [&](std::string_view candidate, auto& member) {
    if (candidate != name) return;
    found = true;
    visit(member);
  });
  return found;
}

/// Empty for a value that is no enumerator.
template <NamedEnum Enum>
std::string_view EnumName(Enum value) {
  std::string_view name;
  detail::ForEachDescriptor(boost::describe::describe_enumerators<Enum>{}, [&](auto enumerator) {
    if (name.empty() && enumerator.value == value) name = enumerator.name;
  });
  return name;
}

template <NamedEnum Enum>
std::optional<Enum> EnumFromName(std::string_view name) {
  std::optional<Enum> value;
  detail::ForEachDescriptor(boost::describe::describe_enumerators<Enum>{}, [&](auto enumerator) {
    if (enumerator.name == name) value = enumerator.value;
  });
  return value;
}

}  // namespace QV
