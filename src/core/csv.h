// Lines, comma-separated tables and keyed numbers in UTF-8 text. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace QV::Storage {

using CsvRow = std::vector<std::string>;
using CsvTable = std::vector<CsvRow>;

/// Lines end with "\n", "\r\n" or "\r". A byte-order mark is dropped.
std::vector<std::string> TextToLines(std::string_view text);
/// Nothing when the file is missing.
std::optional<std::vector<std::string>> ReadLines(const Path& filePath);

/// A field in double quotes may hold commas, and two quotes stand for one. An empty line has no
/// fields.
CsvRow SplitCsvLine(std::string_view line);

/// A row for every line.
CsvTable LinesToCSV(std::span<const std::string> lines);
CsvTable ReadCSV(ByteSpan bytes);
/// Nothing when the file is missing.
std::optional<CsvTable> ReadCSV(const Path& filePath);

/// The number for `key`, in any letter case, from a text such as "uk,us=4.5;de=3;1". The first
/// entry that lists the key, or lists none, holds. A number that does not parse is 0.
float GetMultiKeyedFloatValue(std::string_view s, float defaultValue, std::string_view key);

}  // namespace QV::Storage
