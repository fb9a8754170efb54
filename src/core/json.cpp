/*
 * Turns the content of a Value into the C++ type a caller asks for, or throws Error. Texts, arrays
 * and objects come out of Expect by reference, without a copy. Numbers pass through ToInteger or
 * FiniteNumber, which also read text; ToInteger falls back on AsDouble, and so shares its refusal
 * of flags, nulls, arrays and objects.
 */
#include "core/json.h"

#include <cmath>
#include <limits>
#include <ranges>

#include "platform/base/text.h"

namespace QV::Json {
namespace {

/// Up to here a double holds every whole number.
constexpr double MaxExactInteger = 1LL << std::numeric_limits<double>::digits;

template <class Kind>
const Kind& Expect(const Value& value, const char* complaint) {
  const Kind* content = std::get_if<Kind>(&value.Get());
  if (!content) throw Error(complaint);
  return *content;
}

// Gives nothing for a number that is not whole or does not fit, and for text that does not parse;
// IntegerWithin turns that into its range error. With a signed 64-bit Integer, an unsigned 2^63
// gives nothing, where a plain cast would turn negative.
template <class Integer>
std::optional<Integer> ToInteger(const Value& value) {
  const auto narrow = [](auto number) {
    return std::in_range<Integer>(number) ? std::optional<Integer>(number) : std::nullopt;
  };
  if (const auto* number = std::get_if<std::int64_t>(&value.Get())) return narrow(*number);
  if (const auto* number = std::get_if<std::uint64_t>(&value.Get())) return narrow(*number);
  if (value.IsText()) return ParseNumber<Integer>(value.AsText());

  const double number = value.AsDouble();
  // 3.0 passes as 3, while 3.5 gives nothing. The bound also keeps the cast below within 64 bits.
  if (number != std::trunc(number) || std::abs(number) > MaxExactInteger) return std::nullopt;
  return narrow(static_cast<std::int64_t>(number));
}

template <class Integer>
Integer IntegerWithin(const Value& value, Integer min, Integer max) {
  const std::optional<Integer> number = ToInteger<Integer>(value);
  if (number && *number >= min && *number <= max) return *number;
  throw Error("Expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
}

template <class Real>
Real FiniteNumber(const Value& value) {
  // C++ counts bool as arithmetic, so without its exclusion a flag of true would read as 1.
  const auto toReal = []<class Kind>(const Kind& content) -> std::optional<Real> {
    if constexpr (std::is_same_v<Kind, std::string>) {
      return ParseNumber<Real>(content);
    } else if constexpr (std::is_arithmetic_v<Kind> && !std::is_same_v<Kind, bool>) {
      return static_cast<Real>(content);
    } else {
      return std::nullopt;
    }
  };
  const std::optional<Real> number = std::visit(toReal, value.Get());
  if (!number || !std::isfinite(*number)) throw Error("Expected a number");
  return *number;
}

}  // namespace

// Defined here, so that not every user of the header compiles the variant's machinery.
Value::Value() = default;
Value::Value(Content content) : _content(std::move(content)) {}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

bool Value::AsFlag() const {
  if (IsText()) {
    const std::string word = ToLowerAscii(AsText());
    if (word == "true" || word == "false") return word == "true";
  }
  // Any other text, such as "yes", also ends here and throws, since its content is no bool.
  return Expect<bool>(*this, "Expected true or false");
}

std::int64_t Value::AsInteger(std::int64_t min, std::int64_t max) const {
  return IntegerWithin(*this, min, max);
}

std::uint64_t Value::AsUnsigned(std::uint64_t max) const {
  return IntegerWithin<std::uint64_t>(*this, 0, max);
}

float Value::AsFloat() const { return FiniteNumber<float>(*this); }
double Value::AsDouble() const { return FiniteNumber<double>(*this); }
const std::string& Value::AsText() const { return Expect<std::string>(*this, "Expected a text"); }
const Array& Value::AsArray() const { return Expect<Array>(*this, "Expected an array"); }
const Object& Value::AsObject() const { return Expect<Object>(*this, "Expected an object"); }

const Value* Value::Find(std::string_view name) const {
  // Walking backwards makes the first match the last duplicate: {"a":1,"a":2} gives 2. The pointer
  // leads into this Value, so a change to the object may leave it dangling.
  for (const auto& [candidate, value] : AsObject() | std::views::reverse) {
    if (candidate == name) return &value;
  }
  return nullptr;
}

}  // namespace QV::Json
