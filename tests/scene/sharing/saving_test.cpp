/*
 * Runs saving, posting and publishing for a link from the main screen against a test cloud, and
 * checks both ends: the scene file on the device and the record in the cloud. The fixture signs up
 * a user and gives the screens a scene that has not been saved yet; a test then picks public or
 * private, confirms, lets the work finish with Settle and reads the messages and IsPublic.
 * Stopping the server or capping the size of files makes a step fail, after which the earlier
 * state must stand and the screen must take input again.
 */
#include <csignal>

#include <sys/resource.h>

#include "app/kit/widgets.h"
#include "cloud/mobile/services.h"
#include "cloud/session/session.h"
#include "cloud/social/scene_files.h"
#include "core/localizer.h"
#include "core/storage.h"
#include "platform/base/files.h"
#include "platform/host/preferences.h"
#include "scene/model/head_scene.h"
#include "scene/sharing/exporting.h"
#include "scene/sharing/saving_and_posting.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/fixture/cloud_fixture.h"

namespace {

// Adds the main screen and a scene made from a portrait to the cloud fixture, so that one test can
// follow a save from the dialog to the stored record.
class Saving : public test::CloudFixture {
 protected:
  // The user signs up before the screens are initialised with the cloud, and the head set is
  // registered before any character is made from a face. The scene is not saved here, so a test
  // that needs its file on disk calls Save first.
  Saving() {
    me = SignUp("Maker");
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    screens->ClearStartBlock();
    Settle();

    scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
    scene->CreateFromImageFile(test::Portraits()[0], true);
    scene->CreateCharactersFromAllFaces();
    screens->SetHeadSceneInstance(*scene);
    screens->Clock().InitializeForNewScene(*scene);
    screens->Playback().SetScene(*scene, true);
  }

  /// The scene as someone else's, which the user happens to have a file of the same id of.
  void OpenOthersScene() {
    // Only the owner differs: the record names another user but carries the id of the scene in
    // memory, so a save that went by the id alone would hit the user's own file.
    screens->SetCurrentScene(std::make_shared<QV::VelvaneScene>(
        QV::VelvaneScene{.UserId = "other-user", .SceneId = scene->GetGuid()}));
    screens->SelectUser(std::make_shared<QV::VelvaneUser>(QV::VelvaneUser{.Id = "other-user"}));
    screens->CacheSceneUser();
    // The user likes it, as its scene bar lets them.
    screens->SetUIState(UIStates::PresentHeads);
    Settle();
    screens->ToggleLike();
    // A failed assertion in a helper leaves only the helper, so the calling test would carry on
    // from here.
    ASSERT_TRUE(screens->IsCurrentSceneLiked());
    screens->GetCurrentScene()->cachedShareState = true;
    // The text is no scene at all but a marker: any save to this path would replace it.
    ReplaceFile(HeadScene::GetScenePath(scene->GetGuid()), AsBytes("mine"));
  }

  /// Releases the button of this name, hidden or not, or one that bears only the name.
  void Click(const std::string& name) {
    // Hidden buttons are searched too, so a test can press one whose dialog is closed. Only if no
    // button has the name is one made on the panels layer.
    const auto all = engine::FindAll<ButtonHandler>(engine::Among::All);
    const auto found = std::ranges::find(all, name, &ButtonHandler::Name);
    ButtonHandler& button = found != all.end() ? **found
                                               : kit::Dispatched(kit::Button(name, "Label"))
                                                     .In(screens->Layer(ScreenLayer::Panels))
                                                     .Find<ButtonHandler>();
    screens->ClickUp(button);
    Settle();
    // 45 frames of a thirtieth of a second make 1.5 seconds for dialogs to open or close.
    for (int frame = 0; frame < 45; ++frame) World().Step(1.0f / 30);
  }
  static bool Shown(std::string_view name) { return engine::Object::Find(name) != nullptr; }

  std::string Message() const {
    const auto& dialog = screens->GetSingleModalDialog();
    // An empty text means that no dialog is showing, so a test can also use it to check that
    // nothing was reported.
    return dialog.IsShowing() ? dialog.dialogText->text : "";
  }

  /// Whether the busy overlay still holds, once it has had time to fade.
  bool InputBlocked() {
    // Runs 60 frames, two seconds of the scene's time, before it looks, so a caller must expect
    // animations to have moved on.
    for (int frame = 0; frame < 60; ++frame) World().Step(1.0f / 30);
    return screens->IsTimedOut();
  }

  // The id of the signed-up user, which the owners of scene records are compared with.
  std::string me;
  engine::Ref<Script_InputManager> screens;
  engine::Ref<HeadScene> scene;
};

TEST_F(Saving, AnUnchangedSceneIsSavedAgainWithoutRenderingItsThumbnails) {
  screens->SavePrivate(true);
  const Path still = scene->GetSceneThumbPath(), animated = scene->GetSceneAnimThumbPath();
  ASSERT_TRUE(std::filesystem::exists(still));
  ASSERT_TRUE(std::filesystem::exists(animated));
  // With the files gone, a rendering would bring them back, so their absence after the next saves
  // shows that none took place.
  std::filesystem::remove(still);
  std::filesystem::remove(animated);
  screens->SavePrivate(true);
  screens->SetPrivate();
  Settle();
  EXPECT_FALSE(std::filesystem::exists(still));
  EXPECT_FALSE(std::filesystem::exists(animated));

  // An edit renders them again.
  scene->SetAnimationLoopLength(scene->GetAnimationLoopLength() + 1);
  scene->SetModified();
  screens->SavePrivate(true);
  EXPECT_TRUE(std::filesystem::exists(still));
  EXPECT_TRUE(std::filesystem::exists(animated));
}

TEST_F(Saving, AnotherUsersSceneIsRenderedOnceForAllItsShares) {
  std::string other = me;
  // Changes only the last character, so the id keeps its form but is sure to differ: one that ends
  // in "a" now ends in "b", and any other ends in "a".
  other.back() = other.back() == 'a' ? 'b' : 'a';
  screens->SetCurrentScene(std::make_shared<QV::VelvaneScene>(
      QV::VelvaneScene{.UserId = other, .SceneId = scene->GetGuid()}));
  // As the gallery downloaded it.
  scene->Save(screens->Cloud<CloudSceneFiles>().GetLocalScenePath(other, scene->GetGuid()));
  const auto rendered = [&] {
    const Path gif = Exporting::GifPath();
    const auto before = std::filesystem::exists(gif) ? std::filesystem::last_write_time(gif)
                                                     : std::filesystem::file_time_type{};
    screens->Share();
    screens->ExportAs(ExportMode::gif);
    // At most 3000 frames, 100 seconds of the scene's time, so that an export that hangs cannot
    // hold up the test.
    for (int frame = 0; frame < 3000 && screens->IsExporting(); ++frame) World().Step(1.0f / 30);
    Settle();
    if (screens->GetDualModalDialog().IsShowing()) screens->GetDualModalDialog().Decline();
    // The path is the same for each export, so only a new write time shows that the GIF was
    // rendered again.
    return std::filesystem::last_write_time(gif) != before;
  };
  EXPECT_TRUE(rendered());
  EXPECT_FALSE(rendered());
}

TEST_F(Saving, PostingAnotherUsersSceneMakesANewOneAndLeavesTheirsAndMyFileAlone) {
  OpenOthersScene();
  // Copied before the save, because posting gives the scene in memory a new id.
  const std::string theirs = scene->GetGuid();
  screens->OpenSaveDialog();
  screens->SetSavePublic();
  screens->ConfirmSave();
  Settle();

  EXPECT_NE(scene->GetGuid(), theirs);
  // The marker is still there, so the copy was written under its new id and not over this file.
  EXPECT_EQ(ReadFile(HeadScene::GetScenePath(theirs)), ToBytes("mine"));
  ASSERT_TRUE(screens->GetCurrentScene());
  EXPECT_EQ(screens->GetCurrentScene()->UserId, me);
  EXPECT_TRUE(screens->IsPublic());
  EXPECT_TRUE(Stored<QV::VelvaneScene>(me, scene->GetGuid()));
  EXPECT_FALSE(InputBlocked());
  // Its preview, also by way of editing, has the user as its creator.
  ASSERT_TRUE(screens->GetSelectedUser());
  EXPECT_EQ(screens->GetSelectedUser()->Id, me);
  // The like was given to the other user's scene and must not pass to the copy.
  EXPECT_FALSE(screens->IsCurrentSceneLiked());
  screens->BackToPreview();
  Settle();
  ASSERT_TRUE(screens->GetSelectedUser());
  EXPECT_EQ(screens->GetSelectedUser()->Id, me);
}

TEST_F(Saving, TheFirstPublicSaveShowsTheCommunityStandardsOnce) {
  Tuner::Data.ShowCommunityContentWarning = true;
  screens->OpenSaveDialog();
  screens->SetSavePublic();
  screens->ConfirmSave();
  EXPECT_EQ(Message(), Localizer::LocalizeString("communitystandards"));
  screens->GetSingleModalDialog().Confirm();
  Settle();
  // Confirming the message only closes it. Nothing is published until the user saves a second
  // time, which then goes through without the message.
  EXPECT_FALSE(screens->IsPublic());
  screens->SetSavePublic();
  screens->ConfirmSave();
  Settle();
  EXPECT_TRUE(screens->IsPublic());
  // The tunables are shared by the whole program, so they go back to their defaults for the tests
  // that follow.
  Tuner::Data = {};
}

TEST_F(Saving, TagsMoveUpAndAPrivateSaveOfACopyNeedsNoCloud) {
  OpenOthersScene();
  const std::string theirs = scene->GetGuid();
  screens->OpenSaveDialog();
  screens->SetSavePrivate();
  // Only the second field is filled; the save has to move its tag to the first place and leave the
  // second without a value.
  engine::Object::Find("ShareTag2")->Require<ui::InputField>().SetText("cats");
  screens->ConfirmSave();
  Settle();

  EXPECT_NE(scene->GetGuid(), theirs);
  EXPECT_EQ(scene->GetShareTag1(), "cats");
  EXPECT_EQ(scene->GetShareTag2(), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(scene->GetScenePath()));
  EXPECT_FALSE(screens->IsPublic());
  EXPECT_EQ(ReadFile(HeadScene::GetScenePath(theirs)), ToBytes("mine"));
}

TEST_F(Saving, WithTheBackendGoneAPostFailsAndTheSceneStaysPrivateAndSaved) {
  scene->Save();
  // The record is made while the server still runs, so that only the post itself meets the missing
  // backend.
  screens->SetCurrentScene(Aws().Facet<CloudPublishing>().CreatePlayerVXScene(*scene));
  server.Stop();
  screens->Post(false);
  Settle();
  EXPECT_EQ(Message(), Localizer::LocalizeString("CouldntUploadScene"));
  EXPECT_FALSE(screens->IsPublic());
  EXPECT_FALSE(InputBlocked());
  EXPECT_TRUE(std::filesystem::exists(scene->GetScenePath()));
}

TEST_F(Saving, ALinkThatWaitsForItsUploadPublishesTheSceneWithItsTags) {
  scene->SetShareTag1("cats");
  scene->SetShareTag2("hats");
  scene->Save();
  // The fields are empty while the scene has tags, so this publishing must take them from the
  // scene; reading the fields would wipe them.
  screens->EmptySaveTags();  // as the preview leaves them
  screens->SetExportMode(ExportMode::link);
  screens->Post(true);
  Settle();
  ASSERT_TRUE(screens->IsPublic());
  EXPECT_EQ(scene->GetShareTag1(), "cats");
  EXPECT_EQ(scene->GetShareTag2(), "hats");
}

TEST_F(Saving, WithTheBackendGoneALinkThatWaitsForItsUploadEndsWithIt) {
  server.Stop();
  screens->SetExportMode(ExportMode::link);
  screens->Post(true);
  Settle();
  EXPECT_EQ(Message(), Localizer::LocalizeString("CouldntUploadScene"));
  // The link was waiting for the upload, so it has to be dropped with it, or the screen would stay
  // in its export.
  EXPECT_FALSE(screens->IsExporting());
  EXPECT_FALSE(InputBlocked());
}

TEST_F(Saving, WithTheBackendGonePrivateSavesAndExportsStillWork) {
  server.Stop();
  screens->OpenSaveDialog();
  screens->SetSavePrivate();
  screens->ConfirmSave();
  Settle();
  EXPECT_TRUE(std::filesystem::exists(scene->GetScenePath()));
  // The export dialog that opens says so, where no passing message covers its buttons.
  ASSERT_TRUE(screens->GetExportPanel().IsActiveSelf());
  const engine::Object* status = screens->GetExportPanel().FindDescendant("SaveShareStatus");
  // The status is looked up by name and may exist while hidden, so both are asserted before its
  // text is read.
  ASSERT_TRUE(status && status->IsActiveInTree());
  EXPECT_EQ(status->Require<ui::Text>().text, Localizer::LocalizeString("Saved Locally"));
  EXPECT_FALSE(screens->GetQuickMessage().Owner().IsActiveSelf());

  screens->ExportAs(ExportMode::jpg);
  RunUntil([&] { return !screens->IsExporting(); });
  EXPECT_EQ(QV::Storage::GetFilePathListRecursive(host::CurrentFolders().gallery, "*.jpg").size(),
            1u);
  EXPECT_FALSE(InputBlocked());
}

TEST_F(Saving, WithADiskThatRefusesWritesASaveSaysSoAndKeepsTheEarlierOne) {
  scene->Save();
  const Bytes earlier = ReadFile(scene->GetScenePath()).value();
  // Makes the scene differ from its file, so a save that got through would show in the comparison
  // with the earlier bytes.
  scene->SetShareTag1("changed");
  // No file may grow past a few bytes, whoever the user is. The signal would end the test.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one stays unlimited, so the process may raise the
  // soft one again without special rights. With the signal ignored, a write beyond 64 bytes
  // returns an error.
  const rlimit small{.rlim_cur = 64, .rlim_max = RLIM_INFINITY};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  screens->OpenSaveDialog();
  screens->SetSavePrivate();
  screens->ConfirmSave();
  EXPECT_EQ(Message(), Localizer::LocalizeString("CouldntSaveScene"));
  screens->GetSingleModalDialog().Confirm();
  // The server is still running here, so the failure reported next comes from the disk: a scene
  // that cannot be written is not published either.
  screens->Post(false);
  Settle();
  EXPECT_EQ(Message(), Localizer::LocalizeString("CouldntUploadScene"));

  const rlimit unlimited{.rlim_cur = RLIM_INFINITY, .rlim_max = RLIM_INFINITY};
  // The limit holds for the whole process and has to be lifted before other tests write files.
  setrlimit(RLIMIT_FSIZE, &unlimited);
  EXPECT_EQ(ReadFile(scene->GetScenePath()), earlier);
  EXPECT_FALSE(screens->IsPublic());
  EXPECT_FALSE(InputBlocked());
}

TEST_F(Saving, ThePostDialogCancelsItsTagsAndPublishesWithThoseItKeeps) {
  scene->SetShareTag1("dogs");
  screens->OpenPost();
  // The reference is used across both openings, so the dialog has to keep this field and refill
  // it.
  auto& tag1 = engine::Object::Find("ShareTagShare1")->Require<ui::InputField>();
  EXPECT_EQ(tag1.GetText(), "dogs");
  tag1.SetText("cats");
  screens->CancelPost();
  EXPECT_EQ(scene->GetShareTag1(), "dogs");
  // Cancelling puts back the field as well as the scene, so the dropped tag cannot turn up at the
  // next opening.
  EXPECT_EQ(tag1.GetText(), "dogs");

  screens->OpenPost();
  tag1.SetText("cats");
  server.Stop();
  screens->CompletePublicPost();
  Settle();
  EXPECT_EQ(Message(), Localizer::LocalizeString("CouldntUploadScene"));
  EXPECT_FALSE(screens->IsPublic());
  // The tags are kept even though the upload failed, so the user need not type them again.
  EXPECT_EQ(scene->GetShareTag1(), "cats");
}

TEST_F(Saving, TheSaveAndPublishDialogsAnswerTheirButtons) {
  Click("SaveButton");
  ASSERT_TRUE(Shown("SaveCard"));
  // The choice that the dialog opens with is not assumed; pressing the switch twice has to lead
  // back to it.
  const bool wasPublic = screens->IsSavingPublic();
  Click("SaveDropDown");
  EXPECT_NE(screens->IsSavingPublic(), wasPublic);
  Click("SaveDropDown");
  EXPECT_EQ(screens->IsSavingPublic(), wasPublic);
  Click("SavePrivate");
  EXPECT_TRUE(std::filesystem::exists(HeadScene::GetScenePath(scene->GetGuid())));
  EXPECT_FALSE(screens->IsPublic());

  // Each of the two buttons has to close the dialog without publishing anything.
  for (const char* close : {"ClosePost", "CancelPost"}) {
    Click("Cloud");
    ASSERT_TRUE(Shown("PostCard")) << close;
    Click(close);
    EXPECT_FALSE(Shown("PostCard")) << close;
  }
  EXPECT_FALSE(screens->IsPublic());
  Click("Cloud");
  Click("Public");
  EXPECT_TRUE(screens->IsPublic());
}

TEST_F(Saving, ASceneIsSavedAgainWhereItIsWhateverTheLastSaveChoseAndEverySaveIsReported) {
  // Stands in for the analytics service and keeps the events it is given, so they can be counted
  // at the end.
  struct Mirror : mobile::Analytics {
    void LogEvent(const mobile::Event& event) override { events.push_back(event); }
    std::vector<mobile::Event> events;
  };
  const auto mirror = std::make_shared<Mirror>();
  mobile::Services::Current().analytics = mirror;
  mobile::Services::Current().initialized = true;
  // Saves without touching the choice between public and private, so the dialog's own preselection
  // decides.
  const auto save = [&] {
    screens->OpenSaveDialog();
    screens->ConfirmSave();
    Settle();
  };

  screens->OpenSaveDialog();
  screens->SetSavePublic();
  screens->ConfirmSave();
  Settle();
  ASSERT_TRUE(screens->IsPublic());
  // Another scene was saved on the device only since.
  host::Prefs().SetInt(SavingAndPosting::LastSavePublicKey, 0);
  save();
  EXPECT_TRUE(screens->IsPublic()) << "Saving a published scene keeps it in the gallery";

  screens->OpenSaveDialog();
  screens->SetSavePrivate();
  screens->ConfirmSave();
  Settle();
  EXPECT_FALSE(screens->IsPublic());
  EXPECT_FALSE(Stored<QV::VelvaneScene>(me, scene->GetGuid()));
  // The same the other way round: the last save is remembered as public while this scene is
  // private.
  host::Prefs().SetInt(SavingAndPosting::LastSavePublicKey, 1);
  save();
  EXPECT_FALSE(screens->IsPublic()) << "and a private one on the device";
  EXPECT_FALSE(Stored<QV::VelvaneScene>(me, scene->GetGuid()));

  const mobile::Event levelUp{"level_up", {{"level", "1"}}};
  // Four saves were confirmed: public, unchanged, private, unchanged. Each has to report one such
  // event with the same level.
  EXPECT_EQ(std::ranges::count(mirror->events, levelUp), 4);
}

TEST_F(Saving, AFailedRemovalFromTheGalleryLeavesTheScenePublic) {
  // Published while the server still runs, so that there is a record whose removal can fail.
  screens->Post(false);
  Settle();
  ASSERT_TRUE(screens->IsPublic());
  server.Stop();
  screens->SetPrivate();
  Settle();
  // The record could not be removed, so showing the scene as private would not match what is in
  // the gallery.
  EXPECT_TRUE(screens->IsPublic());
  EXPECT_FALSE(InputBlocked());
  EXPECT_EQ(screens->GetQuickMessage().dialogText->text,
            Localizer::LocalizeString("FailedToSetScenePrivate"));
}

}  // namespace
