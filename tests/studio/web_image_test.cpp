/*
 * Creates scenes from web addresses against local servers, with the backend's storage setting
 * pointed at one of them. Each case starts a download, waits for either a scene or a dialog, and
 * then checks the screen and what the servers were asked. The setting must be in place before the
 * scene is requested, because it decides which addresses are fetched.
 */
#include <chrono>
#include <thread>

#include "platform/base/files.h"
#include "platform/host/profile.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/pictures.h"

namespace {

using testing::IsEmpty;

class WebImage : public test::ScreenFixture {
 protected:
  /// Until the scene shows or the user is told. The download's timeouts run on the app's clock, so
  /// the frames keep pace with real time while it is in flight.
  void WaitForAnswer() {
    // Running out of time is not reported here. The callers assert the scene or the dialog right
    // after, and that is where a missing answer fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (screens.GetUIState() != UIStates::PresentHeads &&
           !screens.GetSingleModalDialog().IsShowing() &&
           std::chrono::steady_clock::now() < deadline) {
      StepFrames();
      std::this_thread::sleep_for(std::chrono::duration<float>(FrameSeconds));
    }
    Wait(0.5f);
    EXPECT_FALSE(screens.IsTimedOut()) << "Input is free again";
  }
};

TEST_F(WebImage, AFoundPictureBecomesAScene) {
  const Bytes photo = ReadFile(test::Portraits()[0]).value();
  test::LoopbackServer server({test::Reply::Ok(
      std::string_view(reinterpret_cast<const char*>(photo.data()), photo.size()))});
  // The server picks its port when it is built, so the setting can only be made afterwards.
  host::CurrentSettings().Set("backend.objects_url", server.Url(""));
  screens.CreateNewScene(server.Url("/zemblor-userimages/found.jpg"));
  WaitForAnswer();
  ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(screens.GetCurrentHeadScene()->GetCharCount(), 1);
  EXPECT_FALSE(screens.IsImageEditMode()) << "It shows in the preview";
  EXPECT_TRUE(screens.Clock().previewing) << "and plays";
  EXPECT_TRUE(screens.IsNewScene()) << "as a scene with no counts yet";
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(WebImage, OnlyAnAddressInTheBackendsStorageIsFetchedAndAFailureIsTold) {
  const std::string bytesOfText = "no picture";
  test::LoopbackServer server({test::Reply::Ok(bytesOfText)}), elsewhere({test::Reply::Ok("")});
  host::CurrentSettings().Set("backend.objects_url", server.Url(""));
  // The first three addresses must be refused without a request. The last is fetched, but its body
  // is text and no picture, so it ends in the same dialog by another way.
  for (const std::string& address :
       {std::string("file:///etc/hostname"), std::string("/etc/hostname"),
        elsewhere.Url("/zemblor-userimages/x.jpg"), server.Url("/zemblor-userimages/x.jpg")}) {
    SCOPED_TRACE(address);
    screens.CreateNewScene(address);
    WaitForAnswer();
    ASSERT_TRUE(screens.GetSingleModalDialog().IsShowing());
    EXPECT_FALSE(screens.GetCurrentHeadScene());
    // The dialog has to go before the next round, or WaitForAnswer would return at once on the old
    // one.
    Tap("Accept");
    Wait(0.5f);
    EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  }
  EXPECT_EQ(server.Requests().size(), 1u) << "Only the address in the storage was asked for";
  EXPECT_THAT(elsewhere.Requests(), IsEmpty()) << "An address elsewhere learns of no viewer";
}

}  // namespace
