/*
 * Checks what is kept on disk for a user: preferences, the choice of folders and the device id.
 * TempProfile puts temporary folders in place of the real ones, and Prefs(), CurrentFolders() and
 * Device work on the profile that is current. Restart stands for the end of one run and the start
 * of the next, so what is read after it must have come from disk.
 */
#include "platform/host/profile.h"

#include <gmock/gmock.h>

#include "platform/base/files.h"
#include "platform/host/device.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_profile.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

bool IsOwnerOnly(const Path& file) {
  // Compared as a whole and not masked, so one extra permission bit is enough to fail.
  return fs::status(file).permissions() == (fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Preferences, EveryChangeLastsToTheNextRun) {
  test::TempProfile profile;
  Prefs().SetInt("count", 1);
  Prefs().SetInt("count", -7);
  Prefs().SetString("name", "Zoë \"7\"");
  Prefs().SetString("gone", "soon");
  Prefs().DeleteKey("gone");
  profile.Restart();

  EXPECT_EQ(Prefs().GetInt("count"), -7);
  EXPECT_EQ(Prefs().GetString("name"), "Zoë \"7\"");
  // A key that holds a number gives the fallback when it is asked for as text.
  EXPECT_EQ(Prefs().GetString("count", "other kind"), "other kind");
  EXPECT_FALSE(Prefs().HasKey("gone"));
  EXPECT_TRUE(IsOwnerOnly(CurrentFolders().preferencesFile));

  Prefs().DeleteAll();
  profile.Restart();
  EXPECT_FALSE(Prefs().HasKey("count"));
}

TEST(Preferences, ADamagedFileIsKeptAside) {
  test::TempProfile profile;
  // Cut short, a list where an object is needed, and a number too large for an int. The last
  // spoils the whole file, so "a" is missing although its own value is fine.
  for (const std::string_view text : {R"({"a": 1, "cut)", "[1]", R"({"a": 1, "b": 1e99})"}) {
    ReplaceFile(CurrentFolders().preferencesFile, AsBytes(text));
    profile.Restart();
    EXPECT_FALSE(Prefs().HasKey("a"));
    Prefs().SetInt("new", 1);
    // SetInt has written a new file by now, and the damaged text must still be found beside it,
    // unchanged.
    EXPECT_EQ(ReadTextFile(profile.Root() / "preferences.json.damaged"), text);
  }
}

TEST(Preferences, AFailedWriteIsLoggedAndTheValueServesThisRun) {
  const test::TempProfile profile;
  // A folder in the file's place makes saving fail whatever rights the test runs with.
  fs::create_directory(CurrentFolders().preferencesFile);
  // Reads the preferences while the failure is being logged, so SetInt must not hold a lock at
  // that moment that GetInt needs.
  const Log::Listener reader([](const Log::Message&) { Prefs().GetInt("a"); });
  const test::LogCapture log;
  Prefs().SetInt("a", 1);
  EXPECT_THAT(log.Failures(), testing::ElementsAre(HasSubstr("not saved")));
  EXPECT_EQ(Prefs().GetInt("a"), 1);
}

TEST(Profile, FollowsTheUsersFolders) {
  const test::TempFolder home;
  setenv("HOME", home.Root().c_str(), 1);
  setenv("XDG_CACHE_HOME", "/var/caches", 1);
  // The XDG rules accept only absolute paths, so this one is passed over for the default under the
  // home folder.
  setenv("XDG_DATA_HOME", "relative/so/ignored", 1);
  unsetenv("XDG_CONFIG_HOME");
  // Found under .config because XDG_CONFIG_HOME is unset. The $HOME inside the value has to be
  // expanded.
  ReplaceFile(home / ".config/user-dirs.dirs", AsBytes("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));

  const Folders folders = Folders::OfUser();
  EXPECT_EQ(folders.files, home / ".local/share/quorvel/files");
  EXPECT_EQ(folders.cache, "/var/caches/quorvel");
  EXPECT_EQ(folders.gallery, home / "Bilder");
  EXPECT_EQ(folders.settingsFile, home / ".config/quorvel/settings.toml");
}

TEST(Profile, AnUnusableFolderIsNamedAndLeavesNoProfile) {
  const test::TempFolder folder;
  ReplaceFile(folder / "a-file", {});
  EXPECT_THAT([&] { Profile(Folders::Inside(folder / "a-file")); },
              testing::ThrowsMessage<std::runtime_error>(HasSubstr("a-file")));
  // A constructor that throws must not leave its folders behind as the current ones.
  EXPECT_THROW(CurrentFolders(), std::logic_error);
}

TEST(Device, TheIdBelongsToTheDataFolderAndOutlastsThePreferences) {
  test::TempProfile profile;
  const std::string id = Device::UniqueId();
  // The id has a file of its own, so clearing the preferences does not change it.
  Prefs().DeleteAll();
  profile.Restart();
  EXPECT_EQ(Device::UniqueId(), id);
  EXPECT_TRUE(IsOwnerOnly(CurrentFolders().deviceIdFile));

  // A second profile takes over as the current one while the first still exists.
  const test::TempProfile other;
  EXPECT_NE(Device::UniqueId(), id);
}

TEST(Device, FactsAreMeasuredUnlessSet) {
  const test::TempProfile profile({"device.cores=3"});
  EXPECT_EQ(Device::ProcessorCount(), 3);
  EXPECT_GT(Device::ResidentBytes(), 1 << 20);
  EXPECT_GT(Device::MemoryMB(), Device::ResidentBytes() >> 20);
  // The value is accepted here and refused when it is read, since a device has at least one core.
  CurrentSettings().Assign("device.cores=0");
  EXPECT_THROW(Device::ProcessorCount(), SettingsError);

  // The first entry of the list counts, without region or encoding: zh_CN:en gives zh. C and POSIX
  // name no language and give en.
  for (const auto& [locale, language] :
       {std::pair("zh_CN:en", "zh"), {"de.UTF-8", "de"}, {"C.UTF-8", "en"}, {"POSIX", "en"}}) {
    setenv("LANGUAGE", locale, 1);
    EXPECT_EQ(Device::Language(), language);
  }
}

}  // namespace
}  // namespace host
