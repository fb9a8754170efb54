#include "core/search_tag.h"

#include "platform/base/text.h"

namespace QV::AwsUtils {

std::optional<std::string> PrepTag(const std::optional<std::string>& tag, bool keepSpaces) {
  if (!tag) return std::nullopt;
  std::string kept = ToLowerAscii(*tag);
  std::erase_if(kept, [keepSpaces](char c) {
    return !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == ' ' && keepSpaces));
  });
  return std::string(Trim(kept));
}

}  // namespace QV::AwsUtils
