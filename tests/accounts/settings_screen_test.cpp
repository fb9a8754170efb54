// The settings against a real backend: the user name, and the caches.
#include <filesystem>

#include "app/kit/widgets.h"
#include "cloud/session/consent.h"
#include "core/localizer.h"
#include "core/storage.h"
#include "platform/base/files.h"
#include "platform/host/preferences.h"
#include "platform/host/scripted_desktop.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/social/social_fixture.h"

namespace {

using QV::ZemblorUser;
using Folder = QV::Storage::Folder;

class Settings : public test::SocialFixture {
 protected:
  // The privacy question is left unanswered here. One of the tests depends on finding it open.
  void StartScreens() {
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    Settle();
  }

  // Opens the name field as well, so a test that is about another part of the settings closes it
  // first.
  void OpenScreens() {
    StartScreens();
    screens->OpenSettingsDialog();
    screens->Username();
  }

  // Settling lets the backend's answer arrive, so the message and the dialog can be checked right
  // after this returns.
  void Submit(const std::string& name) {
    screens->GetNameChangeField().SetText(name);
    screens->EnterUsername();
    Settle();
  }

  std::string Message() const { return test::ShownMessage(*screens); }
  bool NameDialogOpen() const { return screens->GetNameChangeDialog().IsActiveSelf(); }

  engine::Ref<Script_InputManager> screens;
};

TEST_F(Settings, ATakenNameOffersAFreeOneAndTheSameNameClosesQuietly) {
  // From here on Bob is the signed-in user, and Ann is somebody else who holds her name.
  const std::string bob = Join("Bob");
  OpenScreens();
  Submit("Ann");
  EXPECT_EQ(Message(), Localizer::LocalizeString("DialogNameTaken"));
  EXPECT_TRUE(NameDialogOpen());
  // The refused name has been replaced in the field by a free one, which needs only to begin with
  // the name that was typed.
  const std::string offered = screens->GetNameChangeField().GetText();
  EXPECT_THAT(offered, testing::StartsWith("Ann"));
  EXPECT_NE(offered, "Ann");
  // The message is closed so that the next check of Message() does not read the old one.
  screens->GetSingleModalDialog().Confirm();

  // Bob's own name is not reported as taken, although a user of that name exists: the dialog
  // closes without a word.
  Submit("Bob");
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(NameDialogOpen());

  screens->Username();
  Submit("Bobby Tables");
  EXPECT_EQ(Message(), Localizer::LocalizeString("DialogUserNameChanged"));
  screens->GetSingleModalDialog().Confirm();
  EXPECT_FALSE(NameDialogOpen());
  // The new name has to arrive in two places, the backend's record and the masthead on the screen.
  EXPECT_EQ(Stored<ZemblorUser>(bob)->Name, "Bobby Tables");
  EXPECT_EQ(screens->MastheadName().text, "Bobby Tables");
}

TEST_F(Settings, ClearingTheCacheKeepsSavedScenesAndTheirPhotos) {
  OpenScreens();
  HeadScene& scene = NewPlainScene();
  scene.Save();
  const Path saved = scene.GetScenePath();
  // Listed after the save, so that the scene's images are among them. The assertion below keeps
  // the later loop from passing over an empty list.
  const std::vector<Path> images =
      QV::Storage::GetFilePathListRecursive(QV::Storage::GetFolderPath(Folder::Images));
  ASSERT_FALSE(images.empty());
  const Path cached = QV::Storage::GetFilePath(Folder::ThumbCache, "someone-else.jpg");
  // Only the file's presence matters, so three arbitrary bytes will do for a picture.
  ReplaceFile(cached, Bytes{1, 2, 3});

  screens->ClearCache();
  EXPECT_FALSE(std::filesystem::exists(cached));
  EXPECT_TRUE(std::filesystem::exists(saved));
  for (const Path& image : images) EXPECT_TRUE(std::filesystem::exists(image)) << image;
  EXPECT_EQ(screens->GetQuickMessage().dialogText->text, Localizer::LocalizeString("cacheCleared"));
}

TEST_F(Settings, ThePrivacyPolicyIsAskedAtTheStartUntilItIsAccepted) {
  OpenScreens();
  const auto& dialog = screens->GetDualModalDialog();
  ASSERT_TRUE(dialog.IsShowing());
  EXPECT_EQ(dialog.dialogText->text, Localizer::LocalizeString("PrivacyPrompt"));
  // Declining is not a refusal of the policy: the question comes back, and only Confirm ends it.
  screens->GetDualModalDialog().Decline();
  EXPECT_TRUE(dialog.IsShowing()) << "A look at the policy asks again";
  screens->GetDualModalDialog().Confirm();
  // The consent has to reach the backend before it is asked for below.
  Settle();
  EXPECT_FALSE(dialog.IsShowing());

  using Results = CloudConsent::ConsentResults;
  // Asks the backend itself, since a closed dialog alone would not show that the consent was
  // recorded.
  const auto [result, decision] = Ask<Results, std::optional<QV::ConsentEvent>>(
      [&](auto done) { Aws().CheckConsent("TermsAndPP", done); });
  EXPECT_EQ(result, Results::Granted);
}

TEST_F(Settings, TheEmptyGallerysHintNeverLiesOverThePanel) {
  // The settings stay closed at first, because the hint has to be seen before it can give way.
  StartScreens();
  // The same toast also carries other messages, such as the one for the cleared cache, so both its
  // visibility and its text count.
  const auto hinted = [&] {
    const Script_QuickMessage& toast = screens->GetQuickMessage();
    return toast.Owner().IsActiveSelf() &&
           toast.dialogText->text == Localizer::LocalizeString("tutorialaddimages");
  };
  screens->SetCurrentGalleryState(GalleryStates::myquors);
  // A query without rows makes the gallery an empty one.
  screens->SetCurrentSceneQuery(std::make_shared<QV::SceneRows>());
  screens->SetUpGallery();
  ASSERT_TRUE(hinted());
  screens->OpenSettingsDialog();
  EXPECT_FALSE(hinted()) << "the hint gives way to the panel";
  // The gallery set up again underneath, as a list that comes in late is.
  screens->SetUpGallery();
  Settle();
  EXPECT_FALSE(hinted());
  // IsActiveSelf reads the message's own flag, whatever its parents do.
  EXPECT_TRUE(screens->Grid().noResultsMessage->Owner().IsActiveSelf())
      << "the gallery says that it is empty once the panel has gone";
}

TEST_F(Settings, TheWatermarkButtonTurnsTheWatermarkOffAndOn) {
  OpenScreens();
  const auto label = [&] { return screens->GetWatermarkButton().associatedText->text; };
  EXPECT_EQ(label(), Localizer::LocalizeString("showWatermark"));
  screens->ToggleWatermark();
  // The preference holds the opposite of what CheckUseWatermark answers: 1 means that no watermark
  // is used.
  EXPECT_EQ(host::Prefs().GetInt("RemoveWatermark"), 1);
  EXPECT_EQ(label(), Localizer::LocalizeString("hideWatermark"));
  EXPECT_FALSE(screens->CheckUseWatermark());
  screens->ToggleWatermark();
  EXPECT_TRUE(screens->CheckUseWatermark());
}

TEST_F(Settings, TheLanguageListMarksTheLanguageInUse) {
  OpenScreens();
  // Looks up the colour behind a language's entry, which is found by the language's name.
  const auto ground = [&](std::string_view language) {
    return screens->GetLanguagePanel().FindDescendant(language)->Require<ui::Image>().color;
  };
  screens->SetLocalize(SystemLanguage::English);
  screens->ShowLanguagePanel();
  // The marked colour is taken from the panel itself, so the test does not depend on which colour
  // the theme uses.
  const Color marked = ground("English");
  EXPECT_NE(ground("German"), marked);
  EXPECT_EQ(ground("German"), ground("French"));

  screens->SetLocalize(SystemLanguage::German);
  // The panel is shown again after the change, and the mark is read only then. It must have moved,
  // not been added: English loses the colour that German gains.
  screens->ShowLanguagePanel();
  EXPECT_EQ(ground("German"), marked);
  EXPECT_NE(ground("English"), marked);
}

TEST_F(Settings, TheAvatarExplainsItselfOnlyOnTheUsersOwnPage) {
  OpenScreens();
  screens->CloseChangeNameField();
  ButtonHandler& avatar = kit::Dispatched(kit::Button("AvatarIcon", "Label"))
                              .In(screens->Layer(ScreenLayer::Panels))
                              .Find<ButtonHandler>();
  // A copy, so that the signed-in user's record stays untouched. Only the Id differs, which shows
  // that the Id decides whose page it is.
  auto somebodyElse = std::make_shared<QV::VelvaneUser>(*screens->GetUser());
  somebodyElse->Id = "somebody-else";
  screens->SelectUser(somebodyElse);
  screens->ClickUp(avatar);
  Settle();
  EXPECT_EQ(Message(), "");

  screens->SelectSignedInUser();
  screens->ClickUp(avatar);
  Settle();
  EXPECT_EQ(Message(), Localizer::LocalizeString("ConnectFacebookForAvatar"));
}

TEST_F(Settings, OnlyThePagesAndTheMailboxThatTheSettingsNameAreOfferedAndEachIsToldWhenUnopened) {
  host::ScriptedDesktop desktop;  // With no display, no program opens anything.
  host::Settings& settings = host::CurrentSettings();
  // Set before the screens open. The end of the test shows that a later change is seen once the
  // settings are opened again.
  settings.Set("links.video_channel", "https://videos.example/quorvel");
  settings.Set("mail.support", "help@quorvel.example");
  OpenScreens();
  screens->CloseChangeNameField();
  // Asks for the whole tree, so an entry under a hidden parent counts as not shown.
  const auto shown = [&](const char* name) {
    return screens->GetSettingsPanel().FindDescendant(name)->IsActiveInTree();
  };
  const auto click = [&](const char* name) {
    screens->ClickUp(screens->GetSettingsPanel().FindDescendant(name)->Require<ButtonHandler>());
    Settle();
  };
  EXPECT_TRUE(shown("SubscribeYouTube"));
  for (const char* unnamed : {"LikeFacebook", "FollowInstagram", "FollowTwitter"}) {
    EXPECT_FALSE(shown(unnamed)) << unnamed;
  }
  EXPECT_TRUE(shown("ContactSupport"));

  click("SubscribeYouTube");
  // The address stands on a line of its own at the end, where the user can read it when no program
  // opens it.
  EXPECT_THAT(Message(), testing::EndsWith("\nhttps://videos.example/quorvel"));
  screens->GetSingleModalDialog().Confirm();

  click("ContactSupport");
  // Writing to the support is confirmed first. Only then is the mail program tried, and its
  // failure told.
  screens->GetDualModalDialog().Confirm();
  Settle();
  EXPECT_THAT(Message(), testing::StartsWith(Localizer::LocalizeString("mailNotOpened")));
  EXPECT_THAT(Message(), testing::EndsWith("\nhelp@quorvel.example"));
  screens->GetSingleModalDialog().Confirm();

  // An empty value counts like a missing one. The video channel was the only page named here, so
  // without it the whole group FollowUs goes.
  settings.Set("links.video_channel", "");
  settings.Set("mail.support", "");
  screens->CloseSettingsDialog(false);
  Settle();
  screens->OpenSettingsDialog();
  EXPECT_FALSE(shown("FollowUs"));
  EXPECT_FALSE(shown("ContactSupport"));
}

}  // namespace
