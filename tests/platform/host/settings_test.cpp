/*
 * Checks how settings are layered, converted and written. An assignment wins over the environment,
 * the environment over the file, and the file over the caller's fallback. Values go by
 * "section.key" and are converted when they are asked for, so a value of the wrong kind fails at
 * that point.
 */
#include "platform/host/settings.h"

#include <gmock/gmock.h>

#include "platform/base/files.h"
#include "tests/support/temp_folder.h"

namespace host {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::ThrowsMessage;

class SettingsFile : public testing::Test {
 protected:
  Settings& Read(std::string_view text) {
    ReplaceFile(file, AsBytes(text));
    // Starts from fresh settings, so nothing from an earlier Read shows through.
    settings.emplace().ReadFile(file);
    return *settings;
  }

  test::TempFolder folder;
  Path file = folder / "settings.toml";
  std::optional<Settings> settings;
};

TEST_F(SettingsFile, YieldsToTheEnvironmentWhichYieldsToAssignments) {
  // The variable for demo.second_key is the prefixed name in capitals, with the dot turned into an
  // underscore.
  setenv("QUORVEL_DEMO_SECOND_KEY", "environment", 1);
  setenv("QUORVEL_DEMO_THIRD", "environment", 1);
  // Only the first = separates name from value, so the value is "a=b".
  Read("[demo]\nfirst = 'file'\nsecond_key = 'file'\nthird = 'file'").Assign("demo.third=a=b");

  EXPECT_EQ(settings->Text("demo.first"), "file");
  EXPECT_EQ(settings->Text("demo.second_key"), "environment");
  EXPECT_EQ(settings->Text("demo.third"), "a=b");
  EXPECT_EQ(settings->Text("demo.fourth", "fallback"), "fallback");
}

TEST_F(SettingsFile, HoldsNumbersAndFlags) {
  Read("[a]\nbig = 9007199254740993\nrate = 0.1\noff = false\nword = 'many'");
  // This is 2^53 + 1, which a double cannot hold, so integers must not pass through one.
  EXPECT_EQ(settings->Integer("a.big", 0), 9007199254740993);
  EXPECT_EQ(settings->Number("a.rate", 0), 0.1);
  EXPECT_FALSE(settings->Flag("a.off", true));
  // A fraction is neither rounded nor replaced by the fallback; the error names the key.
  EXPECT_THAT([&] { settings->Integer("a.rate", 0); },
              ThrowsMessage<SettingsError>(HasSubstr("a.rate")));
  EXPECT_THROW(settings->Flag("a.word", false), SettingsError);
}

TEST_F(SettingsFile, MistakesGiveOneLineThatSaysWhere) {
  // Each text goes wrong on its second line: no value, a key outside a section, a list, and a
  // string that runs past its line. The message must stay on one line even then.
  for (const char* text : {"[a]\nb = ", "\nloose = 1", "[a]\nb = [1]", "[a]\nb = 'x\n'"}) {
    EXPECT_THAT([&] { Read(text); },
                ThrowsMessage<SettingsError>(
                    AllOf(HasSubstr("settings.toml, line 2"), Not(HasSubstr("\n")))));
  }
  EXPECT_THROW(Settings().ReadFile(folder.Root()), SettingsError);
  // An assignment needs an = and a name of exactly two parts, neither empty nor with a space.
  for (const char* assignment : {"a.b", "a=1", ".b=1", "a.b.c=1", "a b.c=1"}) {
    EXPECT_THROW(Settings().Assign(assignment), SettingsError) << assignment;
  }
}

TEST_F(SettingsFile, IsWrittenForItsOwnerAndReadsBack) {
  // Quotes, a backslash and a line break need escaping, "007" must keep its zeros, and an empty
  // value must not vanish.
  const SettingValues values = {{"a.odd", "\"'\\\n[b] é"}, {"a.zeros", "007"}, {"b.empty", ""}};
  // The last argument spans two lines, and neither may be read back as a setting.
  WriteSettingsFile(file, values, "Two\nlines");
  EXPECT_EQ(ReadSettingsFile(file), values);
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(file).permissions(), perms::owner_read | perms::owner_write);
}

}  // namespace
}  // namespace host
