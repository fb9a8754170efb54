#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ui {

/// A string with a caret and a selection. It is always valid UTF-8, and the caret moves by what a
/// reader takes for one character. Offsets are in bytes.
class TextEditor {
 public:
  enum class Step { Character, Word };
  enum class Towards { Start, End };

  /// What may be inserted.
  struct Rules {
    int characterLimit = 0;  ///< In code points.
    bool allowsLineBreaks = false;
    std::function<bool(char32_t)> accepts;
  };

  const std::string& Text() const { return _text; }
  /// Keeps the caret as far from the end as it was, and selects nothing.
  void SetText(std::string_view text);

  std::size_t Caret() const { return _caret; }
  std::size_t SelectionStart() const { return std::min(_caret, _anchor); }
  std::size_t SelectionEnd() const { return std::max(_caret, _anchor); }
  bool HasSelection() const { return _caret != _anchor; }
  std::string Selection() const;

  void MoveTo(std::size_t offset, bool selecting = false);
  void Move(Towards towards, Step step, bool selecting);
  void SelectAll();

  /// Replaces the selection with as much of `text` as the rules admit.
  void Insert(std::string_view text, const Rules& rules);
  /// Erases the selection, or else one step from the caret.
  void Erase(Towards towards, Step step);

 private:
  std::size_t Neighbour(Towards towards, Step step) const;
  void ReplaceSelection(std::string_view text);

  std::string _text;
  std::size_t _caret = 0;
  std::size_t _anchor = 0;
};

}  // namespace ui
