#pragma once

#include <optional>
#include <string_view>

namespace Tuner {

/// One parameter of an item: "head" or "head(inside)". It points into the text.
struct Bracketed {
  std::string_view head;
  std::optional<std::string_view> inside;

  /// Nothing when the brackets do not pair up.
  static std::optional<Bracketed> Parse(std::string_view text) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    if (open == text.npos && close == text.npos) return Bracketed{text, std::nullopt};
    if (close == text.npos || close < open) return std::nullopt;
    return Bracketed{text.substr(0, open), text.substr(open + 1, close - open - 1)};
  }
};

}  // namespace Tuner
