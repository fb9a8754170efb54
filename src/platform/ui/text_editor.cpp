/*
 * Edits a string through two byte offsets, the caret and the anchor, with the selection between
 * them. Insert and Erase both end in ReplaceSelection, which leaves the two offsets equal, while
 * MoveTo leaves the anchor behind when selecting. The places where the caret may land come from
 * Pango and are worked out afresh for each move, so no table has to be kept in step with the text.
 */
#include "platform/ui/text_editor.h"

#include <algorithm>

#include <pango/pango.h>

#include "platform/base/text.h"
#include "platform/ui/text_layout.h"

namespace ui {
namespace {

struct Boundary {
  std::size_t offset;
  bool startsWord;
  bool endsWord;
};

long CountCharacters(const std::string& text) { return g_utf8_strlen(text.c_str(), -1); }

/// Where the caret may stand, from the start of the text to its end.
std::vector<Boundary> BoundariesOf(const std::string& text) {
  // Pango describes the positions around the characters, so a text of three characters needs four
  // entries.
  std::vector<PangoLogAttr> attributes(CountCharacters(text) + 1);
  pango_get_log_attrs(text.c_str(), static_cast<int>(text.size()), -1,
                      pango_language_from_string(TextLanguage().c_str()), attributes.data(),
                      static_cast<int>(attributes.size()));

  std::vector<Boundary> boundaries;
  std::size_t offset = 0;
  for (const PangoLogAttr& attribute : attributes) {
    // Both ends are kept whatever Pango says, so the list is never empty, and MoveTo finds an
    // entry for any offset up to the size.
    if (attribute.is_cursor_position || offset == 0 || offset == text.size()) {
      boundaries.push_back({offset, attribute.is_word_start != 0, attribute.is_word_end != 0});
    }
    // In the last round this reads the null that std::string keeps at size(), and the loop ends
    // before the offset is used again.
    offset += g_utf8_skip[static_cast<unsigned char>(text[offset])];
  }
  return boundaries;
}

}  // namespace

void TextEditor::Insert(std::string_view text, const Rules& rules) {
  // The selected characters are about to go, so their room counts as free: a limit of 10 with 8
  // characters, 3 of them selected, lets 5 in.
  long room = rules.characterLimit - CountCharacters(_text) + CountCharacters(Selection());

  const std::string offered = ReplaceAll(ToValidUtf8(text), "\r\n", "\n");
  std::string admitted;
  for (const char* at = offered.c_str(); *at && room > 0; at = g_utf8_next_char(at)) {
    char32_t character = g_utf8_get_char(at);
    // This comes before the test for control characters, which would drop a tab or a break and
    // join the words around it.
    if (character == '\t' || (character == '\n' && !rules.allowsLineBreaks)) character = ' ';
    if (character != '\n' && g_unichar_iscntrl(character)) continue;
    if (rules.accepts && !rules.accepts(character)) continue;

    std::array<char, 6> bytes;
    admitted.append(bytes.data(), g_unichar_to_utf8(character, bytes.data()));
    --room;
  }
  // If nothing is admitted, the selection stays instead of being deleted.
  if (!admitted.empty()) ReplaceSelection(admitted);
}

void TextEditor::Erase(Towards towards, Step step) {
  // Moving the caret without the anchor selects the step, which the next line then removes.
  if (!HasSelection()) _caret = Neighbour(towards, step);
  ReplaceSelection("");
}

void TextEditor::ReplaceSelection(std::string_view text) {
  _text.replace(SelectionStart(), SelectionEnd() - SelectionStart(), text);
  // Neither offset has changed yet, so SelectionStart() is still where the new text begins.
  _caret = _anchor = SelectionStart() + text.size();
}

void TextEditor::SetText(std::string_view text) {
  // Measured before the text changes: a caret at 3 of 5 bytes goes to 6 of 8, and to 0 if the new
  // text is shorter than the distance.
  const std::size_t fromEnd = _text.size() - _caret;
  _text = ToValidUtf8(text);
  MoveTo(_text.size() - std::min(fromEnd, _text.size()));
}

std::string TextEditor::Selection() const {
  return _text.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TextEditor::MoveTo(std::size_t offset, bool selecting) {
  const std::vector<Boundary> boundaries = BoundariesOf(_text);
  // An offset inside a character goes on to the next boundary.
  _caret =
      std::ranges::lower_bound(boundaries, std::min(offset, _text.size()), {}, &Boundary::offset)
          ->offset;
  if (!selecting) _anchor = _caret;
}

void TextEditor::Move(Towards towards, Step step, bool selecting) {
  // A plain move out of a selection drops it and stops at the side moved towards, whatever the
  // step.
  if (HasSelection() && !selecting) {
    return MoveTo(towards == Towards::Start ? SelectionStart() : SelectionEnd());
  }
  MoveTo(Neighbour(towards, step), selecting);
}

void TextEditor::SelectAll() {
  _anchor = 0;
  _caret = _text.size();
}

std::size_t TextEditor::Neighbour(Towards towards, Step step) const {
  std::size_t before = 0;
  for (const auto [offset, startsWord, endsWord] : BoundariesOf(_text)) {
    // Offsets rise, so the last one kept is the nearest before the caret. In "one two" with the
    // caret at 5, a word step goes back to 4, where a word starts, or on to 7, where one ends.
    if (offset < _caret && (step == Step::Character || startsWord)) before = offset;
    if (towards == Towards::End && offset > _caret && (step == Step::Character || endsWord)) {
      return offset;
    }
  }
  return towards == Towards::Start ? before : _text.size();
}

}  // namespace ui
