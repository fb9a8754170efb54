// The settings against a real backend: the user name, and the caches.
#include <filesystem>

#include "core/localizer.h"
#include "core/storage.h"
#include "platform/base/files.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/social/social_fixture.h"

namespace {

using QV::ZemblorUser;
using Folder = QV::Storage::Folder;

class Settings : public test::SocialFixture {
 protected:
  void OpenScreens() {
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    Settle();
    screens->OpenSettingsDialog();
    screens->Username();
  }

  void Submit(const std::string& name) {
    screens->nameChangeField->SetText(name);
    screens->EnterUsername();
    Settle();
  }

  std::string Message() const { return test::ShownMessage(*screens); }
  bool NameDialogOpen() const { return screens->usernameChangeDialog->IsActiveSelf(); }

  engine::Ref<Script_InputManager> screens;
};

TEST_F(Settings, ATakenNameOffersAFreeOneAndTheSameNameClosesQuietly) {
  const std::string bob = Join("Bob");
  OpenScreens();
  Submit("Ann");
  EXPECT_EQ(Message(), Localizer::LocalizeString("DialogNameTaken"));
  EXPECT_TRUE(NameDialogOpen());
  const std::string offered = screens->nameChangeField->GetText();
  EXPECT_THAT(offered, testing::StartsWith("Ann"));
  EXPECT_NE(offered, "Ann");
  screens->singleModalDialog->Confirm();

  Submit("Bob");
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(NameDialogOpen());

  screens->Username();
  Submit("Bobby Tables");
  EXPECT_EQ(Message(), Localizer::LocalizeString("DialogUserNameChanged"));
  screens->singleModalDialog->Confirm();
  EXPECT_FALSE(NameDialogOpen());
  EXPECT_EQ(Stored<ZemblorUser>(bob)->Name, "Bobby Tables");
  EXPECT_EQ(screens->mastheadName->text, "Bobby Tables");
}

TEST_F(Settings, ClearingTheCacheKeepsSavedScenesAndTheirPhotos) {
  OpenScreens();
  HeadScene& scene = NewPlainScene();
  scene.Save();
  const Path saved = scene.GetScenePath();
  const std::vector<Path> images =
      QV::Storage::GetFilePathListRecursive(QV::Storage::GetFolderPath(Folder::Images));
  ASSERT_FALSE(images.empty());
  const Path cached = QV::Storage::GetFilePath(Folder::ThumbCache, "someone-else.jpg");
  ReplaceFile(cached, Bytes{1, 2, 3});

  screens->ClearCache();
  EXPECT_FALSE(std::filesystem::exists(cached));
  EXPECT_TRUE(std::filesystem::exists(saved));
  for (const Path& image : images) EXPECT_TRUE(std::filesystem::exists(image)) << image;
  EXPECT_EQ(screens->quickMessage->dialogText->text, Localizer::LocalizeString("cacheCleared"));
}

}  // namespace
