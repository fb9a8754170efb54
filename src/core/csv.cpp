/*
 * Cuts text into lines, lines into fields and keyed settings into entries. The file readers load
 * the whole file and pass it to the in-memory functions, so the same rules hold for both. The
 * parsers work on views that shrink from the front, and copy the text only when a line or field is
 * stored.
 */
#include "core/csv.h"

#include <algorithm>

#include "platform/base/files.h"
#include "platform/base/text.h"

namespace QV::Storage {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t None = std::string_view::npos;

/// Where the quote that opens `text` is closed, or None.
std::size_t FindClosingQuote(std::string_view text) {
  // In "a""b",c the quote at 2 is doubled, so the search goes on from 4 and finds the closing one
  // at 5.
  if (!text.starts_with('"')) return None;
  std::size_t quote = text.find('"', 1);
  while (quote != None && text.substr(quote).starts_with("\"\"")) quote = text.find('"', quote + 2);
  return quote;
}

/// Removes the first field from `rest`, but not the comma after it.
std::string TakeField(std::string_view& rest) {
  // In that example the field is a"b and ,c remains. A quote that is never closed does not count
  // as an opening one: the field then ends at the next comma and keeps the quote.
  const std::size_t closing = FindClosingQuote(rest);
  const std::size_t end = closing != None ? closing + 1 : std::min(rest.find(','), rest.size());
  const std::string_view field =
      closing != None ? rest.substr(1, closing - 1) : rest.substr(0, end);
  rest.remove_prefix(end);
  return ReplaceAll(field, "\"\"", "\"");
}

bool ListsKey(std::string_view keys, std::string_view key) {
  return std::ranges::any_of(Split(keys, ','), [wanted = ToLowerAscii(key)](auto candidate) {
    return ToLowerAscii(candidate) == wanted;
  });
}

}  // namespace

std::vector<std::string> TextToLines(std::string_view text) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
    // The order matters: "\r" and then "\n" go as one line end. An empty line in the middle is
    // kept, while a line end at the very end adds no further line.
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadLines(const Path& filePath) {
  const std::optional<std::string> text = ReadTextFile(filePath);
  return text ? std::optional(TextToLines(*text)) : std::nullopt;
}

CsvRow SplitCsvLine(std::string_view line) {
  if (line.empty()) return {};
  CsvRow fields{TakeField(line)};
  while (!line.empty()) {
    // The comma goes here and not in TakeField, so that "a," still enters the loop and yields a
    // second, empty field.
    if (line.starts_with(',')) line.remove_prefix(1);
    fields.push_back(TakeField(line));
  }
  return fields;
}

CsvTable LinesToCSV(std::span<const std::string> lines) {
  CsvTable table;
  for (const std::string& line : lines) table.push_back(SplitCsvLine(line));
  return table;
}

CsvTable ReadCSV(ByteSpan bytes) { return LinesToCSV(TextToLines(AsText(bytes))); }

std::optional<CsvTable> ReadCSV(const Path& filePath) {
  const std::optional<Bytes> bytes = ReadFile(filePath);
  return bytes ? std::optional(ReadCSV(*bytes)) : std::nullopt;
}

float GetMultiKeyedFloatValue(std::string_view s, float defaultValue, std::string_view key) {
  // Without a key not even an entry for everybody applies.
  if (key.empty()) return defaultValue;
  for (const std::string_view entry : Split(s, ';')) {
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    // In "uk,us=4.5;de=3;1", "US" gives 4.5 and "fr" gives 1. An entry without keys ends the
    // search, so those after it are not reached.
    if (equals != None && !ListsKey(entry.substr(0, equals), key)) continue;
    const std::string_view number = equals == None ? entry : entry.substr(equals + 1);
    return ParseNumber<float>(Trim(number)).value_or(0);
  }
  return defaultValue;
}

}  // namespace QV::Storage
