/*
 * Opens the modal dialogs, the toast and the busy overlay in an empty canvas, taps their buttons
 * by name and reads what they show. Most replies are written to one shared list in the order they
 * come, so a dialog that was dropped or replaced shows up as a missing entry. Raycasts tell
 * whether a widget holds touches back, and waits place the checks before, during and after a fade.
 */
#include "app/kit/dialogs.h"

#include "app/kit/busy_overlay.h"
#include "app/kit/notices.h"
#include "core/localizer.h"
#include "tests/app/kit/kit_fixture.h"

namespace {

using testing::ElementsAre;

class Dialogs : public test::KitFixture {
 protected:
  // Hides the fixture's `Add`, which takes a builder, for widgets that bring their own static
  // `Build`.
  template <class T>
  T& Add() {
    return KitFixture::Add<T>(T::Build);
  }

  // Probes near a corner, away from a dialog's buttons. The canvas holds nothing else, so a hit
  // means that the widget blocks the whole screen.
  static bool CatchesTouches() { return ui::Raycast({20, 20}) != nullptr; }

  /// What a reply writes down.
  auto Note(std::string who) {
    // The name is copied into the callback, which runs long after this call has returned.
    return [this, who](bool answer) { replies.push_back(fmt::format("{} {}", who, answer)); };
  }

  std::vector<std::string> replies;
};

TEST_F(Dialogs, ASecondMessageIsDroppedButASecondQuestionReplacesTheFirst) {
  auto& single = Add<Script_SingleModalDialog>();
  single.SetDialog("couldnotconnect", "Ok", Note("first"));
  // Ignored while the first message is open: the button keeps its text, and the tap answers
  // "first".
  single.SetDialog("updaterequired", "retry", Note("second"));
  EXPECT_EQ(single.acceptText->text, "OK");
  Tap("Accept");

  auto& dual = Add<Script_DualModalDialog>();
  dual.SetDialog("couldnotconnect", "yes", "no", Note("third"));
  // The question that is replaced gets no answer at all, not even a refusal, so "third" is missing
  // from the replies.
  dual.SetDialog("Ready?", "Go", "Wait", Note("fourth"), ModalDialog::NoGarnish, true);
  EXPECT_EQ(dual.dialogText->text, "Ready?");
  EXPECT_TRUE(CatchesTouches());
  Tap("Decline");

  EXPECT_THAT(replies, ElementsAre("first true", "fourth false"));
  EXPECT_FALSE(CatchesTouches());
}

TEST_F(Dialogs, AQuestionWhoseAcceptLosesSomethingEmphasisesTheSafeChoiceUntilTheNext) {
  auto& dual = Add<Script_DualModalDialog>();
  const auto emphasised = [] {
    std::vector<std::string> names;
    for (const char* name : {"Accept", "Decline"}) {
      if (engine::Object::Find(name)->Require<ui::Image>().color == Theme::Accent) {
        names.emplace_back(name);
      }
    }
    return names;
  };
  dual.SetDialog("DialogStayOrDiscard", "discard", "stay", Note("discard"));
  // Applies to the question now open. The next one goes back to emphasising Accept without being
  // told to.
  dual.PreferDecline();
  EXPECT_THAT(emphasised(), ElementsAre("Decline"));
  Tap("Decline");
  dual.SetDialog("couldnotconnect", "retry", "cancel", Note("retry"));
  EXPECT_THAT(emphasised(), ElementsAre("Accept"));
}

TEST_F(Dialogs, EachOfThreeButtonsGivesItsOwnReply) {
  auto& triple = Add<Script_TripleModalDialog>();
  std::vector<TriModalReply> answers;
  for (const char* button : {"Cancel", "Accept", "Decline"}) {
    triple.SetDialog("couldnotconnect", "retry", "help", "cancel",
                     [&](TriModalReply reply) { answers.push_back(reply); });
    Tap(button);
  }
  EXPECT_THAT(answers,
              ElementsAre(TriModalReply::cancel, TriModalReply::confirm, TriModalReply::decline));
}

TEST_F(Dialogs, TheTextDialogCanBeOpenedAgainFromItsOwnReply) {
  auto& dialog = Add<Script_DualResponseTextField>();
  const auto second = [&](bool accepted, const std::string& text) {
    Note("[" + text + "]")(accepted);
  };
  // The reply opens the same dialog while its own answer is still being handled. The closing must
  // not take the new question down, and the callback now running must survive being replaced. The
  // empty brackets in the second reply show that the typed "Ada" was cleared.
  dialog.SetDialog("email", "ok", "cancel", [&](bool accepted, const std::string& text) {
    Note(text)(accepted);
    dialog.SetDialog("settings", "yes", "no", second);
  });
  dialog.inputField->SetText("Ada");
  Tap("Accept");

  EXPECT_EQ(dialog.dialogText->text, "Settings");
  EXPECT_EQ(dialog.declineText->text, "No");
  Tap("Decline");
  EXPECT_THAT(replies, ElementsAre("Ada true", "[] false"));
}

TEST_F(Dialogs, NoTextIsCutShortInAnyLanguage) {
  auto& dual = Add<Script_DualModalDialog>();
  for (int language = 0; language < 7; ++language) {
    Localizer::SetLanguageByIndex(language);
    for (const char* key : {"ok", "yes", "no", "notnow", "cancel", "accept", "view", "discard",
                            "stay", "email", "settings", "connect", "retry", "help"}) {
      dual.SetDialog("couldnotconnect", key, key, {});
      StepFrames();
      const ui::Text& label = *dual.acceptText;
      // Scales the text's width to the size of a note before comparing. A label 200 wide at size
      // 40 counts as 100 if a note is 20, so a label may be too wide at its full size as long as
      // it fits at that one.
      EXPECT_LE(label.PreferredWidth() * Theme::Note.size / label.style.size,
                label.Transform().Width() + 1)
          << label.text;
    }
    const ui::Text& message = *dual.dialogText;
    EXPECT_EQ(message.Transform().Height(), message.PreferredHeight(message.Transform().Width()));
  }
}

TEST_F(Dialogs, AToastStaysByItsLengthThenFadesAndLetsTouchesThrough) {
  auto& toast = Add<Script_QuickMessage>();
  const auto alpha = [&] { return toast.Owner().Require<ui::Group>().alpha; };
  // Twenty characters but thirty bytes in UTF-8, as each "ä" takes two. A stay measured in bytes
  // would last longer and miss the half-faded moment at 1.15 seconds.
  const std::string twentyCharacters = "ääääääääää0123456789";

  toast.SetMessage(twentyCharacters, 0, true);
  Wait(0.5f);
  EXPECT_EQ(alpha(), 1);
  EXPECT_EQ(ui::Raycast(CenterOf("Bubble")), nullptr);
  Wait(0.65f);
  EXPECT_NEAR(alpha(), 0.5f, 0.02f);

  // With 1 in place of 0 the same text stays longer: it is still opaque at 1.5 seconds, when the
  // first one was well into its fade, and gone by 2.8.
  toast.SetMessage(twentyCharacters, 1, true);
  Wait(1.5f);
  EXPECT_EQ(alpha(), 1);
  Wait(1.3f);
  EXPECT_FALSE(toast.Owner().IsActiveSelf());
}

TEST_F(Dialogs, TheBusyOverlayBlocksAtOnceAndShowsOnlyAfterItsDelay) {
  auto& overlay = Add<timeoutNew>();
  const auto dimness = [&] { return overlay.Owner().Require<ui::Image>().color.a; };

  // Touches are blocked from the start, while the dimming waits for a second. Taken down after
  // half of it, the overlay never becomes visible.
  overlay.Timeout(1);
  EXPECT_TRUE(CatchesTouches());
  Wait(0.5f);
  EXPECT_EQ(dimness(), 0);
  overlay.Timein();
  EXPECT_FALSE(CatchesTouches());
  StepFrames();
  EXPECT_FALSE(overlay.IsUp());

  overlay.Timeout(0);
  Wait(0.3f);
  EXPECT_FLOAT_EQ(dimness(), 0.8f);
  // The fade is cut off after 0.1 seconds by a new raise. The long wait gives the old take-down
  // time to finish if it were still pending.
  overlay.Timein();
  Wait(0.1f);
  overlay.Timeout(0);
  Wait(1);
  EXPECT_TRUE(CatchesTouches()) << "A raise while it fades forgets the take-down";
  overlay.Timein();
  Wait(0.3f);
  EXPECT_FALSE(overlay.IsUp());
}

}  // namespace
