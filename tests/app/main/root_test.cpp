#include <gmock/gmock.h>

#include "app/main/velvane_main.h"
#include "backend/service.h"
#include "core/storage.h"
#include "platform/base/files.h"
#include "tests/app/fixture/running_app.h"
#include "tests/backend/fixture/test_backend.h"
#include "tests/support/log_capture.h"

namespace {

using namespace testing;
using host::Prefs;
using QV::Storage::Folder;

Path Plant(Folder folder) {
  const Path file = QV::Storage::GetFilePath(folder, "planted");
  ReplaceFile(file, AsBytes("old"));
  return file;
}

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
  Main::GetMain()->DlibLoadAsync([&] { loaded = QV::Facetrack::IsDlibDataLoaded(); });
  app.Drive("wait 0.2");
  EXPECT_TRUE(loaded);
}

TEST(Root, ASecondOneGoesWithoutATrace) {
  test::RunningApp app;
  app.Drive("until state Onboarding");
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
  const std::string me = app.Aws().GetUserId();
  while (app.Aws().GetVelvaneUser()->SnsEndpoints.empty()) app.Drive("wait 0.5");

  const auto opens = [&](const std::string& ids) {
    const test::LogCapture log;
    server.Service().GetPush().Send(me, {"Look", "", {{"PresentQuor", ids}}});
    app.Drive("wait 4\n notification");
    return Value(log.All(), Contains(StartsWith("Initiate load Deep Link")));
  };
  EXPECT_FALSE(opens(me + ",../../" + scene));
  EXPECT_FALSE(opens("../..," + scene));
  EXPECT_FALSE(opens("," + scene));
  EXPECT_TRUE(opens(me + "," + scene));
}

}  // namespace
