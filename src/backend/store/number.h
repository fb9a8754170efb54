// The database's numbers: exact decimals of up to 38 significant digits.
#pragma once

#include <string>
#include <string_view>

namespace backend {

/// Keeps its digits as they were written, so nothing is ever rounded.
class Number {
 public:
  /// Reads "12", "-0.50" or "1E-05". Throws Invalid for other text and beyond the range.
  explicit Number(std::string_view text);

  /// The one spelling of this value: no exponent, no plus sign, no needless zeros.
  std::string Text() const;

  /// Bytes that sort as the values do. No number's bytes begin with another's.
  std::string SortKey() const;

  /// These throw Invalid when the exact result is beyond the range.
  Number operator+(const Number& other) const;
  Number operator-(Number other) const;

 private:
  /// The value times ten to the power of `-exponent`, which must make it whole.
  std::string WholeText(int exponent) const;
  int DigitsBeforePoint() const { return static_cast<int>(_digits.size()) + _exponent; }

  bool _negative = false;
  std::string _digits;  ///< Without zeros at either end; empty for 0.
  int _exponent = 0;    ///< The power of ten of the last digit.
};

}  // namespace backend
