#pragma once

#include "platform/base/text.h"

namespace QV {

/// As ParseNumber, but the number may have white space around it and a plus sign.
template <class Number>
std::optional<Number> ParseLooseNumber(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  return ParseNumber<Number>(text);
}

}  // namespace QV
