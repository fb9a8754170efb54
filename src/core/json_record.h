// Between C++ values and JSON. Any thread.
//
//   a described record            an object with its members in order (see describe.h)
//   bool, numbers, std::string    themselves
//   an enumeration                its number; a described one also reads its name, and no
//                                 number that it does not list
//   std::optional, smart pointer  the content, or null
//   Bytes                         base64 text
//   Vec2, Vec3, Vec4, Quat        {"x", "y", "z", "w"}
//   Mat4                          {"m00", "m01", ... "m33"}: the row, then the column
//   a map, or a list of pairs     an object; keys are texts or integers
//   any other container           an array
//
// Reading skips a property that the record lacks, and leaves a member that the text lacks as it
// is. Null empties a text or container and leaves a number or record as it is.
//
// Another type joins in by specialising Converter.
#pragma once

#include <array>
#include <concepts>
#include <limits>
#include <memory>

#include "core/describe.h"
#include "core/json.h"
#include "platform/base/types.h"

namespace QV::Json {

/// Has `static Value Write(const T&)` and `static void Read(const Value&, T&)`.
template <class T>
struct Converter;

template <class T>
Value ToValue(const T& source) {
  return Converter<T>::Write(source);
}

/// Throws Error, which names the member at fault; `target` may then be partly read.
template <class T>
void FromValue(const Value& value, T& target) {
  if (!value.IsNull()) {
    Converter<T>::Read(value, target);
    // NOLINTNEXTLINE(bugprone-branch-clone): the checker takes the two requirements for one.
  } else if constexpr (requires { target.reset(); }) {
    target.reset();
  } else if constexpr (requires { target.clear(); }) {
    target.clear();
  }
}

/// A new `T` from the value; nothing from null.
template <class T>
std::optional<T> FromValue(const Value& value) {
  std::optional<T> result;
  FromValue(value, result);
  return result;
}

namespace detail {

[[noreturn]] void ThrowWithin(std::string_view name, const Error& error);

template <class T>
void ReadProperty(const Value& object, std::string_view name, T& target) {
  const Value* property = object.Find(name);
  try {
    if (property) FromValue(*property, target);
  } catch (const Error& error) {
    ThrowWithin(name, error);
  }
}

void AddProperty(Object& object, std::string_view name, Value value);

template <class T>
concept Container = !Record<T> && requires(T container, typename T::value_type element) {
  container.insert(container.end(), std::move(element));
};

template <class T>
concept Dictionary = Container<T> && requires { typename T::value_type::first_type; };

/// The converter of a type that needs no template.
template <class T>
struct Compiled {
  static Value Write(const T& source);
  static void Read(const Value& value, T& target);
};

}  // namespace detail

// clang-format off
template <> struct Converter<bool> : detail::Compiled<bool> {};
template <> struct Converter<float> : detail::Compiled<float> {};
template <> struct Converter<double> : detail::Compiled<double> {};
template <> struct Converter<std::string> : detail::Compiled<std::string> {};
template <> struct Converter<Bytes> : detail::Compiled<Bytes> {};
template <> struct Converter<Vec2> : detail::Compiled<Vec2> {};
template <> struct Converter<Vec3> : detail::Compiled<Vec3> {};
template <> struct Converter<Vec4> : detail::Compiled<Vec4> {};
template <> struct Converter<Quat> : detail::Compiled<Quat> {};
template <> struct Converter<Mat4> : detail::Compiled<Mat4> {};
template <> struct Converter<Value> : detail::Compiled<Value> {};
// clang-format on

template <std::signed_integral T>
struct Converter<T> {
  using Limits = std::numeric_limits<T>;
  static Value Write(T source) { return Value(std::int64_t{source}); }
  static void Read(const Value& value, T& target) {
    target = static_cast<T>(value.AsInteger(Limits::min(), Limits::max()));
  }
};

template <std::unsigned_integral T>
struct Converter<T> {
  static Value Write(T source) { return Value(std::uint64_t{source}); }
  static void Read(const Value& value, T& target) {
    target = static_cast<T>(value.AsUnsigned(std::numeric_limits<T>::max()));
  }
};

template <class T>
  requires std::is_enum_v<T>
struct Converter<T> {
  using Number = std::underlying_type_t<T>;
  static Value Write(T source) { return ToValue(static_cast<Number>(source)); }
  static void Read(const Value& value, T& target) {
    if constexpr (NamedEnum<T>) {
      const auto read = value.IsText() ? EnumFromName<T>(value.AsText()) : FromNumber(value);
      if (!read || EnumName(*read).empty()) throw Error("Not one of the known choices");
      target = *read;
    } else {
      target = FromNumber(value);
    }
  }
  static T FromNumber(const Value& value) { return static_cast<T>(*FromValue<Number>(value)); }
};

template <class T>
struct Converter<std::optional<T>> {
  static Value Write(const std::optional<T>& source) { return source ? ToValue(*source) : Value(); }
  static void Read(const Value& value, std::optional<T>& target) {
    FromValue(value, target.emplace());
  }
};

template <class Pointer>
  requires requires { typename Pointer::element_type; }
struct Converter<Pointer> {
  static Value Write(const Pointer& source) { return source ? ToValue(*source) : Value(); }
  static void Read(const Value& value, Pointer& target) {
    auto content = std::make_unique<std::remove_const_t<typename Pointer::element_type>>();
    FromValue(value, *content);
    target = std::move(content);
  }
};

template <Record T>
struct Converter<T> {
  static Value Write(const T& source) {
    Object object;
    ForEachMember(source, [&](std::string_view name, const auto& member) {
      detail::AddProperty(object, name, ToValue(member));
    });
    return Value(std::move(object));
  }
  static void Read(const Value& value, T& target) {
    ForEachMember(target, [&](std::string_view name, auto& member) {
      detail::ReadProperty(value, name, member);
    });
  }
};

template <detail::Container T>
struct Converter<T> {
  static Value Write(const T& source) {
    Array array;
    array.reserve(source.size());
    for (const typename T::value_type& element : source) array.push_back(ToValue(element));
    return Value(std::move(array));
  }
  static void Read(const Value& value, T& target) {
    target.clear();
    for (const Value& item : value.AsArray()) {
      typename T::value_type element{};
      FromValue(item, element);
      target.insert(target.end(), std::move(element));
    }
  }
};

template <class T, std::size_t Size>
struct Converter<std::array<T, Size>> {
  static Value Write(const std::array<T, Size>& source) {
    Array array;
    for (const T& element : source) array.push_back(ToValue(element));
    return Value(std::move(array));
  }
  static void Read(const Value& value, std::array<T, Size>& target) {
    const Array& array = value.AsArray();
    if (array.size() != Size) throw Error("Expected " + std::to_string(Size) + " elements");
    for (std::size_t i = 0; i < Size; ++i) FromValue(array[i], target[i]);
  }
};

template <detail::Dictionary T>
struct Converter<T> {
  using Key = std::remove_const_t<typename T::value_type::first_type>;
  using Mapped = typename T::value_type::second_type;

  static Value Write(const T& source) {
    Object object;
    for (const auto& [key, mapped] : source) {
      if constexpr (std::integral<Key>) {
        detail::AddProperty(object, std::to_string(key), ToValue(mapped));
      } else {
        detail::AddProperty(object, key, ToValue(mapped));
      }
    }
    return Value(std::move(object));
  }
  static void Read(const Value& value, T& target) {
    target.clear();
    for (const auto& [name, item] : value.AsObject()) {
      std::pair<Key, Mapped> entry{};
      FromValue(Value(name), entry.first);
      FromValue(item, entry.second);
      target.insert(target.end(), std::move(entry));
    }
  }
};

}  // namespace QV::Json
