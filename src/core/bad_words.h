// The bad words of one language. The lists lie in the asset folder, under word-lists.
//
// Letter case does not matter, and a listed word counts only where it stands as a word: "class" is
// fine. Digits and signs end a word, and so does the capital in "camelCase". Chinese and Japanese
// have no blanks, so there a word of several characters counts anywhere, unless it only begins or
// ends a longer one in kana.
#pragma once

#include <string>
#include <vector>

namespace QV {

/// Any thread.
class BadWords {
 public:
  /// Such as "english". A language without a list has no bad words, and logs a warning.
  explicit BadWords(const std::string& language);

  bool AnyIn(std::string_view text) const;
  /// The text with "*" for each character of a bad word.
  std::string Masked(std::string_view text) const;

 private:
  std::vector<std::u32string> _words;
};

}  // namespace QV
