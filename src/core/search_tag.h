#pragma once

#include <optional>
#include <string>

namespace QV::AwsUtils {

/// A tag as it is stored and searched for: its ASCII letters in lower case and its digits, and with
/// `keepSpaces` the blanks between them. An absent tag stays absent.
std::optional<std::string> PrepTag(const std::optional<std::string>& tag, bool keepSpaces);

}  // namespace QV::AwsUtils
