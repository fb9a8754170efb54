// UTF-8 text in other encodings. A broken sequence counts as U+FFFD. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace QV::Unicode {

std::u16string ToUtf16(std::string_view text);
std::u32string ToUtf32(std::string_view text);
std::string ToUtf8(std::u32string_view text);

/// With "?" for each character outside ASCII.
std::string ToAscii(std::string_view text);

/// In every script, and the same in every language.
std::string ToLower(std::string_view text);

std::string ToUtf7(std::string_view text);
/// Stops at the first byte that makes no sense.
std::string FromUtf7(std::string_view text);

}  // namespace QV::Unicode
