/*
 * Checks the word filter by itself in several languages, then the rules that the settings' name
 * field builds around it. The filter goes by the current language, which is shared state, so a
 * test sets it before the text is judged. The field tests read the colour of the ring and the
 * warning from the scene, and let time pass to tell a short flash from a lasting alarm.
 */
#include "accounts/profanity.h"

#include <gmock/gmock.h>

#include "accounts/name_field.h"
#include "app/kit/theme.h"
#include "core/localizer.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/core_fixture.h"

namespace {

using namespace ProfanityManager;
using enum SystemLanguage;

using Profanity = test::CoreFixture;

// Each hidden character gives one star, also where it takes several bytes: ЖОПА becomes four.
// Capitals, digits and underscores separate words, so bigAss99_shit loses two, while class and
// pass stay whole. Chinese and Japanese words are found without any spaces around them.
TEST_F(Profanity, FindsWordsOfTheCurrentLanguageButNotInsideOthers) {
  struct Case {
    SystemLanguage language;
    const char* text;
    const char* filtered;
  };
  for (const auto& [language, text, filtered] : std::initializer_list<Case>{
           {English, "Oh SHIT, a class pass", "Oh ****, a class pass"},
           {English, "bigAss99_shit", "big***99_****"},
           {English, "Scunthorpe Essex merde", "Scunthorpe Essex merde"},
           {French, "Merde, un concours", "*****, un concours"},
           {German, "So ein ARSCH, Marsch", "So ein *****, Marsch"},
           {Spanish, "MIERDA de piso", "****** de piso"},
           {Russian, "Ну и ЖОПА", "Ну и ****"},
           {ChineseSimplified, "女性喝牛奶", "女性喝牛奶"},
           {ChineseSimplified, "你这个王八蛋啊", "你这个***啊"},
           {Japanese, "グローバルな smile", "グローバルな smile"},
           {Japanese, "この変態め", "この**め"},
       }) {
    Localizer::SetLanguage(language);
    EXPECT_EQ(ProfanityFilter(text), filtered);
    // The check must say yes exactly when the filter changes something. The string_view makes this
    // compare the texts and not the two pointers.
    EXPECT_EQ(ProfanityCheck(text), std::string_view(text) != filtered) << text;
  }
}

TEST_F(Profanity, GuestNamesPassInEveryLanguage) {
  // The indexes 0 to 6. A language added later is covered only if this number grows with it.
  constexpr int Languages = 7;
  for (int language = 0; language < Languages; ++language) {
    Localizer::SetLanguageByIndex(language);
    const std::string prefix = Localizer::LocalizeString("GuestPrefix");
    for (int number = 1; number <= 2000; ++number) {
      // An assertion, so that a bad prefix stops at its first number instead of failing up to 2000
      // times.
      ASSERT_FALSE(ProfanityCheck(prefix + std::to_string(number))) << prefix << number;
    }
  }
}

/// The name field of the settings screen, as the user types into it.
class NameRules : public test::ScreenFixture {
 protected:
  NameField& Field() { return screens.GetNameChangeField(); }
  Color Ring() { return Field().Owner().FindDescendant("AlertRing")->Require<ui::Image>().color; }
  bool Warned() { return Field().Owner().FindDescendant("LanguageFilterWarning")->IsActiveSelf(); }
};

TEST_F(NameRules, WhatBreaksTheRulesGoesWithAFlashAndABadWordHoldsTheNameBack) {
  Localizer::SetLanguage(English);
  screens.Username();
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Past sixteen characters, and the characters that a name may not hold, are dropped.
  for (const auto& [typed, kept] : std::initializer_list<Case>{
           {"abcdefghijklmnopq", "abcdefghijklmnop"},
           {"Bob\"by\tTables", "BobbyTables"},
       }) {
    Field().SetText(typed);
    EXPECT_EQ(Field().GetText(), kept);
    // Looked at before any time passes, while the flash is at its start.
    EXPECT_EQ(Ring(), Theme::Danger) << typed;
    Wait(2);
    EXPECT_NE(Ring(), Theme::Danger) << "The flash fades";
    EXPECT_TRUE(Field().Validate());
  }

  Field().SetText("Bob shit");
  // The same two seconds after which the flash above had faded.
  Wait(2);
  EXPECT_EQ(Ring(), Theme::Danger) << "It stays red";
  EXPECT_TRUE(Warned());
  EXPECT_FALSE(Field().Validate());

  Field().SetText("Bob hit");
  EXPECT_FALSE(Warned());
  EXPECT_TRUE(Field().Validate());
  // The warning goes at once, but the ring is given time to fade.
  Wait(2);
  EXPECT_NE(Ring(), Theme::Danger);
}

TEST_F(NameRules, AnEmptyNameSubmittedFlashesTheField) {
  screens.Username();
  Field().SetText("");
  // Lets the ring come to rest, so that the red seen below can only come from submitting.
  Wait(2);
  ASSERT_NE(Ring(), Theme::Danger);
  screens.EnterUsername();
  EXPECT_EQ(Ring(), Theme::Danger);
  EXPECT_TRUE(screens.GetNameChangeDialog().IsActiveSelf());
}

}  // namespace
