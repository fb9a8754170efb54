// Everyday operations on UTF-8 text. None depends on the locale.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

/// The pieces between separators, empty ones included. They point into `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);

/// The lines of `text` without their "\n" or "\r\n". A final line break starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text);

/// `text` without ASCII white space at either end.
std::string_view Trim(std::string_view text);

std::string ToLowerAscii(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// Two lower-case hexadecimal digits a byte.
std::string ToHex(ByteSpan bytes);

/// The number that is all of `text`, or nothing.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number number{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}
