/*
 * Resolves a "section.key" through three maps of text, and turns the text into a type when a
 * getter asks. Integer, Number and Flag reach Find by way of Parsed, so a value meets the same
 * parser whichever map it came from. ReadSettingsFile flattens a two-level TOML file into such a
 * map, and WriteSettingsFile builds the two levels again. The mutex guards the overrides and the
 * file values, which change; the environment is copied once, at construction.
 */
#include "platform/host/settings.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>
#include <unistd.h>

#include "platform/base/files.h"
#include "platform/base/text.h"

namespace host {
namespace {

constexpr std::string_view VariablePrefix = "QUORVEL_";

bool IsName(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// "video.camera" passes; "camera", "video." and "video.camera.size" do not.
bool IsKey(std::string_view key) {
  const auto names = Split(key, '.');
  return names.size() == 2 && std::ranges::all_of(names, IsName);
}

void RequireKey(std::string_view key) {
  if (!IsKey(key)) throw SettingsError(fmt::format("{:?} is not of the form section.key", key));
}

// "video.camera" becomes "QUORVEL_VIDEO_CAMERA". The dot and the case are lost on the way, so
// "a.b_c" and "a_b.c" read the same variable.
std::string VariableName(std::string_view key) {
  std::string name(VariablePrefix);
  for (const char c : key) {
    name += c == '.' ? '_' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

// The answer is a copy, so it stays valid after Find lets go of the lock.
std::optional<std::string> Lookup(const SettingValues& values, std::string_view key) {
  const auto found = values.find(key);
  return found == values.end() ? std::nullopt : std::optional(found->second);
}

std::optional<double> ParseFinite(std::string_view text) {
  const auto number = ParseNumber<double>(text);
  return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<bool> ParseFlag(std::string_view text) {
  const std::string word = ToLowerAscii(text);
  if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
  if (word == "false" || word == "no" || word == "off" || word == "0") return false;
  return std::nullopt;
}

// The fallback stands in for an absent setting only. One that is present but does not parse
// throws, so a slip in a value is not hidden by the default.
template <class Value, class Parse>
Value Parsed(const Settings& settings, std::string_view key, Value fallback, Parse parse,
             std::string_view expected) {
  const auto text = settings.Find(key);
  if (!text) return fallback;
  // This asks whether the parser answered, not what: a parsed false or 0 is returned too.
  if (const auto value = parse(Trim(*text))) return *value;
  throw SettingsError(fmt::format("The setting {} must be {}, not {:?}", key, expected, *text));
}

SettingsError FileError(const Path& file, const toml::source_region& where,
                        std::string_view problem) {
  return SettingsError(fmt::format("{}, line {}: {}", file.string(), where.begin.line, problem));
}

toml::table ParseFile(const Path& file) {
  const auto text = ReadTextFile(file);
  if (!text) {
    std::error_code error;
    // `error` is set when the system cannot tell whether the file exists, as in a folder that may
    // not be searched. That counts as unreadable, not as missing.
    if (!std::filesystem::exists(file, error) && !error) return {};
    throw SettingsError("Cannot read " + file.string());
  }
  try {
    return toml::parse(*text);
  } catch (const toml::parse_error& error) {
    throw FileError(file, error.source(), error.description());
  }
}

// Brings a TOML value to the form that an environment variable would have: 30 becomes "30" and
// true becomes "true". Arrays, dates and nested tables give nothing.
std::optional<std::string> ValueText(const toml::node& node) {
  if (const auto* text = node.as_string()) return text->get();
  if (const auto* integer = node.as_integer()) return fmt::to_string(integer->get());
  if (const auto* number = node.as_floating_point()) return fmt::to_string(number->get());
  if (const auto* flag = node.as_boolean()) return fmt::to_string(flag->get());
  return std::nullopt;
}

}  // namespace

Settings::Settings() {
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view variable = *entry;
    const std::size_t equals = variable.find('=');
    if (variable.starts_with(VariablePrefix) && equals != std::string_view::npos) {
      // Splits at the first equals sign, so the value may contain more of them. Of two entries
      // with one name, emplace keeps the first.
      _environment.emplace(variable.substr(0, equals), variable.substr(equals + 1));
    }
  }
}

void Settings::ReadFile(const Path& file) {
  // Parsed before the lock is taken: other threads need not wait for the disk, and a malformed
  // file throws with the earlier values intact.
  SettingValues values = ReadSettingsFile(file);
  const std::scoped_lock lock(_mutex);
  // merge moves over only the keys that `values` lacks. After a file with a.x=1 and a.y=2, one
  // with a.x=3 leaves a.x=3 and a.y=2.
  values.merge(_fromFiles);
  _fromFiles = std::move(values);
}

void Settings::Set(std::string_view key, std::string value) {
  RequireKey(key);
  const std::scoped_lock lock(_mutex);
  _overrides[std::string(key)] = std::move(value);
}

// "video.camera=" sets an empty text, which still outranks the environment and the file. Set
// checks the key.
void Settings::Assign(std::string_view assignment) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    throw SettingsError(fmt::format("{:?} is not of the form section.key=value", assignment));
  }
  Set(assignment.substr(0, equals), std::string(assignment.substr(equals + 1)));
}

std::optional<std::string> Settings::Find(std::string_view key) const {
  const std::scoped_lock lock(_mutex);
  if (auto value = Lookup(_overrides, key)) return value;
  if (auto value = Lookup(_environment, VariableName(key))) return value;
  return Lookup(_fromFiles, key);
}

std::string Settings::Text(std::string_view key, std::string_view fallback) const {
  return Find(key).value_or(std::string(fallback));
}

std::int64_t Settings::Integer(std::string_view key, std::int64_t fallback) const {
  return Parsed(*this, key, fallback, ParseNumber<std::int64_t>, "a whole number");
}

double Settings::Number(std::string_view key, double fallback) const {
  return Parsed(*this, key, fallback, ParseFinite, "a number");
}

bool Settings::Flag(std::string_view key, bool fallback) const {
  return Parsed(*this, key, fallback, ParseFlag, "true or false");
}

SettingValues ReadSettingsFile(const Path& file) {
  SettingValues values;
  for (const auto& [section, entries] : ParseFile(file)) {
    if (!entries.is_table()) {
      throw FileError(file, entries.source(), "a setting must stand under a [section]");
    }
    for (const auto& [name, node] : *entries.as_table()) {
      const auto text = ValueText(node);
      // A nested section such as [a.b] also ends here, since its node is a table.
      if (!text) throw FileError(file, node.source(), "expected a text, a number, true or false");
      values[fmt::format("{}.{}", section.str(), name.str())] = *text;
    }
  }
  return values;
}

void WriteSettingsFile(const Path& file, const SettingValues& values, std::string_view heading) {
  toml::table sections;
  for (const auto& [key, value] : values) {
    // Throws before anything is written, so a malformed key leaves the old file in place.
    RequireKey(key);
    const auto names = Split(key, '.');
    // emplace makes the section's table for its first key and finds that same table for the later
    // ones. Values are written as strings, even numbers; they read back as the same text.
    sections.emplace<toml::table>(names[0]).first->second.as_table()->insert(names[1], value);
  }

  std::ostringstream text;
  // Each line gets its own mark, or the second line of a heading would be read as TOML.
  for (const std::string_view line : SplitLines(heading)) text << "# " << line << '\n';
  if (!heading.empty()) text << '\n';
  // Naming this one flag turns off the formatter's multi-line strings: a line break in a value is
  // written as an escape.
  text << toml::toml_formatter(sections, toml::format_flags::allow_unicode_strings) << '\n';
  ReplaceFile(file, AsBytes(text.view()), FileAccess::OwnerOnly);
}

}  // namespace host
