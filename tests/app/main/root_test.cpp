/*
 * Runs the whole app from drive scripts and checks what outlives a start, a restart or a lost
 * focus. RunningApp starts the app on the first Drive and again on a Drive after Quit, while
 * preferences and files stay in place between the two. The tests prepare that state beforehand and
 * then look at files, log lines or live objects. Callbacks and log lines arrive only while the app
 * is driven, so waiting is done by driving it further. The Viewer tests start the app with a photo
 * setting and need no sign-up.
 */
#include <gmock/gmock.h>

#include "app/kit/widgets.h"
#include "app/main/input_manager.h"
#include "app/main/simple_main.h"
#include "app/main/velvane_main.h"
#include "backend/service.h"
#include "core/storage.h"
#include "platform/base/files.h"
#include "platform/media/picture_codec.h"
#include "scene/model/head_scene.h"
#include "tests/app/fixture/running_app.h"
#include "tests/backend/fixture/test_backend.h"
#include "tests/support/log_capture.h"
#include "tests/support/pictures.h"

namespace {

using namespace testing;
using host::Prefs;
using QV::Storage::Folder;

// The file name is fixed, so planting again in the same folder writes to the same path. The
// returned path shows later whether the app has deleted the file.
Path Plant(Folder folder) {
  Path file = QV::Storage::GetFilePath(folder, "planted");
  ReplaceFile(file, AsBytes("old"));
  return file;
}

// The first start wipes the login and thumbnail folders but keeps the scenes. The second start
// finds the branch unchanged and must leave the newly planted thumbnail alone, while the session
// count still goes from 1 to 2.
TEST(Root, ANewBranchWipesAllButTheUsersOwnWorkAndOnlyOnce) {
  test::RunningApp app;
  Prefs().SetString("Branch", "beta");
  Prefs().SetInt("OnboardVids", 1);
  const Path scene = Plant(Folder::Scenes), tunables = Plant(Folder::Login);
  const Path thumb = Plant(Folder::ThumbCache);

  app.Drive("until state Onboarding");
  EXPECT_TRUE(exists(scene));
  EXPECT_FALSE(exists(tunables));
  EXPECT_FALSE(exists(thumb));
  EXPECT_EQ(VelvaneMain::GetDeviceSessions(), 1);
  EXPECT_TRUE(VelvaneMain::IsDeviceFirstDate());

  app.Quit();
  Plant(Folder::ThumbCache);
  // An old date stands in for a first start on an earlier day, so the next start no longer counts
  // as the first date.
  Prefs().SetString("DeviceFirstDate", "01/02/2003");
  app.Drive("until state Onboarding");
  EXPECT_TRUE(exists(thumb));
  EXPECT_EQ(VelvaneMain::GetDeviceSessions(), 2);
  EXPECT_FALSE(VelvaneMain::IsDeviceFirstDate());
}

TEST(Root, TheFaceModelWaitsForItsFirstUse) {
  test::RunningApp app;
  app.SignUp();
  app.Drive("wait 3");
  EXPECT_EQ(VelvaneMain::GetVelvaneMain()->GetState(), VelvaneMain::State::Running);
  EXPECT_FALSE(QV::Facetrack::IsDlibDataLoaded());

  bool loaded = false;
  // The flag is read inside the callback, so it becomes true only if the callback ran and the data
  // was loaded by then.
  Main::GetMain()->DlibLoadAsync([&] { loaded = QV::Facetrack::IsDlibDataLoaded(); });
  app.Drive("wait 0.2");
  EXPECT_TRUE(loaded);
}

TEST(Root, ASecondOneGoesWithoutATrace) {
  test::RunningApp app;
  app.Drive("until state Onboarding");
  // Taken before the second root is built, to show afterwards that the survivor is the original
  // one and not its replacement.
  const Main* first = Main::GetMain();
  engine::BuildThenWake(VelvaneMain::Create);

  app.Drive("include steps/sign-up.drive");
  EXPECT_THAT(engine::FindAll<Main>(), ElementsAre(first));
  EXPECT_EQ(VelvaneMain::GetDeviceSessions(), 1);
}

TEST(Root, AClickedPushLeadsToItsSceneUnlessItsIdsAreMalformed) {
  const std::string scene(32, 'a');
  test::TestBackend server;
  test::RunningApp app(server.ClientAssignments());
  app.SignUp();
  // The pushes below need somewhere to arrive, so the test first waits until the user's record
  // lists an endpoint.
  const std::string me = app.Aws().GetUserId();
  while (app.Aws().GetVelvaneUser()->SnsEndpoints.empty()) app.Drive("wait 0.5");

  const auto opens = [&](const std::string& ids) {
    // A new capture for each push, so that a line logged for an earlier one cannot count for this
    // one.
    const test::LogCapture log;
    server.Service().GetPush().Send(me, {"Look", "", {{"PresentQuor", ids}}});
    app.Drive("wait 4\n notification");
    return Value(log.All(), Contains(StartsWith("Initiate load Deep Link")));
  };
  EXPECT_FALSE(opens(me + ",../../" + scene));
  EXPECT_FALSE(opens("../..," + scene));
  EXPECT_FALSE(opens("," + scene));
  // The well-formed pair comes last and shows that pushes do arrive, so the refusals above were
  // not mere silence. No such scene exists; only the start of loading is checked.
  EXPECT_TRUE(opens(me + "," + scene));
}

/// Drives the app until something has logged a line that starts with `text`.
void AwaitLog(test::RunningApp& app, const test::LogCapture& log, const std::string& text) {
  // Up to 60 rounds of one second each, with the log searched before each wait.
  for (int second = 0; second < 60; ++second) {
    if (Value(log.All(), Contains(StartsWith(text)))) return;
    app.Drive("wait 1");
  }
  // FAIL returns from this function only, so the calling test carries on after it.
  FAIL() << "Nothing logged " << text << ": " << testing::PrintToString(log.All());
}

TEST(Root, TheDevelopersMoveAllTheirScenesButNoneThatDoesNotLoad) {
  test::TestBackend server;
  test::RunningApp app(server.ClientAssignments());
  app.SignUp();
  auto& made = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  ASSERT_TRUE(made.CreateFromImageFile(test::Portraits()[0], true));
  made.Save();
  // Read before the object is destroyed; the saved file is what the upload works from.
  const std::string sceneId = made.GetGuid();
  made.Owner().Destroy();
  // Before the sound one, so that the chain has to pass it.
  ReplaceFile(QV::Storage::GetFilePath(Folder::Scenes, "0-damaged.wsc"), AsBytes("no scene"));

  const test::LogCapture log;
  VelvaneMain::GetVelvaneMain()->_uploadAllMyScenes = true;
  app.Drive("expect-error could not be loaded\n wait 0.1");
  // The damaged file is counted too, hence two, although only one scene reaches the backend.
  AwaitLog(app, log, "Uploaded scene 2 of 2");
  EXPECT_FALSE(app.Aws().ArePostNotificationsEnabled());

  std::optional<QV::SceneList> published;
  // The callback fills the optional from a later frame, so the loop keeps driving the app until it
  // has.
  app.Aws().QueryUserScenes(app.Aws().GetUserId(), 10, {},
                            [&](auto, QV::SceneList rows, const auto&) { published = rows; });
  while (!published) app.Drive("wait 0.1");
  ASSERT_THAT(*published, Pointee(SizeIs(1)));
  EXPECT_EQ(published->get()->front()->SceneId, sceneId);

  app.Quit();
  app.Drive("set debug.download_all_my_scenes true\n until state Home");
  AwaitLog(app, log, "Downloaded scene 0 of 1");
}

TEST(Root, InputComesBackWithTheAppEvenIfTheKeyboardCameUpMeanwhile) {
  test::RunningApp app;
  app.SignUp();
  // A reference, so each check below reads the current state.
  const ui::EventSystem& events = ui::EventSystem::Current();
  auto& field = kit::Field("Field", "Name")
                    .In(engine::FindFirst<ui::Canvas>()->Owner())
                    .Find<ui::InputField>();

  app.Drive("minimise");
  EXPECT_FALSE(events.enabled);
  field.BeginEditing();
  app.Drive("restore\n wait 0.1");
  EXPECT_TRUE(events.enabled);

  // Only the keyboard took the focus: the screens need not know.
  app.Drive("minimise");
  EXPECT_TRUE(events.enabled);
  // Ends the editing that was begun while the app was minimised.
  field.EndEditing();
}

TEST(Viewer, EveryFaceOfThePhotoPullsTheCapturedFaces) {
  test::RunningApp app({fmt::format("viewer.photo={}", test::Portraits()[0].string())});
  app.Drive("until state Viewer\nwait 1");
  const SimpleMain* viewer = engine::FindFirst<SimpleMain>();
  ASSERT_TRUE(viewer && viewer->GetScene());
  HeadScene& scene = *viewer->GetScene();
  ASSERT_EQ(scene.GetCharCount(), 1);
  const Picture before =
      scene.CreateSceneTexture(HeadScene::WholeScene, 96, 96, false, false)->Pixels();
  // The same view is rendered again one second later; a still face would give identical pixels.
  app.Drive("wait 1");
  const Picture after =
      scene.CreateSceneTexture(HeadScene::WholeScene, 96, 96, false, false)->Pixels();
  EXPECT_NE(before.pixels, after.pixels) << "The face moves";
}

TEST(Viewer, APhotoWithoutFacesShowsWithoutHeads) {
  // Declared before the app, so the folder is removed only after the app has gone.
  const test::TempFolder folder;
  const Path photo = folder / "wall.png";
  media::SavePng(Picture(320, 240, {90, 110, 130, 255}), photo);
  test::RunningApp app({fmt::format("viewer.photo={}", photo.string())});
  app.Drive("until state Viewer\nwait 0.5");
  const SimpleMain* viewer = engine::FindFirst<SimpleMain>();
  ASSERT_TRUE(viewer && viewer->GetScene());
  EXPECT_EQ(viewer->GetScene()->GetCharCount(), 0);
}

}  // namespace
