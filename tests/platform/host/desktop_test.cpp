/*
 * Checks what the app may hand to the desktop and how answers come back. ScriptedDesktop records
 * launches in a list, and the tests play the user through Pick and ClickNotification. Callbacks
 * wait until Pump runs them. The last test takes the native desktop without a display, where
 * requests fail but a file chooser still has to answer.
 */
#include "platform/host/desktop.h"

#include <gmock/gmock.h>

#include "platform/base/files.h"
#include "platform/host/native/native_desktop.h"
#include "tests/support/temp_profile.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class PretendedDesktop : public testing::Test {
 protected:
  test::TempProfile profile;
  ScriptedDesktop desktop{ScriptedDesktop::Display::Pretended};
};

TEST_F(PretendedDesktop, OpensOnlyWebAndMailLinks) {
  // Refused are a local file, a bare path, another scheme, a word that a launcher could read as an
  // option, and a mail link with a line break.
  for (const char* link : {"file:///bin/sh", "/bin/sh", "ssh://host", "--help", "mailto:a\nb"}) {
    EXPECT_FALSE(desktop.OpenLink(link)) << link;
  }
  EXPECT_TRUE(desktop.OpenLink("https://example.org/?a=1"));
  EXPECT_TRUE(desktop.OpenLink("mailto:?subject=Hi"));
  EXPECT_THAT(desktop.Launched(), ElementsAre("https://example.org/?a=1", "mailto:?subject=Hi"));
}

TEST_F(PretendedDesktop, SharesOnlyTheAppsOwnFiles) {
  const Path cache = CurrentFolders().cache;
  // This folder lies beside the cache and its name begins alike, so comparing paths as plain text
  // would take it for the app's own.
  const Path secret = profile.Root() / "cache-not/secret";
  ReplaceFile(secret, {});
  fs::create_symlink(secret, cache / "link.gif");
  for (const Path& file :
       {secret, cache / "link.gif", cache / "../cache-not/secret", cache / "missing", cache}) {
    EXPECT_FALSE(desktop.OpenFile(file) || desktop.ShowFile(file) || desktop.CopyFile(file))
        << file;
  }

  const Path own = CurrentFolders().gallery / "a #1.gif";
  ReplaceFile(own, {});
  EXPECT_TRUE(desktop.ShowFile(own) && desktop.CopyFile(own));
  // The space and the # are percent-encoded; a bare # would start a fragment and cut the name
  // short.
  EXPECT_THAT(desktop.Launched(), ElementsAre(testing::EndsWith("/gallery/a%20%231.gif")));
  EXPECT_EQ(desktop.ClipboardText(), desktop.Launched().at(0));

  // A folder is shown only by name of a folder, and only when it is the app's own.
  EXPECT_FALSE(desktop.ShowFolder(own) || desktop.ShowFolder(secret.parent_path()));
  EXPECT_TRUE(desktop.ShowFolder(CurrentFolders().gallery));
  EXPECT_THAT(desktop.Launched(), testing::SizeIs(2));
}

TEST_F(PretendedDesktop, AnswersOnceAndOnlyWhenPumped) {
  std::vector<std::string> calls;
  desktop.afterNotificationClick = [&] { calls.push_back("raise"); };
  desktop.ChooseFile({}, [&](std::optional<Path> file) { calls.push_back(file.value_or("none")); });
  desktop.Notify({.title = "Liked", .onClick = [&] { calls.push_back("click"); }});
  desktop.Pump();
  desktop.Pick("photo.jpg");
  EXPECT_TRUE(desktop.ClickNotification());
  EXPECT_FALSE(desktop.ClickNotification());
  // The pick and the click have been made, but no callback runs before the next Pump.
  EXPECT_THAT(calls, ElementsAre());

  desktop.Pump();
  desktop.Pump();
  // The second Pump adds nothing. The notification's own callback comes before the general one.
  EXPECT_THAT(calls, ElementsAre("photo.jpg", "click", "raise"));
}

TEST(NativeDesktop, WithNoDisplayNothingIsDoneAndTheChooserStillAnswers) {
  unsetenv("DISPLAY");
  // Holding GDK to x11 keeps it from finding a Wayland display instead. Both variables have to be
  // set before the desktop is made.
  setenv("GDK_BACKEND", "x11", 1);
  const auto desktop = MakeNativeDesktop();
  EXPECT_FALSE(desktop->CopyText("text"));
  EXPECT_FALSE(desktop->ClipboardText());
  EXPECT_FALSE(desktop->OpenLink("https://example.org"));
  EXPECT_FALSE(desktop->Notify({.title = "Liked"}));

  testing::MockFunction<void(std::optional<Path>)> answer;
  desktop->ChooseFile({}, answer.AsStdFunction());
  // Set only after ChooseFile has returned, so it counts an answer that comes with Pump.
  EXPECT_CALL(answer, Call(testing::Eq(std::nullopt)));
  desktop->Pump();
}

}  // namespace
}  // namespace host
