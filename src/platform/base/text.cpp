/*
 * These functions compare single bytes and treat only ASCII characters specially, so the bytes of
 * longer UTF-8 characters pass through unchanged. Split, SplitLines and Trim return views into the
 * caller's text, which has to outlive them, while the others build new strings.
 */
#include "platform/base/text.h"

#include <fmt/format.h>

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // What follows the last separator is added after the loop, so there is always at least one
  // piece: "a,,b" gives "a", "" and "b", and empty text gives one empty piece.
  for (std::size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines = Split(text, '\n');
  // back() is valid because Split never returns an empty vector. "a\n" splits into "a" and "", and
  // loses the second; empty text ends up with no lines.
  if (lines.back().empty()) lines.pop_back();
  for (std::string_view& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view Blanks = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == text.npos) return {};
  // For " ab " the first is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& letter : lower) {
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
  }
  return lower;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // An empty `from` would match at 0 for ever. The search resumes behind each match and never
  // looks at inserted text: "aaa" with "aa" replaced by "b" gives "ba".
  for (std::size_t at; !from.empty() && (at = text.find(from)) != text.npos;) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return result.append(text);
}

std::string ToHex(ByteSpan bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }
