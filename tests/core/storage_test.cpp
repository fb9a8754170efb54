/*
 * Exercises the app's folders, its copies of packaged data, a string set kept in a file, and the
 * sharing calls that hand files to the desktop or the gallery. Tests put small files into named
 * folders with Write, call the storage or sharing function, and inspect what is left on disk. Each
 * works under the profile's root, with cache folders in "cache" and lasting ones in "files".
 * Sharing is the same fixture under a second name; where something must be launched, a test
 * creates a ScriptedDesktop first.
 */
#include "core/storage.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "core/checksum.h"
#include "core/native_share.h"
#include "core/package_data.h"
#include "core/persistent_string_set.h"
#include "platform/base/package.h"
#include "tests/support/core_fixture.h"

namespace QV::Storage {
namespace {

using std::filesystem::exists;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class Files : public test::CoreFixture {
 protected:
  // The content is the name itself, so the file size equals the length of the name. The access
  // time is set explicitly, in seconds, and UTIME_OMIT leaves the modification time alone.
  static Path Write(Folder folder, std::string_view name, std::time_t accessed = 1000) {
    Path path = GetFilePath(folder, name);
    ReplaceFile(path, AsBytes(name));
    const timespec times[] = {{accessed, 0}, {0, UTIME_OMIT}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
  }
};

TEST_F(Files, AStartDropsOnlyUndoSlotsAndUnfinishedSaves) {
  const Path undo = Write(Folder::SceneUndo, "1");
  const Path draft = Write(Folder::Scenes, ".1-2.unfinished");
  const Path scene = Write(Folder::Scenes, "a.wsc");
  // The unfinished save is on disk but stays out of listings, even with a pattern that its name
  // would fit.
  EXPECT_THAT(GetFileNameList(Folder::Scenes, "*.*"), ElementsAre("a.wsc"));

  GlobalInit();
  EXPECT_TRUE(exists(undo)) << "Only the first call of a run counts";
  // Ends the run, so that the next GlobalInit counts as a first call and does the cleaning.
  GlobalShutdown();
  GlobalInit();
  EXPECT_FALSE(exists(undo) || exists(draft));
  EXPECT_TRUE(exists(scene));
}

TEST_F(Files, ClearingTheCachesSparesWhatMustLast) {
  EXPECT_EQ(Write(Folder::AvatarCache, "a"), profile.Root() / "cache/AvatarCache/a");
  EXPECT_EQ(Write(Folder::Logs, "b"), profile.Root() / "files/ZKLogs/b");
  DeleteAllTempData();
  // A size of -1 means that there is no such file; the 1 below is the length of "b".
  EXPECT_EQ(GetFileSize(Folder::AvatarCache, "a"), -1);
  EXPECT_EQ(GetFileSize(Folder::Logs, "b"), 1);
}

TEST_F(Files, ANameCannotLeadOutOfItsFolder) {
  // Covers an empty name, a step upward, an absolute path and a backslash, which is refused
  // although POSIX treats it as an ordinary character.
  for (const char* name : {"", "..", "../x", "/etc/passwd", "a\\b"}) {
    EXPECT_THROW(GetFilePath(Folder::Scenes, name), std::invalid_argument) << name;
    EXPECT_THROW(GetStreamingAsset(name), std::invalid_argument) << name;
  }
}

TEST_F(Files, PruningDeletesTheLeastRecentlyUsed) {
  // Access times run from 1000 to 5000 seconds, and TouchFile then makes "1" the newest. Pruning
  // to three therefore removes "2" and "3", and the return value is the number deleted.
  for (int i = 1; i <= 5; ++i) Write(Folder::ThumbCache, std::to_string(i), 1000 * i);
  TouchFile(GetFilePath(Folder::ThumbCache, "1"));
  EXPECT_EQ(DeleteOldestAccessed(Folder::ThumbCache, 5), 0);
  EXPECT_EQ(DeleteOldestAccessed(Folder::ThumbCache, 3), 2);
  EXPECT_THAT(GetFileNameList(Folder::ThumbCache), UnorderedElementsAre("1", "4", "5"));
}

TEST_F(Files, RenamingNeverOverwrites) {
  Write(Folder::Scenes, "a");
  Write(Folder::Scenes, "bb");
  // A taken target and a missing source both give false and leave the folder as it was.
  EXPECT_FALSE(Rename(Folder::Scenes, "a", "bb"));
  EXPECT_FALSE(Rename(Folder::Scenes, "missing", "c"));
  EXPECT_TRUE(Rename(Folder::Scenes, "a", "c"));
  EXPECT_THAT(GetFileNameList(Folder::Scenes), UnorderedElementsAre("bb", "c"));
}

TEST_F(Files, CopiesKeepTheirPlaceInTheTree) {
  Write(Folder::Scenes, "a.wsc");
  Write(Folder::Scenes, "b.jpg");
  const Path copy = profile.Root() / "copy";
  CopyFilesRecursive(profile.Root() / "files", copy, true, "*.wsc");
  // The path below "files" is repeated under the copy, and b.jpg stays behind because it does not
  // fit the pattern.
  EXPECT_THAT(GetFilePathListRecursive(copy), ElementsAre(copy / "Scenes/a.wsc"));

  ReplaceFile(copy / "Scenes/a.wsc", AsBytes("kept"));
  DirectoryCopy(profile.Root() / "files", copy, true);
  // DirectoryCopy adds what is absent, here b.jpg, but leaves an existing file with its own
  // content.
  EXPECT_EQ(ReadTextFile(copy / "Scenes/a.wsc"), "kept");
  EXPECT_TRUE(exists(copy / "Scenes/b.jpg"));
}

TEST_F(Files, IdsDiffer) {
  EXPECT_TRUE(IsMd5Hex(GenerateGuid()));
  EXPECT_NE(GenerateGuid(), GenerateGuid());
}

TEST_F(Files, PackageDataIsCopiedOnceAndAgainAfterAnUpgrade) {
  constexpr char Name[] = "WXLocalization.csv";
  const Path copy = GetStreamingAsset(Name);
  EXPECT_EQ(copy, profile.Root() / "cache/SteamingAssets" / Name);
  EXPECT_EQ(host::Prefs().GetString("StreamingAsset_WXLocalization.csv"), "2.0.76 -2");

  // Altering the copy shows which source is read: "old" comes back as long as the recorded version
  // matches. Once the preference names 2.0.75, the packaged file is copied over it again.
  ReplaceFile(copy, AsBytes("old"));
  EXPECT_EQ(GetStreamingAssetText(Name), "old");
  host::Prefs().SetString("StreamingAsset_WXLocalization.csv", "2.0.75 -2");
  EXPECT_EQ(GetStreamingAssetText(Name), ReadTextFile(AssetPath(Name)));

  // For an unknown name the path is still returned, without a file behind it; asking for the bytes
  // throws.
  EXPECT_FALSE(exists(GetStreamingAsset("missing.csv")));
  EXPECT_THROW(GetStreamingAssetBytes("missing.csv"), std::runtime_error);
}

TEST_F(Files, AStringSetLastsAndRefusesLineBreaks) {
  const Path file = profile.Root() / "blocked.ss";
  // The input mixes line endings, a blank line and a duplicate, all of which loading must absorb.
  ReplaceFile(file, AsBytes("a\r\n\na\nb"));
  PersistentStringSet set(file);
  // Adding a string that is already there also gives true, and "A" is a different entry from "a".
  EXPECT_TRUE(set.Add("A") && set.Add("A"));
  // The file holds one entry per line, so a line break inside an entry would split it on the next
  // load and an empty one would be lost.
  EXPECT_FALSE(set.Add("x\ny") || set.Add("x\r") || set.Add(""));
  set.Remove("a");
  // The file is rewritten by the change itself, and "A" stands before "b" although it was added
  // later.
  EXPECT_EQ(ReadTextFile(file), "A\nb\n");
  EXPECT_TRUE(PersistentStringSet(file).Contains("b"));

  set.Reset();
  EXPECT_FALSE(exists(file) || set.Contains("b"));
}

using Sharing = Files;

TEST_F(Sharing, AMailCannotSmuggleHeadersAndShowsItsAttachment) {
  host::ScriptedDesktop desktop(host::ScriptedDesktop::Display::Pretended);
  const Path file = Write(Folder::Scenes, "my scene.gif");
  EXPECT_TRUE(NativeShare::ShareMail("Hi&bcc=x", "1\n2", file, "gif", "help@example.org"));
  // "&" and "=" are escaped so that the subject cannot add a bcc field, and the line break becomes
  // %0D%0A. The attachment is opened as a second launch, since it is not part of the mail link.
  EXPECT_THAT(
      desktop.Launched(),
      ElementsAre("mailto:help@example.org?subject=Hi%26bcc%3Dx&body=1%0D%0A2", GetFileURL(file)));
  EXPECT_FALSE(NativeShare::ShareFile("/etc/passwd"));
}

TEST_F(Sharing, SuccessIsReportedOnlyWhenSomethingHappened) {
  const Path file = Write(Folder::Scenes, "take.mov");
  // No scripted desktop exists yet, so nothing can take the file and both calls must say so.
  EXPECT_FALSE(NativeShare::ShareFile(file) || NativeShare::CopyToClipboard("", file));

  EXPECT_FALSE(NativeShare::SaveToCameraRoll(profile.Root() / "missing.mov"));
  EXPECT_TRUE(NativeShare::SaveToCameraRoll(file) && NativeShare::SaveToCameraRoll(file));
  // Saving the same file twice gives two entries, so the second save did not replace the first.
  EXPECT_EQ(GetFilePathListRecursive(profile.Root() / "gallery/Quorvel", "*.mov").size(), 2);

  host::ScriptedDesktop desktop(host::ScriptedDesktop::Display::Pretended);
  EXPECT_FALSE(NativeShare::OpenInstagram());
  host::CurrentSettings().Set("links.instagram", "https://example.org/us");
  EXPECT_TRUE(NativeShare::OpenInstagram());
}

TEST_F(Sharing, AGalleryCopyTakesItsNameAndNeverReplacesAnEarlierOne) {
  const Path file = Write(Folder::Scenes, "quorvel.gif");
  const Path album = profile.Root() / "gallery/Quorvel";
  EXPECT_EQ(NativeShare::SaveToCameraRoll(file, "Quorvel_03052024140709.gif"),
            album / "Quorvel_03052024140709.gif");
  // The same name again gets "_2" before the extension. The two refused calls below leave nothing
  // behind, so the gallery ends with two files.
  EXPECT_EQ(NativeShare::SaveToCameraRoll(file, "Quorvel_03052024140709.gif"),
            album / "Quorvel_03052024140709_2.gif");
  EXPECT_EQ(NativeShare::SaveToCameraRoll(file, "../Quorvel.gif"), std::nullopt);
  EXPECT_EQ(NativeShare::SaveToCameraRoll(file.parent_path() / "missing.gif", "a.gif"),
            std::nullopt);
  EXPECT_EQ(GetFilePathListRecursive(profile.Root() / "gallery", "*.gif").size(), 2);
}

TEST_F(Sharing, OnlyTheLatestPermissionRequestIsAnsweredAndLater) {
  std::vector<std::string> granted;
  NativeShare::RequestCameraAuth([&](bool) { granted.push_back("camera"); });
  NativeShare::RequestMicAuth([&](bool yes) { granted.push_back(yes ? "mic" : "no mic"); });
  // Nothing may be answered inside the request itself. Two frames later only the microphone
  // callback runs, because the second request displaced the first.
  EXPECT_THAT(granted, IsEmpty());
  StepFrames(2);
  EXPECT_THAT(granted, ElementsAre("mic"));
}

}  // namespace
}  // namespace QV::Storage
