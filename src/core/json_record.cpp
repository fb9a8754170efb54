/*
 * Converts flags, floating-point numbers, texts, bytes, vectors and matrices to and from Value.
 * Compiled forwards to the overload of Encode or Decode that fits the type. The vector and matrix
 * overloads both walk the components through ForEachNumber, so reading and writing agree on the
 * names.
 */
#include "core/json_record.h"

#include <fmt/format.h>

#include "platform/base/crypto.h"

namespace QV::Json::detail {
namespace {

/// Calls `visit(name, number)` for each number of a vector, a quaternion or a matrix.
template <class T, class Visit>
void ForEachNumber(T& numbers, Visit visit) {
  if constexpr (std::is_same_v<std::remove_const_t<T>, Mat4>) {
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        // The matrix is indexed by column first, the name by row first: m03 is numbers[3][0].
        visit(fmt::format("m{}{}", row, column), numbers[column][row]);
      }
    }
  } else {
    visit("x", numbers.x);
    visit("y", numbers.y);
    if constexpr (T::length() > 2) visit("z", numbers.z);
    if constexpr (T::length() > 3) visit("w", numbers.w);
  }
}

template <class T>
concept GlmType = requires { T::length(); };

Value Encode(const auto& plain) { return Value(plain); }
Value Encode(const Bytes& bytes) { return Value(ToBase64(bytes)); }
Value Encode(const GlmType auto& numbers) {
  Object object;
  ForEachNumber(numbers, [&](std::string_view name, float number) {
    AddProperty(object, name, Value(number));
  });
  return Value(std::move(object));
}

void Decode(const Value& value, Value& target) { target = value; }
void Decode(const Value& value, bool& target) { target = value.AsFlag(); }
void Decode(const Value& value, float& target) { target = value.AsFloat(); }
void Decode(const Value& value, double& target) { target = value.AsDouble(); }
void Decode(const Value& value, std::string& target) { target = value.AsText(); }
void Decode(const Value& value, Bytes& target) {
  std::optional<Bytes> bytes = FromBase64(value.AsText());
  if (!bytes) throw Error("Expected base64");
  // Reached only with decoded bytes, so bad base64 leaves the target as it was.
  target = std::move(*bytes);
}
void Decode(const Value& value, GlmType auto& target) {
  // A missing component keeps its value: reading {"x":1} into (5, 6, 7) gives (1, 6, 7).
  ForEachNumber(target,
                [&](std::string_view name, float& number) { ReadProperty(value, name, number); });
}

}  // namespace

// Each enclosing property puts its name in front, so a bad x within pose reads "pose: x: Expected
// a number".
void ThrowWithin(std::string_view name, const Error& error) {
  throw Error(fmt::format("{}: {}", name, error.what()));
}

void AddProperty(Object& object, std::string_view name, Value value) {
  object.emplace_back(name, std::move(value));
}

template <class T>
Value Compiled<T>::Write(const T& source) {
  return Encode(source);
}

template <class T>
void Compiled<T>::Read(const Value& value, T& target) {
  Decode(value, target);
}

// The members of Compiled are defined in this file alone, so a type whose Converter derives from
// it must be listed here, or its users do not link.
template struct Compiled<bool>;
template struct Compiled<float>;
template struct Compiled<double>;
template struct Compiled<std::string>;
template struct Compiled<Bytes>;
template struct Compiled<Vec2>;
template struct Compiled<Vec3>;
template struct Compiled<Vec4>;
template struct Compiled<Quat>;
template struct Compiled<Mat4>;
template struct Compiled<Value>;

}  // namespace QV::Json::detail
