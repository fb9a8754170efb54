/*
 * Writes and reads small XML by searching the text, without building a tree. FindAll cuts views
 * out of the text and leaves character references in them as they are; FindText decodes the first
 * view, which reverses the escaping of TextElement.
 */
#include "platform/cloud/xml.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/base/text.h"

namespace cloud::xml {
namespace {

constexpr auto NotFound = std::string_view::npos;

struct Entity {
  char character;
  std::string_view name;
};
constexpr std::array<Entity, 5> Entities = {
    {{'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'"', "quot"}, {'\'', "apos"}}};
constexpr std::size_t LongestReference = std::string_view("&#x0007F;").size();

/// The character meant by "amp", "#38" or "#x26". The services write only ASCII ones by number.
std::optional<char> Referenced(std::string_view name) {
  if (const auto* entity = std::ranges::find(Entities, name, &Entity::name);
      entity != Entities.end()) {
    return entity->character;
  }
  if (!name.starts_with('#')) return std::nullopt;
  const bool isHex = name.starts_with("#x");
  name.remove_prefix(isHex ? 2 : 1);
  std::int8_t code = 0;
  // The 8-bit type sets the limit at 127. "#200" is out of range and leaves `code` at 0, so the
  // test for a positive code refuses it, as it does "#0" and "#-5".
  const auto [end, error] = std::from_chars(name.begin(), name.end(), code, isHex ? 16 : 10);
  return end == name.end() && code > 0 ? std::optional<char>(code) : std::nullopt;
}

std::string Unescape(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    // Looks for the semicolon within 9 characters only, so a stray ampersand does not cost a
    // search through the whole text. If no known reference is found, the ampersand is kept and
    // reading goes on behind it.
    const std::size_t end = text[0] == '&' ? text.substr(0, LongestReference).find(';') : NotFound;
    const auto character = end == NotFound ? std::nullopt : Referenced(text.substr(1, end - 1));
    plain += character.value_or(text[0]);
    text.remove_prefix(character ? end + 1 : 1);
  }
  return plain;
}

}  // namespace

std::string TextElement(std::string_view name, std::string_view text) {
  std::string escaped(text);
  // The ampersand stands first in Entities. Later in the order, it would escape the ampersands
  // that the other replacements put in.
  for (const Entity& entity : Entities) {
    escaped = ReplaceAll(escaped, {&entity.character, 1}, fmt::format("&{};", entity.name));
  }
  return fmt::format("<{0}>{1}</{0}>", name, escaped);
}

std::vector<std::string_view> FindAll(std::string_view xml, std::string_view name) {
  const std::string opening = fmt::format("<{}", name);
  const std::string closing = fmt::format("</{}>", name);
  std::vector<std::string_view> found;
  for (std::size_t at = xml.find(opening); at != NotFound; at = xml.find(opening)) {
    xml.remove_prefix(at + opening.size());
    // A search for Error also stops at Errors; the character that follows tells them apart.
    if (xml.substr(0, 1).find_first_of("> \t\r\n/") == NotFound) continue;  // A longer name.

    const std::size_t tagEnd = xml.find('>');
    if (tagEnd == NotFound) break;
    const bool isEmpty = xml.substr(0, tagEnd).ends_with('/');
    xml.remove_prefix(tagEnd + 1);
    const std::size_t length = isEmpty ? 0 : xml.find(closing);
    // Text that breaks off ends the search, and the elements found before it are kept.
    if (length == NotFound) break;
    found.push_back(xml.substr(0, length));
    xml.remove_prefix(length);
  }
  return found;
}

std::optional<std::string> FindText(std::string_view xml, std::string_view name) {
  const auto found = FindAll(xml, name);
  // An element without text gives an empty string, a missing one gives nullopt.
  return found.empty() ? std::nullopt : std::optional(Unescape(found.front()));
}

}  // namespace cloud::xml
