/*
 * Drives a text field with scripted keyboard, touch and composition events and checks its text,
 * its label and the notices it gives. The fixture builds a field on the canvas and taps it, so
 * each test starts with editing under way. Send puts a batch of events into one frame and hands
 * back the resulting text, while the listeners collect the end and submit notices in the order
 * they arrive.
 */
#include "app/kit/widgets.h"
#include "platform/host/scripted_desktop.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using engine::Key;
using engine::KeyPress;
using engine::TextComposed;
using engine::TextTyped;
using testing::ElementsAre;

class InputFieldTest : public test::UiTest {
 protected:
  InputFieldTest() {
    field.onEndEdit.Add([this](const std::string& text) { ends.push_back("end " + text); });
    field.onSubmit.Add([this](const std::string& text) { ends.push_back("submit " + text); });
    Tap(node.Transform().ScreenRect().Center());
  }
  /// The world outlives what the listeners write to.
  ~InputFieldTest() override { field.EndEditing(); }

  /// All in one frame.
  const std::string& Send(const std::vector<engine::KeyboardEvent>& events) {
    for (const engine::KeyboardEvent& event : events) input.Send(event);
    Step();
    return field.GetText();
  }

  host::ScriptedDesktop desktop{host::ScriptedDesktop::Display::Pretended};
  kit::Node node = kit::Field("Field", "Name").Width(400).In(canvas.Owner());
  ui::InputField& field = node.Find<ui::InputField>();
  std::vector<std::string> ends;
};

TEST_F(InputFieldTest, KeysWorkOnWholeCharactersAndWords) {
  EXPECT_TRUE(field.placeholder->IsEnabled());
  // The family emoji is several joined code points, yet one Backspace removes the whole of it.
  EXPECT_EQ(Send({TextTyped{"Жe\u0301字👨‍👩‍👧"}, KeyPress{Key::Backspace}}),
            "Жe\u0301字");
  EXPECT_FALSE(field.placeholder->IsEnabled());
  // Two Lefts pass 字 and then e with its combining accent, so Delete has to take both code points
  // of that letter.
  EXPECT_EQ(Send({KeyPress{Key::Left}, KeyPress{Key::Left}, KeyPress{Key::Delete}}), "Ж字");
  EXPECT_EQ(Send({KeyPress{Key::Home}, TextTyped{"one two "}}), "one two Ж字");
  EXPECT_EQ(Send({KeyPress{.key = Key::Backspace, .control = true}}), "one Ж字");
  // Shift with End selects "Ж字" from the caret onwards, and the typed character replaces the
  // selection.
  EXPECT_EQ(Send({KeyPress{.key = Key::End, .shift = true}, TextTyped{"!"}}), "one !");
  EXPECT_EQ(field.label->text, "one !");
}

TEST_F(InputFieldTest, TheMouseSelectsAndTheClipboardCarries) {
  Send({TextTyped{"añb"}});
  const Vec2 start = field.CaretScreenRect().Center();
  Send({TextTyped{"ÇÇÇ"}});
  const Vec2 end = field.CaretScreenRect().Center();
  // With a letter after the range, a selection that ran on to the end of the text would show.
  Send({TextTyped{"z"}});

  Press(start);
  MoveTo(end);
  Release(end);
  EXPECT_EQ(Send({KeyPress{Key::Cut}}), "añbz");
  EXPECT_EQ(desktop.ClipboardText(), "ÇÇÇ");
  EXPECT_EQ(Send({KeyPress{Key::Home}, KeyPress{Key::Paste}}), "ÇÇÇañbz");

  const host::ScriptedDesktop withoutClipboard;
  // With no clipboard to receive it, a cut has to leave the selected text in place.
  EXPECT_EQ(Send({KeyPress{Key::SelectAll}, KeyPress{Key::Cut}}), "ÇÇÇañbz");
}

TEST_F(InputFieldTest, WhatIsEnteredIsCleanedFilteredAndLimited) {
  field.characterLimit = 5;
  field.accepts = [](char32_t character) { return character != '#'; };
  desktop.CopyText("я#\r\n\x07\xff字字字");
  // The filter drops #, the line break becomes one space, the control character goes and the
  // broken byte turns into U+FFFD. That makes three characters, so two of the three 字 fit the
  // limit of 5.
  EXPECT_EQ(Send({KeyPress{Key::Paste}}), "я \uFFFD字字");
  EXPECT_EQ(Send({KeyPress{.key = Key::Left, .shift = true}, TextTyped{"ab"}}), "я \uFFFD字a");
}

TEST_F(InputFieldTest, AListenerMayRewriteTheText) {
  field.onValueChanged.Add([this](std::string text) {
    std::erase(text, '?');
    field.SetText(text);
  });
  // The listener shortens "ab?d" to "abd" while the caret stands behind the question mark. The
  // caret has to move back with the text, or "c" would land after "d".
  EXPECT_EQ(Send({TextTyped{"ad"}, KeyPress{Key::Left}, TextTyped{"b?"}, TextTyped{"c"}}), "abcd");
}

TEST_F(InputFieldTest, ACompositionShowsButCountsOnlyOnceFinished) {
  // Enter belongs to the composition here: it neither adds to the text nor ends the editing.
  EXPECT_EQ(Send({TextTyped{"a"}, TextComposed{"に"}, TextComposed{"にほ"}, KeyPress{Key::Enter}}),
            "a");
  EXPECT_EQ(field.label->text, "aにほ");
  EXPECT_EQ(Send({TextTyped{"日本"}}), "a日本");
  EXPECT_EQ(field.label->text, "a日本");
  EXPECT_TRUE(field.IsEditing());
}

TEST_F(InputFieldTest, EveryWayOutKeepsTheTextAndEndsOnce) {
  // Escape ends the editing in the middle of the batch, so what is typed after it in the same
  // frame is not entered. The field also uses up the key, which hides it from WasPressed.
  Send({TextTyped{"a"}, KeyPress{Key::Escape}, TextTyped{"lost"}});
  EXPECT_FALSE(input.WasPressed(Key::Escape));
  Send({KeyPress{Key::Escape}});
  EXPECT_TRUE(input.WasPressed(Key::Escape));

  field.BeginEditing();
  Send({TextTyped{"b"}, KeyPress{Key::Enter}});
  field.BeginEditing();
  Send({TextComposed{"c"}});
  Tap({5, 5});
  field.BeginEditing();
  node.Hidden();
  // Enter reports the end before the submit. The tap elsewhere keeps the unfinished "c" as text.
  EXPECT_THAT(ends, ElementsAre("end a", "end ab", "submit ab", "end abc", "end abc"));
  EXPECT_EQ(ui::InputField::Editing(), nullptr);
}

TEST_F(InputFieldTest, TheCaretStaysInViewAndMovesThroughLines) {
  const auto caretShows = [this] {
    return field.label->Transform().ScreenRect().Contains(field.CaretScreenRect().Center());
  };
  Send({TextTyped{std::string(200, 'w')}});
  EXPECT_TRUE(caretShows());
  Send({KeyPress{Key::Home}});
  EXPECT_TRUE(caretShows());

  field.lineMode = ui::LineMode::Multiple;
  field.SetText("");
  // Enter breaks the line in this mode. From behind "4" two Ups keep the column, passing "33" and
  // stopping between the two digits of "22".
  EXPECT_EQ(Send({TextTyped{"11\n22\n33"}, KeyPress{Key::Enter}, TextTyped{"4"}, KeyPress{Key::Up},
                  KeyPress{Key::Up}, TextTyped{"-"}}),
            "11\n2-2\n33\n4");
  EXPECT_TRUE(caretShows());
}

}  // namespace
