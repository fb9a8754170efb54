/*
 * Finds listed words in a text and masks them. Both public methods turn UTF-8 into UTF-32, so that
 * one index is one character, and hand it to Find, which compares in lower case and drops a match
 * that is part of a longer word. The list is read on construction, and the methods only read it.
 */
#include "core/bad_words.h"

#include <glib.h>

#include "core/json_text.h"
#include "core/unicode.h"
#include "platform/base/log.h"
#include "platform/base/package.h"

namespace QV {
namespace {

using Text = std::u32string;
using WordList = std::vector<Text>;

struct Match {
  std::size_t start, length;
};

/// Keeps every character in its place.
Text Folded(Text text) {
  for (char32_t& c : text) c = g_unichar_tolower(c);
  return text;
}

WordList ReadList(const std::string& language) {
  const Path file = AssetPath("word-lists") / (language + ".json");
  const auto words = Storage::LoadJsonFile<std::vector<std::string>>(file);
  if (!words) Log::Warning("The profanity filter is off: {} is missing", file.string());

  WordList list;
  for (const std::string& word : words.value_or(std::vector<std::string>())) {
    // An empty word would match at every place.
    if (!word.empty()) list.push_back(Folded(Unicode::ToUtf32(word)));
  }
  return list;
}

GUnicodeScript ScriptOf(char32_t c) {
  constexpr char32_t LongVowel = U'ー';
  // Unicode gives the long-vowel mark no script of its own, so without this a katakana word would
  // seem to end before it.
  return c == LongVowel ? G_UNICODE_SCRIPT_KATAKANA : g_unichar_get_script(c);
}

/// Whether one word runs on over this place, at an end of a match of that length.
bool RunsOn(const Text& text, std::size_t place, std::size_t matchLength) {
  // With "art" listed, "party" fails at its start, since "p" and "a" are both lower-case Latin;
  // "myArt" passes, since a capital follows a small letter.
  if (place == 0 || place == text.size()) return false;
  const char32_t before = text[place - 1], after = text[place];
  if (g_unichar_isdigit(before) && g_unichar_isdigit(after)) return true;
  if (!g_unichar_isalpha(before) || ScriptOf(before) != ScriptOf(after)) return false;

  switch (ScriptOf(before)) {
    case G_UNICODE_SCRIPT_HAN:
      return matchLength == 1;
    case G_UNICODE_SCRIPT_HIRAGANA:  // Endings and particles are written in it too.
      return matchLength <= 2;
    default:
      return !(g_unichar_islower(before) && g_unichar_isupper(after));
  }
}

std::vector<Match> Find(const WordList& words, const Text& text) {
  const Text folded = Folded(text);
  std::vector<Match> matches;
  for (const Text& word : words) {
    const std::size_t length = word.size();
    for (auto at = folded.find(word); at != Text::npos; at = folded.find(word, at + 1)) {
      // The original text goes in here, as the folded one has lost its capitals; the indexes fit
      // both.
      if (RunsOn(text, at, length) || RunsOn(text, at + length, length)) continue;
      matches.push_back({at, length});
    }
  }
  return matches;
}

}  // namespace

BadWords::BadWords(const std::string& language) : _words(ReadList(language)) {}

bool BadWords::AnyIn(std::string_view text) const {
  return !Find(_words, Unicode::ToUtf32(text)).empty();
}

std::string BadWords::Masked(std::string_view text) const {
  Text masked = Unicode::ToUtf32(text);
  for (const auto& [start, length] : Find(_words, masked)) {
    // The length stays the same, so the places of later and overlapping matches still hold.
    masked.replace(start, length, length, U'*');
  }
  return Unicode::ToUtf8(masked);
}

}  // namespace QV
