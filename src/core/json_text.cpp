/*
 * ParseOrNull maps empty and null texts to a null Value before the parser sees them, and
 * IsValidJson looks at the outer braces without parsing.
 */
#include "core/json_text.h"

#include "platform/base/text.h"

namespace QV::Storage {

Json::Value detail::ParseOrNull(std::string_view text) {
  constexpr std::string_view NullText = "null";
  const bool isNull = text.size() == NullText.size() && ToLowerAscii(text) == NullText;
  return text.empty() || isNull ? Json::Value() : Json::Parse(text);
}

bool IsValidJson(std::string_view js) {
  const std::string_view trimmed = Trim(js);
  return trimmed.starts_with('{') && trimmed.ends_with('}');
}

}  // namespace QV::Storage
