/*
 * Checks the shipped translation table row by row, then drives the localizer with a small table of
 * its own. The Localizing fixture writes that table into a temporary profile and registers it with
 * UseTableFile before a test body runs. A test then sets the language, by a direct call or a
 * button press, and reads texts through LocalizeString or from labels. The localizer is reached
 * mostly through static calls, and the stored QVLanguage preference and the device.language
 * setting also feed its choice.
 */
#include "core/localizer.h"

#include <regex>
#include <set>

#include <gmock/gmock.h>

#include "core/csv.h"
#include "core/localize.h"
#include "core/localize_button.h"
#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "platform/ui/events.h"
#include "platform/ui/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_profile.h"

namespace {

using enum SystemLanguage;

TEST(Texts, EveryKeyIsThereOnceAndInEveryLanguage) {
  using enum Localizer::Language;
  const QV::Storage::CsvTable table = QV::Storage::ReadCSV(AssetPath("WXLocalization.csv")).value();
  // Keys are compared in lower case because lookups ignore case, so "Play" and "PLAY" would be one
  // key.
  std::set<std::string> keys;
  for (const QV::Storage::CsvRow& row : table) {
    // The enum values double as column numbers. Being an ASSERT, this ends the test before
    // row[column] below could read past a short row.
    ASSERT_EQ(row.size(), static_cast<int>(japanesecomment) + 1) << testing::PrintToString(row);
    EXPECT_TRUE(keys.insert(ToLowerAscii(row[0])).second) << row[0] << " is there twice";
    for (const auto language :
         {key, english, french, german, spanish, chinesesimplified, russian, japanese}) {
      const int column = static_cast<int>(language);
      EXPECT_NE(Trim(row[column]), "") << row[0] << " lacks " << table[0][column];
    }
  }
}

TEST(Texts, GermanAddressesTheUserAsDuThroughout) {
  // "Ihr" and "Ihnen" read as the formal address even where they mean "its" or "their".
  const std::regex formal(
      R"((^|[^[:alpha:]])(Ihr|Ihre|Ihren|Ihrem|Ihrer|Ihres|Ihnen)($|[^[:alpha:]]))");
  const int german = static_cast<int>(Localizer::Language::german);
  for (const QV::Storage::CsvRow& row :
       QV::Storage::ReadCSV(AssetPath("WXLocalization.csv")).value()) {
    // The search is case-sensitive, so "ihr" passes, and a letter on either side prevents a match,
    // so a longer word that begins with "Ihr" passes too.
    EXPECT_FALSE(std::regex_search(row[german], formal)) << row[0] << ": " << row[german];
  }
}

class Localizing : public testing::Test {
 protected:
  Localizing() {
    // French sits in column 5 and Chinese in column 11. The short rows, the blank line and the row
    // with only a key must all load without trouble.
    ReplaceFile(table, AsBytes("key,english\n"
                               "Play,Play,,,,Lire,,,,,,播放\n"
                               "pause,\"Stop,<cr>wait\",,,,Pause\n"
                               "\n"
                               "short\n"));
    Localizer::UseTableFile(table);
  }

  // The key travels in the label's own text, so it is set before Localize is added. The
  // translation later replaces it in the same field, which Shown reads.
  static Localize& Label(std::string tag) {
    engine::Object& object = engine::Object::Create("Label");
    object.Add<ui::Text>().text = std::move(tag);
    return object.Add<Localize>();
  }
  static std::string Shown(const Localize& label) { return label.Owner().Require<ui::Text>().text; }

  // Declared first because table is built from its root, and because members are destroyed in
  // reverse order, so the profile outlives the world.
  test::TempProfile profile{{"device.language=it"}};
  engine::World world;
  Path table = profile.Root() / "texts.csv";
};

TEST_F(Localizing, KeysIgnoreCaseAndMissingTextsShow) {
  Localizer::Initialize(Unknown);
  EXPECT_EQ(Localizer::LocalizeString("PAUSE"), "Stop,\nwait");
  // The row exists but has no English text, so the key comes back behind "##", in lower case
  // although the call used a capital.
  EXPECT_EQ(Localizer::LocalizeString("Short"), "##short");
  EXPECT_FALSE(Localizer::HasLocalization("key")) << "That is the header";
}

TEST_F(Localizing, AStoredChoiceBeatsTheDevice) {
  // Pairs of stored choice and expected filter on a German device. Only "notSet" lets the device
  // decide; "Dutch" ends in English, not German.
  const std::pair<const char*, const char*> cases[] = {{"notSet", "german"},
                                                       {"French", "french"},
                                                       {"ChineseSimplified", "chinese"},
                                                       {"Dutch", "english"}};
  for (const auto& [choice, filter] : cases) {
    host::Prefs().SetString("QVLanguage", choice);
    Localizer::Initialize(German);
    EXPECT_EQ(Localizer::GetLanguageFilter(), filter);
  }
}

TEST_F(Localizing, TheTableLoadsThoughAComponentHasSetTheLanguage) {
  host::CurrentSettings().Set("device.language", "fr");
  engine::Object::Create("Localizer").Add<Localizer>();
  Localize& early = Label("Play");
  early.DoLocalize();
  // The device is already French, so this call brings no new language. It must still load the
  // table, or the early label would keep its key.
  Localizer::Initialize(French);
  EXPECT_EQ(Shown(early), "Lire");
}

TEST_F(Localizing, AFailedReloadChangesNothing) {
  Localizer::Initialize(French);
  std::filesystem::remove(table);
  EXPECT_THROW(Localizer::ChangeLanguage(English), std::runtime_error);
  EXPECT_EQ(Localizer::GetCurrentLanguage(), French);
  // The file is gone by now, so this answer can only come from the table loaded earlier.
  EXPECT_EQ(Localizer::LocalizeString("play"), "Lire");
}

TEST_F(Localizing, OfTwoRowsWithOneKeyTheFirstHolds) {
  // UseTableFile has already run, yet the new content counts, since the table is read at
  // Initialize.
  ReplaceFile(table, AsBytes("key\nplay,First\nPLAY,Second\n"));
  const test::LogCapture log;
  Localizer::Initialize(English);
  EXPECT_EQ(Localizer::LocalizeString("play"), "First");
  EXPECT_EQ(log.Failures().size(), 1);
}

TEST_F(Localizing, LabelsToggleAndFollowTheLanguageEvenWhenHidden) {
  Localizer::Initialize(French);
  Localize& label = Label("Play");
  label.toggleTag = "Pause";
  world.Step(0.01f);
  EXPECT_EQ(Shown(label), "Lire");
  label.SetState(false);
  EXPECT_EQ(Shown(label), "Pause");
  label.SetState(true);

  label.Owner().SetActive(false);
  // Index 5 selects Chinese and index 9 leaves it in place. The label is inactive and no frame is
  // stepped, so the new text must be pushed to it.
  Localizer::SetLanguageByIndex(5);
  Localizer::SetLanguageByIndex(9);
  EXPECT_EQ(Shown(label), "播放");
}

TEST_F(Localizing, ThePickerShowsUntilTheUserHasChosen) {
  const auto startPicker = [this]() -> engine::Object& {
    engine::Object& picker = engine::Object::Create("Picker");
    auto& button = picker.Add<LocalizeButton>();
    button.language = French;
    button.UIParent = picker;
    world.Step(0.01f);
    return picker;
  };
  engine::Object& picker = startPicker();
  ASSERT_TRUE(picker.IsActiveSelf());
  ui::EventTrigger::Of(picker).onUp({});
  EXPECT_EQ(Localizer::LocalizeString("play"), "Lire");
  // The first picker is hidden by the press. The second is created only if the first is hidden,
  // and it hides itself because the choice is remembered.
  EXPECT_FALSE(picker.IsActiveSelf() || startPicker().IsActiveSelf());
}

}  // namespace
