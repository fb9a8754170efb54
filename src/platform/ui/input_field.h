#pragma once

#include <functional>
#include <string>

#include "platform/ui/events.h"
#include "platform/ui/text.h"
#include "platform/ui/text_editor.h"

namespace ui {

enum class LineMode {
  Single,    ///< One line, which scrolls sideways.
  Wrapped,   ///< It wraps, and Enter ends the editing.
  Multiple,  ///< It wraps, and Enter breaks the line.
};

/// Lets the user edit a text. A press begins the editing; Enter, Escape, a press elsewhere and
/// deactivation end it, and all keep what was typed. One field is edited at a time, and it hides
/// the Escape that closes it from the rest of the app.
class InputField final : public Element {
 public:
  /// The field that is being edited, or null.
  static InputField* Editing();

  /// `label` shows the text; put it under a Mask. `placeholder` shows while there is none.
  explicit InputField(Text& label, Text* placeholder = nullptr)
      : label(label), placeholder(placeholder) {}

  const engine::Ref<Text> label;
  const engine::Ref<Text> placeholder;

  LineMode lineMode = LineMode::Single;
  /// These two hold for what the user enters. The limit counts code points.
  int characterLimit = MaxCharacters;
  std::function<bool(char32_t)> accepts;
  /// The selection is a paler shade of it.
  Color caretColor{1};

  /// By the user or by SetText.
  engine::Signal<const std::string&> onValueChanged;
  /// However the editing ended.
  engine::Signal<const std::string&> onEndEdit;
  /// After that, if Enter ended it.
  engine::Signal<const std::string&> onSubmit;

  const std::string& GetText() const { return _editor.Text(); }
  void SetText(std::string_view text);

  bool IsEditing() const { return Editing() == this; }
  /// Puts the caret at the end. Does nothing to an inactive field.
  void BeginEditing();
  void EndEditing();

  /// In screen pixels, y up: where an input method should show its choices.
  Rect CaretScreenRect() const;

 protected:
  void OnAttach() override;
  void LateUpdate() override;
  void OnDisable() override { EndEditing(); }

 private:
  class Focus;
  class Marks;

  void OnPress(const PointerEvent& event);
  void OnDrag(const PointerEvent& event);
  void Handle(const engine::KeyPress& press);
  void Handle(const engine::TextTyped& typed);
  void Handle(const engine::TextComposed& composed);
  void Insert(std::string_view text);
  void Submit();
  bool Copy() const;
  void MoveInLines(Vec2 distance, bool selecting);
  void Show();
  void ScrollToCaret();

  std::size_t OffsetAt(Vec2 screenPoint) const;
  /// The label's, with the stops of the caret.
  const TextLayout& Lines() const;
  Rect CaretRect() const;

  TextEditor _editor;
  std::string _composition;
  std::string _reported;  // The text that the label and the listeners last got.
  mutable CachedLayout _lines{CaretStops::With};
  float _lastActivity = 0;
};

}  // namespace ui
