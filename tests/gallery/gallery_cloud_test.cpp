// The galleries against a real backend, when it fails them.
#include "cloud/social/server_lists.h"
#include "core/localizer.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/fixture/cloud_fixture.h"

namespace {

// Signs up Author and keeps the id, then signs up Reader after the switch to "second". The screens
// stay unset until OpenScreens, so that a test can first stop the server or put the gateway in
// between.
class GalleryCloud : public test::CloudFixture {
 protected:
  GalleryCloud() {
    author = SignUp("Author");
    StartOn("second");
    SignUp("Reader");
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
  }

  void OpenScreens() {
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    Settle();
  }

  std::string Message() const { return test::ShownMessage(*screens); }

  std::string author;
  engine::Ref<Script_InputManager> screens;
};

TEST_F(GalleryCloud, TheBarOfFeedsComesAlsoWhenTheFirstGalleryFails) {
  // No lists on the device, and none to be had.
  Aws().Facet<CloudServerLists>().ClearServerSceneListCache();
  // Stopped before the screens open, so that their very first load already fails.
  server.Stop();
  OpenScreens();
  EXPECT_EQ(Message(), Localizer::LocalizeString("couldnotconnect"));
  EXPECT_TRUE(screens->BottomBar().Owner().IsActiveSelf());
  EXPECT_EQ(screens->GetUIState(), UIStates::Home);
  EXPECT_TRUE(screens->IsGalleryInitialized());
}

TEST_F(GalleryCloud, AUserWhoseScenesCannotBeReadLeavesTheScreenUsableAndSaysSo) {
  UseGateway();
  ASSERT_EQ(LogIn(), LogInResults::Success);
  OpenScreens();
  // Refused only after the screens have opened and settled, so the home gallery has had its
  // answers and the failure falls on the author's scenes.
  gateway.Refuse({"UserId-ModTimeUTC-index"});
  screens->GoToUserGallery(author);
  Settle();
  EXPECT_EQ(Message(), Localizer::LocalizeString("couldnotconnect"));
  EXPECT_TRUE(screens->BottomBar().Owner().IsActiveSelf());
  // Fails only when both hold: timed out and still blocked.
  EXPECT_FALSE(screens->IsTimedOut() && screens->GetInputBlocker().IsActiveSelf());
  EXPECT_EQ(screens->GetUIState(), UIStates::Home);
}

}  // namespace
