// The user comes back to the app, by themselves or through a notification.
#include "app/main/push_inbox.h"
#include "core/localizer.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// An id of a form that the link check accepts. The malformed ids further down are made by spoiling
// this form or the author's id.
const std::string SceneId(32, 'a');

class Returning : public test::CloudFixture {
 protected:
  // The author signs up first and the reader last, so the client ends up signed in as the reader,
  // and `author` names another account that can be followed. The scene is loaded after both and
  // gets that client.
  Returning() {
    author = SignUp("Author");
    StartOn("second");
    SignUp("Reader");

    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    screens->MarkGalleryInitialized();
    Settle();
  }

  std::string Message() const { return test::ShownMessage(*screens); }

  std::string author;
  // Filled in the constructor's body, because the accounts have to exist before the main scene is
  // loaded.
  engine::Ref<Script_InputManager> screens;
};

TEST_F(Returning, ALinkFollowsItsAuthorButOpensOnlyFromTheHomeScreen) {
  // Pose is not the home screen, so the link is dropped with a message instead of being kept for
  // later. The follow is stored all the same.
  screens->SetUIState(UIStates::Pose);
  screens->InitiateDeepLinkLoad(SceneId, author);
  Settle();
  EXPECT_FALSE(screens->HasPendingDeepLink());
  EXPECT_EQ(Message(), Localizer::LocalizeString("CantLoadDeepLinkNow"));
  EXPECT_EQ(Stored<QV::VelvaneUser>(Aws().GetUserId())->Following, 1);
}

TEST_F(Returning, OnlyTheNewestPushOpensAndOnlySoonAfterTheReturn) {
  const std::string olderScene(32, 'b');
  PushInbox inbox;
  const auto push = [&](const std::string& scene) {
    // The payload is the author's id, a comma and the scene's id. This is why an id that contains
    // a comma counts as malformed in the next test.
    inbox.AndroidNotificationReceived({"", "", {{"PresentQuor", author + "," + scene}}});
  };
  // Returns what the inbox asked the screens to open in one frame.
  const auto frame = [&] {
    // A fresh capture for each frame, so that an opening logged in an earlier frame is not counted
    // again.
    const test::LogCapture log;
    inbox.HandleNotificationsAndDeepLinks(Aws(), *screens);
    std::vector<std::string> opened;
    for (const std::string& line : log.All()) {
      if (line.starts_with("Initiate load Deep Link: ")) opened.push_back(line);
    }
    return opened;
  };

  // Both came before the screens were there to see them.
  push(olderScene);
  push(SceneId);
  EXPECT_THAT(frame(), ElementsAre(HasSubstr(SceneId)));
  EXPECT_THAT(frame(), IsEmpty()) << "Both are gone";

  // Two frames have run above, so the count starts at 2. If the limit were 10, this would run 8
  // more and make 10 in all, and the next frame would be the first one too late.
  for (int i = 2; i < PushInbox::HandleNotificationAfterFocusFrames; ++i) frame();
  push(olderScene);
  EXPECT_THAT(frame(), IsEmpty()) << "Long after the return, a push opens nothing";
  inbox.ResetNotificationFrameCounter();
  EXPECT_THAT(frame(), IsEmpty()) << "and was not kept for the next return";
  push(olderScene);
  EXPECT_THAT(frame(), ElementsAre(HasSubstr(olderScene)));
}

TEST_F(Returning, ALinkWithAMalformedIdIsDropped) {
  for (const auto& [scene, user] :
       {std::pair<std::string, std::string>{"../../preferences", author},
        {SceneId, "../" + author},
        {SceneId + ",x", author}}) {
    // Refused before anything is kept: a path in the scene's id, a path in the user's id, and a
    // separator inside an id.
    screens->InitiateDeepLinkLoad(scene, user);
    EXPECT_FALSE(screens->HasPendingDeepLink()) << user << "," << scene;
  }
}

TEST_F(Returning, StaleCredentialsAreRefreshedUntilItWorksAndALinkWaitsForThat) {
  Aws().ForceRefreshCredentials();
  screens->SetCurrentGalleryState(GalleryStates::search);
  screens->DoApplicationFocus(true);
  EXPECT_TRUE(screens->IsFocusWorkComplete()) << "Search results are left alone";

  // The refresh cannot succeed while the server is down. The link arrives in the meantime and must
  // stay pending, not be lost with the failed attempt.
  server.Stop();
  screens->SetCurrentGalleryState(GalleryStates::trending);
  screens->DoApplicationFocus(true);
  screens->InitiateDeepLinkLoad(SceneId, author);
  RunUntil([&] { return !Message().empty(); });
  EXPECT_EQ(Message(), Localizer::LocalizeString("couldnotconnect"));
  EXPECT_TRUE(screens->HasPendingDeepLink());

  // The server is back before the message is confirmed, so the attempt that follows can succeed.
  // Then the waiting link is taken up and no message remains.
  server.Start();
  screens->GetSingleModalDialog().Confirm();
  RunUntil([&] { return !screens->HasPendingDeepLink(); });
  EXPECT_TRUE(Aws().IsLoggedIn());
  EXPECT_EQ(Message(), "");
}

}  // namespace
