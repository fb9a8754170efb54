#include "platform/base/files.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/pictures.h"

namespace {

using testing::IsEmpty;

class WebImage : public test::ScreenFixture {
 protected:
  /// Until the scene shows or the user is told.
  void WaitForAnswer() {
    for (int frame = 0; frame < 1200; ++frame) {
      if (screens.UIState == UIStates::PresentHeads || screens.singleModalDialog->IsShowing()) {
        break;
      }
      StepFrames();
    }
    Wait(0.5f);
    EXPECT_FALSE(screens.timeoutTimerNew->IsUp()) << "Input is free again";
  }
};

TEST_F(WebImage, AFoundPictureBecomesAScene) {
  const Bytes photo = ReadFile(test::Portraits()[0]).value();
  test::LoopbackServer server({test::Reply::Ok(
      std::string_view(reinterpret_cast<const char*>(photo.data()), photo.size()))});
  screens.CreateNewScene(server.Url("/found.jpg"));
  WaitForAnswer();
  ASSERT_EQ(screens.UIState, UIStates::PresentHeads);
  EXPECT_EQ(screens._headSceneInstance->GetCharCount(), 1);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(WebImage, OnlyAWebAddressIsFetchedAndAFailureIsTold) {
  const std::string bytesOfText = "no picture";
  test::LoopbackServer server({test::Reply::Ok(bytesOfText)});
  for (const std::string& address :
       {std::string("file:///etc/hostname"), std::string("/etc/hostname"), server.Url("/x.jpg")}) {
    SCOPED_TRACE(address);
    screens.CreateNewScene(address);
    WaitForAnswer();
    ASSERT_TRUE(screens.singleModalDialog->IsShowing());
    EXPECT_FALSE(screens._headSceneInstance);
    Tap("Accept");
    Wait(0.5f);
    EXPECT_EQ(screens.UIState, UIStates::Home);
  }
  for (const test::Received& request : server.Requests()) {
    EXPECT_EQ(request.target, "/x.jpg") << "Only the web address was asked for";
  }
  EXPECT_FALSE(server.Requests().empty());
}

}  // namespace
