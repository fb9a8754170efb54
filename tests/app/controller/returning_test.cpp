// The user comes back to the app, by themselves or through a notification.
#include "core/localizer.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/fixture/cloud_fixture.h"

namespace {

const std::string SceneId(32, 'a');

class Returning : public test::CloudFixture {
 protected:
  Returning() {
    author = SignUp("Author");
    StartOn("second");
    SignUp("Reader");

    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    screens->_galleryInitialized = true;
    Settle();
  }

  std::string Message() const { return test::ShownMessage(*screens); }

  std::string author;
  engine::Ref<Script_InputManager> screens;
};

TEST_F(Returning, ALinkFollowsItsAuthorButOpensOnlyFromTheHomeScreen) {
  screens->UIState = UIStates::Pose;
  screens->InitiateDeepLinkLoad(SceneId, author);
  Settle();
  EXPECT_FALSE(screens->HasPendingDeepLink());
  EXPECT_EQ(Message(), Localizer::LocalizeString("CantLoadDeepLinkNow"));
  EXPECT_EQ(Stored<QV::VelvaneUser>(Aws().GetUserId())->Following, 1);
}

TEST_F(Returning, ALinkWithAMalformedIdIsDropped) {
  for (const auto& [scene, user] :
       {std::pair<std::string, std::string>{"../../preferences", author},
        {SceneId, "../" + author},
        {SceneId + ",x", author}}) {
    screens->InitiateDeepLinkLoad(scene, user);
    EXPECT_FALSE(screens->HasPendingDeepLink()) << user << "," << scene;
  }
}

TEST_F(Returning, StaleCredentialsAreRefreshedUntilItWorksAndALinkWaitsForThat) {
  Aws().ForceRefreshCredentials();
  screens->galleryState = GalleryStates::search;
  screens->DoApplicationFocus(true);
  EXPECT_TRUE(screens->_applicationFocusWorkComplete) << "Search results are left alone";

  server.Stop();
  screens->galleryState = GalleryStates::trending;
  screens->DoApplicationFocus(true);
  screens->InitiateDeepLinkLoad(SceneId, author);
  RunUntil([&] { return !Message().empty(); });
  EXPECT_EQ(Message(), Localizer::LocalizeString("couldnotconnect"));
  EXPECT_TRUE(screens->HasPendingDeepLink());

  server.Start();
  screens->singleModalDialog->Confirm();
  RunUntil([&] { return !screens->HasPendingDeepLink(); });
  EXPECT_TRUE(Aws().IsLoggedIn());
  EXPECT_EQ(Message(), "");
}

}  // namespace
