// The screens' buttons by name, as docs/buttons.md lists them: each one that is shown has a control
// and an action, and the ones that only a name reaches still do their work.
#include <algorithm>

#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "platform/host/scripted_desktop.h"
#include "tests/app/controller/screen_fixture.h"
#include "tuning/record/tunables.h"

namespace {

using namespace kit;
using testing::ElementsAre;
using testing::IsEmpty;

// clang-format off
/// A control of each of these is somewhere on the screens, shown when its screen wants it.
constexpr std::string_view WithControl[] = {
    "ApplyButton", "CancelButton", "BackButton", "SetLanguage", "CloseLocalize", "Watermark", "FAQ",
    "Legal", "ReportAbuse", "Play", "record", "Mirror", "Eye", "ResetPose", "OpenTimeField",
    "CloseTimeField", "AudioEffects", "LockPerformanceFrame", "SynchronizeNecks",
    "SynchronizeCounterNecks", "Performance", "EditImage", "EditImageMashup", "HeadMode", "Photo",
    "FlipCamera", "CameraRoll", "AddButton", "SwapImage", "CloseImport", "UndoButton", "RedoButton",
    "Pose", "RemoveFace", "CopyAnim", "PasteAnim", "CloseFaceTools", "CreateHead", "Registration",
    "Reset", "RegistrationMode", "TextMode", "CreateText", "DeleteTextButton", "OpenMashupBar",
    "Mashup", "CancelMashup", "ExportMP4", "ExportGIF", "ExportGIFLink", "ExportImage",
    "ExportAvatar", "ExportMessage", "StudioShare", "CloseExport", "SaveButton", "PublicDropDown",
    "PrivateDropDown", "CloseSave", "Post", "Public", "Private", "Cloud", "ClosePost", "CancelPost",
    "PlayRecordedMocap", "DeleteMocapSave", "AudioMute", "PerfShareFacebook", "PerfShareInstagram",
    "PerfShareMore", "PerfShareMessenger", "PerfShareClipboard", "PerfShareCameraRoll", "Featured",
    "Trending", "Following", "Leaderboard", "Quors", "GalleryBackButton", "LikeButton",
    "SceneLikesButton", "FollowButton", "CloseNameGallery", "DeleteButton", "CopyButton",
    "SceneSettings", "Wireframe", "CloseDocumentSettings", "BlockUser", "ReportScene",
    "ReportImage", "ReportTag",
    "ReportText", "ReportUsername", "CloseReportElement", "ReportOffensive", "ReportSpam",
    "ReportCopyright", "ReportOther", "CloseReportCategory", "English", "French", "German",
    "Spanish", "Russian", "Chinese", "Japanese", "SettingsButton", "CloseSettings", "AppleConnect",
    "FacebookConnect", "ClearCache", "FilteringMode", "Username", "AcceptUsername",
    "CloseChangeNameField", "ContactSupport", "UploadLogs", "FollowInstagram", "LikeFacebook",
    "FollowTwitter", "SubscribeYouTube", "VidHelp", "CloseVidDialog", "VideoButtonRegistration1",
    "VideoButtonNewFace1", "VideoButtonText1", "VideoButtonAnimate1", "ResetTutorials"};

/// These have no control of their own: other screens, tutorials and scripts reach them by name.
constexpr std::string_view ByNameOnly[] = {
    "Record", "CopyrightPolicy", "Select", "Crop", "Share", "FindHead", "ExportLink",
    "ExportInvite", "ExportTwitter", "ExportFacebook", "ExportInstagram", "ExportFBAvatar",
    "ExportSMS", "ExportEmail", "ExportClipboard", "ExportPhotoRoll", "ExportMore", "BackToShare",
    "CloseSharing", "CloseSaveAndShareDialog", "CloseAvatar", "OpenCameraRoll", "SaveDropDown",
    "SavePrivate", "HomeButton", "AvatarIcon"};
// clang-format on

class ButtonNames : public test::ScreenFixture {
 protected:
  // Runs after the body of each test here, so a failure logged along the way fails a test whose
  // own checks passed.
  ~ButtonNames() override { EXPECT_THAT(log.Failures(), IsEmpty()); }

  // Looks through the buttons for the first with exactly this name, and gives null if there is
  // none. Among::All matters: the names with a control must be found even while their screen is
  // not showing.
  static ButtonHandler* ControlNamed(std::string_view name) {
    const auto all = engine::FindAll<ButtonHandler>(engine::Among::All);
    const auto found = std::ranges::find(all, name, &ButtonHandler::Name);
    return found == all.end() ? nullptr : *found;
  }

  /// Releases the control of this name as a click, or a stand-in that bears only the name.
  void Click(std::string_view name) {
    ButtonHandler* button = ControlNamed(name);
    if (!button) {
      button = &Dispatched(Button(std::string(name), "Label"))
                    .In(screens.Layer(ScreenLayer::Panels))
                    .Find<ButtonHandler>();
    }
    // This goes straight to the release, with no press and no pointer, so a button that is covered
    // or off the screen still does its work.
    screens.ClickUp(*button);
    // Gives what the action started a second to finish before the test looks at the result.
    Wait(1);
  }

  // With a pretended display, addresses to open are written down in Launched, where the tests read
  // them.
  host::ScriptedDesktop desktop{host::ScriptedDesktop::Display::Pretended};
  // The bool exists to run the setting while the fixture is built; fields initialize in order, so
  // this comes after the desktop. The tests of pages and videos rely on this address.
  const bool _site = [] {
    host::CurrentSettings().Set("links.website", "https://quorvel.example/");
    return true;
  }();
};

TEST_F(ButtonNames, EachNameHasAnActionAndEachShownOneAControl) {
  for (const std::string_view name : WithControl) {
    EXPECT_TRUE(screens.Handles(name)) << name;
    EXPECT_NE(ControlNamed(name), nullptr) << name;
  }
  // The reverse check keeps the two lists true: a name that gains a control fails here until it is
  // moved to the other list.
  for (const std::string_view name : ByNameOnly) {
    EXPECT_TRUE(screens.Handles(name)) << name;
    EXPECT_EQ(ControlNamed(name), nullptr) << name << " has a control: list it with the others";
  }
  // The two answers of the dialog that asks to publish a scene before its link is shared.
  EXPECT_FALSE(screens.Handles("PostNeedsPost"));
  // These two also show that Handles can answer false, without which the loops above would prove
  // nothing.
  EXPECT_FALSE(screens.Handles("ClosePublishFirst"));
}

TEST_F(ButtonNames, ThePagesOpenOnTheSiteOfTheSettings) {
  // The site's address ends in a slash already, so the page name is added without another. The
  // other two names open the site itself.
  for (const char* name : {"FAQ", "ReportAbuse", "CopyrightPolicy"}) Click(name);
  EXPECT_THAT(desktop.Launched(),
              ElementsAre("https://quorvel.example/faq", "https://quorvel.example/",
                          "https://quorvel.example/"));
}

TEST_F(ButtonNames, EachPageOfTheProductOpensInTheBrowser) {
  // The first of each pair is the button, the second the last part of its key under "links.".
  const std::pair<const char*, const char*> pages[] = {{"FollowInstagram", "instagram"},
                                                       {"LikeFacebook", "facebook"},
                                                       {"FollowTwitter", "twitter"},
                                                       {"SubscribeYouTube", "video_channel"}};
  for (const auto& [name, page] : pages) {
    // Set just before the click, so the address has to be looked up when the button is used and
    // not when the screens are built.
    host::CurrentSettings().Set(std::string("links.") + page, std::string("https://") + page);
    Click(name);
    EXPECT_EQ(desktop.Launched().back(), std::string("https://") + page) << name;
  }
  // One launch for each click: checking just the last address would miss a button that opened its
  // page twice.
  EXPECT_THAT(desktop.Launched(), testing::SizeIs(4));
}

TEST_F(ButtonNames, AHelpVideoOpensItsAddressAndClosesThePanel) {
  // The panel is opened first, so that its closing at the end is a change that can be seen.
  Click("VidHelp");
  Click("VideoButtonNewFace1");
  // The expected address joins the site, here without its closing slash, to the tuned path, so the
  // slash between them has to come from that path.
  EXPECT_THAT(desktop.Launched(),
              ElementsAre("https://quorvel.example" + Tuner::Data.NewFaceTutorial));
  // The panel counts as closed once its button can no longer be found by name.
  EXPECT_EQ(engine::Object::Find("VideoButtonNewFace1"), nullptr);
}

TEST_F(ButtonNames, ThePanelsOfTheSettingsClose) {
  Click("SettingsButton");
  Click("SetLanguage");
  // Stops here if the panel never opened, since the check after CloseLocalize would then pass for
  // nothing.
  ASSERT_TRUE(screens.GetLanguagePanel().IsActiveSelf());
  Click("CloseLocalize");
  EXPECT_FALSE(screens.GetLanguagePanel().IsActiveSelf());
  EXPECT_NE(engine::Object::Find("CloseSettings"), nullptr) << "Only the language panel closed";

  // Still on the settings panel, which the check above found open; connecting closes it as well.
  Click("AppleConnect");
  EXPECT_EQ(engine::Object::Find("CloseSettings"), nullptr);
}

TEST_F(ButtonNames, TheStudioTitlesSayTheirTool) {
  for (const char* name : {"Crop", "Share"}) {
    Click(name);
    // Compared with the localized string and not with the English word, so the test holds in
    // whatever language is set.
    EXPECT_EQ(screens.GetStudioTitleText().text, Localizer::LocalizeString(name));
  }
}

TEST_F(ButtonNames, RecordFlipsOnlyItsOwnStateAndHomeComesBackToTheGalleries) {
  // Names are matched by exact case, so this "Record" is another button than the "record" of the
  // pose bar. It is built here, not by Click, because the test needs to read its state before and
  // after.
  ButtonHandler& record = Dispatched(Button("Record", "Label"))
                              .In(screens.Layer(ScreenLayer::Panels))
                              .Find<ButtonHandler>();
  const bool state = record.state;
  screens.ClickUp(record);
  EXPECT_NE(record.state, state);
  EXPECT_FALSE(screens.Clock().recording) << "Unlike the pose bar's record";

  // Leaves the galleries for the studio, where the bottom bar is hidden; otherwise its return
  // below would show nothing.
  screens.ShelvesOff();
  screens.SetUIState(UIStates::Studio);
  Wait(1);
  ASSERT_FALSE(screens.BottomBar().Owner().IsActiveInTree());
  Click("HomeButton");
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_TRUE(screens.BottomBar().Owner().IsActiveInTree());
}

}  // namespace
