/*
 * Holds a number as a sign, a digit string and a power of ten: "-0.50" is minus, "5" and -1. The
 * constructor parses, trims and checks the range, and sums go back through it as text, so results
 * meet the same limits as input.
 */
#include "backend/store/number.h"

#include <algorithm>

#include <boost/multiprecision/cpp_int.hpp>
#include <fmt/format.h>

#include "backend/store/refusal.h"
#include "platform/base/text.h"

namespace backend {
namespace {

constexpr std::size_t MaxDigits = 38;
constexpr std::size_t MaxTextLength = 512;
// Counted as DigitsBeforePoint does: 1e-130 has -129 and 9.99e125 has 126. SortKey relies on this
// span of 256 values to fit the count in one byte.
constexpr int MinDigitsBeforePoint = -129;
constexpr int MaxDigitsBeforePoint = 126;

/// Removes a leading sign and tells whether it was a minus.
bool TakeSign(std::string_view& text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

Invalid NotANumber() { return Invalid("The parameter cannot be converted to a numeric value"); }

/// Removes a trailing "e-5" and gives its value.
int TakeExponent(std::string_view& text) {
  const std::size_t mark = text.find_first_of("eE");
  if (mark == std::string_view::npos) return 0;
  std::string_view written = text.substr(mark + 1);
  text = text.substr(0, mark);
  const int sign = TakeSign(written) ? -1 : 1;
  const auto magnitude = ParseNumber<std::uint16_t>(written);
  if (!magnitude) throw NotANumber();
  return sign * *magnitude;
}

}  // namespace

Number::Number(std::string_view text) {
  if (text.size() > MaxTextLength) throw NotANumber();
  _negative = TakeSign(text);
  _exponent = TakeExponent(text);
  _digits = text;
  if (const std::size_t point = _digits.find('.'); point != std::string::npos) {
    _digits.erase(point, 1);
    // Lowers the exponent by the number of digits after the point: "0.50" becomes "050" with -2,
    // and the trimming below makes it "5" with -1.
    _exponent -= static_cast<int>(_digits.size() - point);
  }
  if (_digits.empty() || _digits.find_first_not_of("0123456789") != std::string::npos) {
    throw NotANumber();
  }

  _digits.erase(0, _digits.find_first_not_of('0'));
  for (; _digits.ends_with('0'); ++_exponent) _digits.pop_back();
  // Zero gets a single form, so "-0" and "0e7" both equal "0".
  if (_digits.empty()) {
    _negative = false;
    _exponent = 0;
  }
  if (_digits.size() > MaxDigits || DigitsBeforePoint() < MinDigitsBeforePoint ||
      DigitsBeforePoint() > MaxDigitsBeforePoint) {
    throw Invalid("A number is outside the supported range or has more than 38 significant digits");
  }
}

std::string Number::Text() const {
  if (_exponent >= 0) return WholeText(0);
  // 0.05 is "5" with exponent -2 and has -1 digits before the point, so two zeros go in front and
  // the point lands after the first.
  const auto leadingZeros = static_cast<std::size_t>(std::max(1 - DigitsBeforePoint(), 0));
  std::string text = std::string(leadingZeros, '0') + _digits;
  text.insert(text.end() + _exponent, '.');
  return _negative ? "-" + text : text;
}

std::string Number::SortKey() const {
  if (_digits.empty()) return "1";
  std::string magnitude = static_cast<char>(DigitsBeforePoint() - MinDigitsBeforePoint) + _digits;
  // Ends the digits with a byte below any digit, so 1.2 sorts before 1.23. Inverted for a negative
  // number it is the highest byte, so -1.23 sorts before -1.2.
  magnitude += '\0';
  if (!_negative) return "2" + magnitude;
  for (char& byte : magnitude) byte = static_cast<char>(~byte);
  return "0" + magnitude;
}

Number Number::operator+(const Number& other) const {
  using Whole = boost::multiprecision::cpp_int;
  const int exponent = std::min(_exponent, other._exponent);
  // Both are written at the smaller exponent: 1.5 + 2 adds 15 and 20 at -1, and "35e-1" is parsed
  // as 3.5.
  const Whole sum = Whole(WholeText(exponent)) + Whole(other.WholeText(exponent));
  return Number(fmt::format("{}e{}", sum.str(), exponent));
}

Number Number::operator-(Number other) const {
  other._negative = !other._negative;
  return *this + other;
}

std::string Number::WholeText(int exponent) const {
  if (_digits.empty()) return "0";
  const std::string zeros(static_cast<std::size_t>(_exponent - exponent), '0');
  return (_negative ? "-" : "") + _digits + zeros;
}

}  // namespace backend
