// Liking, following, reporting and blocking from the screens, against a real backend.
#include "cloud/session/scene_records.h"
#include "cloud/social/scene_files.h"
#include "core/localizer.h"
#include "core/long_time.h"
#include "gallery/avatar_picture.h"
#include "platform/base/files.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "studio/mashup_button.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/cloud/social/social_fixture.h"
#include "tests/support/pictures.h"

namespace {

using namespace testing;
using QV::VelvaneComplaint;
using QV::VelvaneFollowing;
using QV::VelvaneLikes;

/// Ann has published a scene; Bob, a new user, opens it.
class SocialScreens : public test::SocialFixture {
 protected:
  // Ann's scene has to be published before Bob joins, because publishing works for whoever is
  // signed in at that moment. From then on Bob is the user, and a test that needs Ann's view calls
  // Become first. The settings are handed on to the backend as it starts.
  explicit SocialScreens(const std::vector<std::string>& backendSettings = {})
      : SocialFixture(test::Store::Own, backendSettings) {
    sceneId = NewPlainScene().GetGuid();
    EXPECT_EQ(Publish(), Uploaded::Success);
    bob = Join("Bob");
  }

  // Loads the main scene afresh for whoever is signed in, so records, likes and device settings
  // that the screens should find from the start are put in place before this call. Calling it
  // again after Become acts as a restart of the app.
  void OpenScreens() {
    Character::GlobalInit(engine::Instantiate(HeadTemplates::HeadSetObject()).Require<HeadSet>());
    screens = test::LoadMainScene();
    screens->Initialize(&Aws());
    Settle();
  }

  // Returns once the heads are showing. A scene that cannot be opened never reaches that state, so
  // the tests of failing scenes call LoadScene themselves and wait with Settle.
  void OpenScene(const std::string& scene, const std::string& creator) {
    screens->LoadScene(scene, creator);
    RunUntil([&] { return screens->GetUIState() == UIStates::PresentHeads; });
    Settle();
  }
  void OpenAnnsScene() { OpenScene(sceneId, ann); }
  // Changes one field of the stored record and leaves the rest as published. The screens are not
  // told, so the tests do this before they open them.
  void TagAnnsScene(const std::string& tag) {
    QV::VelvaneScene tagged = StoredScene(ann, sceneId);
    tagged.Tag1 = tag;
    PlantScene(tagged);
  }

  /// Long enough for the photo and the bars of an opened scene to ease into their places.
  void LetItSettleIntoPlace() {
    int frames = 0;
    // The condition counts its own calls and is met on the 91st: the first call makes the count 1,
    // and 91 is the first value above 90.
    RunUntil([&] { return ++frames > 90; });
  }

  // Presses a ButtonHandler by its object's name and then lets the cloud's answers arrive, so a
  // test can read stored records on the next line. If the name is not found, the assertion leaves
  // this helper, not the whole test.
  void Click(std::string_view name) {
    engine::Object* object = engine::Object::Find(name);
    ASSERT_TRUE(object) << name;
    ButtonDispatch::SimulateClick(object->Require<ButtonHandler>());
    Settle();
  }

  std::string Toast() const { return screens->GetQuickMessage().dialogText->text; }
  std::string MastheadName() const { return screens->MastheadName().text; }
  std::string FollowLabel() const {
    return screens->GetFollowButton().Owner().FindDescendant("Label")->Require<ui::Text>().text;
  }
  // A like is a record of Bob's under a key made from the creator and the scene. Taking the like
  // back removes the record, so its presence is the answer.
  bool Likes() {
    return Stored<VelvaneLikes>(bob, CloudLikes::GetLikedString(ann, sceneId)).has_value();
  }
  bool Follows() { return Stored<VelvaneFollowing>(bob, ann).has_value(); }

  // Ann's id comes from the base fixture. The scene id is Ann's plain scene unless a test puts
  // another scene in its place.
  std::string sceneId, bob;
  // Set by OpenScreens, which must come before any helper that reads the screens.
  engine::Ref<Script_InputManager> screens;
};

// Checks the same two presses in three places: Bob's stored records, the count in Ann's scene
// record, and what the buttons show. A change that updates the screen without the backend, or the
// other way round, fails here.
TEST_F(SocialScreens, ALikeAndAFollowReachTheBackendAndTheButtonsSaySo) {
  OpenScreens();
  OpenAnnsScene();
  ASSERT_TRUE(screens->GetFollowButton().Owner().IsActiveInTree());
  EXPECT_EQ(FollowLabel(), Localizer::LocalizeString("follow"));

  Click("LikeButton");
  Click("FollowButton");
  EXPECT_TRUE(Likes());
  EXPECT_TRUE(Follows());
  EXPECT_TRUE(screens->IsCurrentSceneLiked());
  EXPECT_EQ(FollowLabel(), Localizer::LocalizeString("Following"));
  // The count belongs to the scene's record, apart from Bob's own like; one press has to make it
  // exactly 1.
  EXPECT_EQ(StoredScene(ann, sceneId).Likes, 1);

  // Opened again, it shows what is stored, and a second press takes each back.
  screens->ReturnToGalleries(false);
  Settle();
  OpenAnnsScene();
  EXPECT_TRUE(screens->IsCurrentSceneLiked());
  EXPECT_EQ(FollowLabel(), Localizer::LocalizeString("Following"));
  // The same two buttons now undo, so what a press does depends on the stored status having been
  // loaded when the scene opened again.
  Click("LikeButton");
  Click("FollowButton");
  EXPECT_FALSE(Likes());
  EXPECT_FALSE(Follows());
}

TEST_F(SocialScreens, AnotherUsersSceneSavedWithoutItsRecordIsSavedAsACopyUnderAnIdOfItsOwn) {
  OpenScreens();
  OpenAnnsScene();
  // The id of a scene read through the cache carries its creator as well, so it does not pass as a
  // plain scene id. That is what lets the test tell a copy under a new id from a file written
  // under Ann's.
  const std::string cached = screens->GetCurrentHeadScene()->GetGuid();
  ASSERT_FALSE(CloudSceneFiles::IsSceneId(cached)) << "Read from the cache, it goes by Ann too";
  // Whatever left the scene without its record, the file that the save writes is the user's own:
  // under Ann's name the user's own scenes could never show it.
  screens->SetCurrentScene(nullptr);
  screens->SavePrivate(true);
  // Read again after the save, because the save gives the scene its new id.
  const std::string saved = screens->GetCurrentHeadScene()->GetGuid();
  EXPECT_TRUE(CloudSceneFiles::IsSceneId(saved));
  EXPECT_TRUE(std::filesystem::exists(HeadScene::GetScenePath(saved)));
  EXPECT_FALSE(std::filesystem::exists(HeadScene::GetScenePath(cached)));
}

TEST_F(SocialScreens, ALikeOfASceneDeletedWhileItShowsIsTakenBackAndTheUserIsTold) {
  OpenScreens();
  OpenAnnsScene();
  // Ann deletes it meanwhile.
  server.Database().Delete(QV::VelvaneScene::Table.name,
                           QV::ItemKey(QV::VelvaneScene::Table, ann, sceneId).Attributes());
  // The scene is already on screen, so the press is still possible, and it is the backend's answer
  // that shows the record to be gone.
  Click("LikeButton");
  EXPECT_EQ(test::ShownMessage(*screens), Localizer::LocalizeString("DialogNoScene"));
  EXPECT_FALSE(screens->IsCurrentSceneLiked());
  engine::Object& like = *engine::Object::Find("LikeButton");
  // The button's state is true while it offers a like and false once the scene is liked, so a like
  // taken back has to return it to true, with the count at 0.
  EXPECT_TRUE(like.Require<ButtonHandler>().state) << "It offers the like again";
  EXPECT_EQ(like.FindDescendant("Label")->Require<ui::Text>().text, "0");
  EXPECT_FALSE(Likes());
  // Bob's own total of liked scenes must not move either, or it would count a like that has no
  // record.
  EXPECT_EQ(StoredUser(bob).Liked, 0);
}

TEST_F(SocialScreens, FollowWaitsForTheCreatorsRecordAndAnswersAboutAnotherSceneAreDropped) {
  OpenScreens();
  // The creator's record never comes.
  gateway.Answer({"GetItem", "VelvaneUsers", ann}, test::Reply::Status(400));
  // The refusal is in place before the scene opens, so that the record is missing for the whole
  // visit. The press on Follow must then store nothing and leave the label as it was.
  OpenAnnsScene();
  ButtonDispatch::SimulateClick(screens->GetFollowButton());
  Settle();
  EXPECT_FALSE(Follows());
  EXPECT_EQ(FollowLabel(), Localizer::LocalizeString("follow"));

  // A late answer about the scene before is not this scene's.
  screens->SetLikedStatus(CloudLikes::IsLikedResults::Yes, "an earlier scene");
  // Both answers say yes, so a screen that ignored the scene named with them would turn the like
  // button and the label over.
  screens->SetFollowingStatus(CloudFollows::IsFollowingResults::Yes, "an earlier scene");
  EXPECT_FALSE(screens->IsCurrentSceneLiked());
  EXPECT_EQ(FollowLabel(), Localizer::LocalizeString("follow"));
}

TEST_F(SocialScreens, BlockingAFollowedCreatorUnfollowsAndTheButtonSaysSo) {
  // Followed before the screens open, so that the label starts at Following and the block has
  // something to undo.
  Follow(ann);
  OpenScreens();
  OpenAnnsScene();
  ASSERT_EQ(FollowLabel(), Localizer::LocalizeString("Following"));

  Click("SceneSettings");
  EXPECT_EQ(screens->GetBlockUserLabel(), Localizer::LocalizeString("BlockUser"));
  // One button blocks and unblocks. Its label is read before each press to show which of the two
  // the press will do.
  Click("BlockUser");
  EXPECT_EQ(Toast(), Localizer::LocalizeString("userBlocked"));
  EXPECT_TRUE(screens->IsUserBlocked(ann));
  EXPECT_FALSE(Follows());
  EXPECT_EQ(FollowLabel(), Localizer::LocalizeString("follow"));
  // A block is also filed as a complaint of Bob's, under the creator's id and the scene's joined
  // by a comma. Reports use the same key.
  EXPECT_EQ(Stored<VelvaneComplaint>(bob, ann + "," + sceneId)->Element, "BlockUser");

  // Unblocking follows nobody again.
  Click("SceneSettings");
  EXPECT_EQ(screens->GetBlockUserLabel(), Localizer::LocalizeString("UnblockUser"));
  Click("BlockUser");
  EXPECT_EQ(Toast(), Localizer::LocalizeString("userUnblocked"));
  EXPECT_FALSE(screens->IsUserBlocked(ann));
  EXPECT_FALSE(Follows());
}

TEST_F(SocialScreens, ASearchShowsNoPictureOfABlockedCreatorsPhoto) {
  // Another scene of Ann's on the same photo, with a tag.
  TagAnnsScene("navy");
  OpenScreens();
  // Searches again and counts the tiles that have a picture address, not the tiles themselves. It
  // would give 0 both for a tile left without its picture and for no tile.
  const auto pictures = [&] {
    screens->SearchFor("navy", true);
    Settle();
    EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::search);
    return std::ranges::count_if(screens->Grid().GetGalleryButtons(),
                                 [](const auto& tile) { return !tile->imageURL.empty(); });
  };
  // The picture has to be found before the block; otherwise the 0 at the end could come from a
  // search that finds nothing.
  ASSERT_EQ(pictures(), 1);

  OpenAnnsScene();
  Click("SceneSettings");
  Click("BlockUser");
  ASSERT_TRUE(screens->IsUserBlocked(ann));
  // The block is made from inside the scene, so the screens go back to the galleries before the
  // search is repeated.
  screens->ReturnToGalleries(false);
  Settle();
  EXPECT_EQ(pictures(), 0);
}

TEST_F(SocialScreens, BackFromASceneATagGalleryShowsAgainUnderItsOwnName) {
  TagAnnsScene("navy");
  OpenScreens();
  // As a tapped tag opens it.
  screens->SetCurrentGallery("#navy");
  // The gallery's name carries the # and the tag that is searched for does not, so the two are
  // given separately.
  screens->GoToSearchTagGallery("navy", false);
  Settle();
  ASSERT_EQ(screens->GetCurrentGalleryState(), GalleryStates::tag);

  OpenAnnsScene();
  screens->ReturnToGalleries(true);
  Settle();
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::tag);
  // The state alone would not be enough: the name and the search field's placeholder must come
  // back too, and the one tile shows that the list itself is there again.
  EXPECT_EQ(screens->GetCurrentGallery(), "#navy");
  EXPECT_EQ(screens->GetSearchPlaceholder(), "#navy");
  EXPECT_EQ(screens->Grid().GetGalleryButtons().size(), 1u);
}

TEST_F(SocialScreens, ASceneThatALinkOpensShowsItsCreatorAndGoesBackToTheGalleryBefore) {
  OpenScreens();
  // Bob is signed in, so the new scene and its record are his. The scene id of the fixture still
  // means Ann's.
  const std::string bobsScene = NewPlainScene().GetGuid();
  ASSERT_EQ(Publish(), Uploaded::Success);
  screens->GoToUserGallery(ann);
  Settle();
  ASSERT_EQ(screens->GetCurrentGalleryState(), GalleryStates::user);
  ASSERT_EQ(MastheadName(), StoredUser(ann).Name);

  // Bob's own scene, from Ann's gallery: it is his, with his likers' button, not hers.
  OpenScene(bobsScene, bob);
  // Ann was the selected user through her gallery. Opening the scene has to replace her with its
  // creator, and going back has to put her name in the masthead again.
  EXPECT_EQ(screens->GetSelectedUser()->Id, bob);

  screens->ReturnToGalleries(true);
  Settle();
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::user);
  EXPECT_EQ(MastheadName(), StoredUser(ann).Name);
}

TEST_F(SocialScreens, NamesAndCountsOpenWhatTheyStandFor) {
  // Bob likes the scene, so that Ann's count of likes has something to open.
  Aws().AddLike(Record(ann, sceneId), AccountOf(ann));
  // The like must have reached the backend before the screens open, or Ann's count could still be
  // 0 and open nothing.
  Settle();
  OpenScreens();
  OpenAnnsScene();
  // These texts carry a plain ui::Button and not a ButtonHandler, so Click does not suit them and
  // the handler is called directly.
  const auto tap = [&](std::string_view name) {
    engine::Object* text = engine::Object::Find(name);
    ASSERT_TRUE(text) << name;
    text->Require<ui::Button>().onClick();
    Settle();
  };
  // The creator's name over her scene opens her gallery in its place, and back leads home.
  tap("Creator");
  EXPECT_EQ(screens->GetUIState(), UIStates::Home);
  EXPECT_FALSE(screens->GetCurrentHeadScene());
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::user);
  // A user's gallery is named by an @ and the user's id, as a tag's is by a # and the tag.
  EXPECT_EQ(screens->GetCurrentGallery(), "@" + ann);
  // The feed that showed before the scene is the last entry of the back list, so one step back
  // leads there and not to the closed scene.
  EXPECT_EQ(screens->GetBackGalleryList().back(), "featured");
  EXPECT_EQ(screens->Grid().GetGalleryButtons().size(), 1u);

  tap("LikesCount");
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::likes);

  // The user's own name at home asks for a new one.
  screens->SetQuorsGallery();
  Settle();
  tap("UserName");
  EXPECT_TRUE(screens->GetNameChangeDialog().IsActiveSelf());
}

TEST_F(SocialScreens, APortraitOnAnotherUsersPageEndsAboveTheLikeBar) {
  // The scene has to be Ann's, because on one's own scene the follow button is not shown. She
  // makes and publishes it, and then Bob looks at it.
  Become("Ann");
  HeadScene& tall = Stage().Scene();
  // At 60 by 100 the photo is about 1.67 times as high as it is wide, tall enough to come down
  // towards the bar.
  render::Texture portrait(test::Lopsided(60, 100));
  tall.CreateFromTexture(portrait, true);
  Stage().CreateHeads();
  ASSERT_EQ(Publish(), Uploaded::Success);
  const std::string tallId = tall.GetGuid();
  Become("Bob");
  OpenScreens();
  OpenScene(tallId, ann);
  // The photo and the bar ease into place, so positions taken earlier would be those of the
  // movement.
  LetItSettleIntoPlace();
  engine::Object* bar = engine::Object::Find("SceneSocialBar");
  ASSERT_TRUE(bar);
  const studio::PhotoOnScreen photo =
      studio::PhotoRect(screens->CurrentFraming(), screens->GetPhotoHeightOverWidth(),
                        screens->GetMainCamera().orthographicSize);
  // Corner 1 gives the bar's upper edge, and the photo's lowest point may touch it but not lie
  // below it.
  EXPECT_GE(photo.min.y, ui::RectTransform::Of(*bar).WorldCorners()[1].y);
  // Heights are measured from the middle of the screen, so on a screen 1000 high the top edge is
  // at 500.
  EXPECT_LE(photo.max.y, engine::Screen::Height() / 2.0f);
}

TEST_F(SocialScreens, OnADeviceWithADepthCameraPerformStandsClearOfTheLikeAndFollowBar) {
  Become("Ann");
  // This scene is opened from a portrait with a head, unlike the plain one of the fixture, so that
  // there is something to perform with.
  Stage().Open(test::Portraits()[0]);
  ASSERT_EQ(Publish(), Uploaded::Success);
  const std::string withHeads = Stage().Scene().GetGuid();
  Become("Bob");
  // Set before the screens open, so that they are built for a device with the camera.
  host::CurrentSettings().Set("device.depth_camera", "true");
  OpenScreens();
  OpenScene(withHeads, ann);
  LetItSettleIntoPlace();
  engine::Object* bar = engine::Object::Find("SceneSocialBar");
  engine::Object* perform = engine::Object::Find("Performance");
  // Both must be showing first, since two hidden objects that do not overlap would prove nothing
  // about the layout.
  ASSERT_TRUE(bar && bar->IsActiveInTree());
  ASSERT_TRUE(perform && perform->IsActiveInTree());
  EXPECT_FALSE(ui::RectTransform::Of(*perform).ScreenRect().Overlaps(
      ui::RectTransform::Of(*bar).ScreenRect()));
}

TEST_F(SocialScreens, TheLikersPillLeavesTheMashupBarClear) {
  // Bob is still the user here, so the like is his. It has to settle before Ann takes over,
  // because the pill appears on her own scene once somebody has liked it.
  Aws().AddLike(Record(ann, sceneId), AccountOf(ann));
  Settle();
  Become("Ann");
  OpenScreens();
  OpenAnnsScene();
  ASSERT_TRUE(engine::Object::Find("SceneLikesButton")) << "Ann's own, liked once";
  Click("OpenMashupBar");
  ASSERT_TRUE(screens->GetMashupPending());
  // The pill was found a moment ago, so its absence now comes from the open bar and not from a
  // missing like.
  EXPECT_FALSE(engine::Object::Find("SceneLikesButton"));
}

TEST_F(SocialScreens, TheRemixBarOverOnesOwnOpenedSceneGoesOnWithACopyOfIt) {
  Become("Ann");
  OpenScreens();
  OpenAnnsScene();
  Click("OpenMashupBar");
  ASSERT_TRUE(screens->GetMashupPending());
  // Opening the bar already puts a copy in place of the opened scene, so the id is read after the
  // click and differs from the saved scene's.
  const std::string copyId = screens->GetCurrentHeadScene()->GetGuid();
  EXPECT_NE(copyId, sceneId) << "Her saved scene stays as it is";
  EXPECT_EQ(screens->GetAcquireMode(), AcquireMode::copy);

  // The copy is clean, and applying it as it is saves it all the same.
  Click("ApplyButton");
  Settle();
  // Two files must exist after applying: the copy under its new id, though nothing in it was
  // changed, and the saved scene under its old one.
  EXPECT_TRUE(std::filesystem::exists(HeadScene::GetScenePath(copyId)));
  EXPECT_TRUE(std::filesystem::exists(HeadScene::GetScenePath(sceneId)));
}

/// With the starter samples in the remix bar.
class SocialScreensWithSamples : public SocialScreens {
 protected:
  // The setting has to be known when the backend starts, so it goes through the base constructor
  // and not through a later call.
  SocialScreensWithSamples() : SocialScreens({"backend.starter_content=true"}) {}
};

TEST_F(SocialScreensWithSamples, ARemixOfOnesOwnPublicSceneDroppedByBackLeavesItAsItWas) {
  // Saved a year ago, and public.
  QV::VelvaneScene stored = StoredScene(ann, sceneId);
  // The times are in milliseconds: 365 x 24 x 3,600,000 is 31,536,000,000, too much for 32 bits,
  // so the LL makes the whole product 64 bits wide. A year's distance also makes the old date easy
  // to tell from one written during the test.
  stored.ModTimeUTC -= 365LL * 24 * 3'600'000;
  Plant(stored);
  Become("Ann");
  // As the login screen does, so that the terms are not asked again over the bar.
  Aws().RecordConsentEvent("TermsAndPP", true, "The terms", "Yes");
  OpenScreens();
  OpenAnnsScene();
  // The icon is compared by its symbol's name, the date by its text. Both are read through lambdas
  // because they are needed before the remix and again after it.
  const auto cloudIcon = [] {
    return engine::Object::Find("Cloud")->Require<ui::Image>().sprite.symbol;
  };
  const auto date = [] { return engine::Object::Find("Date")->Require<ui::Text>().text; };
  ASSERT_EQ(cloudIcon(), "cloud_done");
  const std::string savedOn = date();
  // Ties the shown date to the stored time, so that the comparison at the end is with the real
  // date and not with some text that merely stayed the same.
  ASSERT_EQ(savedOn, QV::LongTime::ToLocalDateTimeString(stored.ModTimeUTC, false));

  Click("OpenMashupBar");
  // The tap below is aimed at a place on the screen, so the bar has to have stopped moving before
  // the sample's centre is taken.
  RunUntil([&] { return !screens->GetMashupBar().IsMoving(); });
  ASSERT_TRUE(screens->GetMashupButtons() && !screens->GetMashupButtons()->empty());
  // A tap on the first sample.
  const MashupButtonHandler& sample = *screens->GetMashupButtons()->front();
  const Vec2 center = sample.Transform().ScreenRect().Center();
  int frames = 0;
  engine::Input::Current().TouchDown(0, center);
  // The finger stays down until the condition's third call, so that the press and the release fall
  // in different steps of the world.
  RunUntil([&] { return ++frames > 2; });
  engine::Input::Current().TouchUp(0, center);
  Settle();
  // The sample must really be in the scene; without a change, leaving would have nothing to drop
  // and the question below would not be tested.
  ASSERT_TRUE(screens->GetCurrentHeadScene()->GetMashup().sceneId.has_value());

  // Escape acts as the back button, and with a remix under way it asks before it drops the work.
  engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape});
  Settle();
  ASSERT_TRUE(screens->GetDualModalDialog().IsShowing());
  screens->GetDualModalDialog().Confirm();
  Settle();
  ASSERT_FALSE(screens->GetMashupPending());
  // The copy is gone and the opened scene is back under its own id. The mode must return from copy
  // to gallery as well, or a later save would treat the scene as a copy.
  EXPECT_EQ(screens->GetCurrentHeadScene()->GetGuid(), sceneId);
  EXPECT_EQ(screens->GetAcquireMode(), AcquireMode::gallery);
  EXPECT_EQ(cloudIcon(), "cloud_done");
  EXPECT_EQ(date(), savedOn);
}

TEST_F(SocialScreens, ALikersNameOverTheOpenSceneOpensTheirGalleryInItsPlace) {
  Aws().AddLike(Record(ann, sceneId), AccountOf(ann));
  Settle();
  Become("Ann");
  OpenScreens();
  OpenAnnsScene();
  ASSERT_TRUE(screens->GetCurrentHeadScene());
  // The like is Bob's and there is no other, so the first row found in the panel is his.
  Click("SceneLikesButton");
  ASSERT_TRUE(screens->GetNamesPanel().IsActiveSelf());
  engine::Object* row = engine::Object::Find("UserNameButton");
  ASSERT_TRUE(row);
  row->Require<ui::Button>().onClick();
  Settle();
  // The gallery takes the scene's place, so the state goes to Home and the masthead names the
  // liker instead of Ann.
  EXPECT_EQ(screens->GetUIState(), UIStates::Home);
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::user);
  EXPECT_EQ(MastheadName(), StoredUser(bob).Name);
  // Nothing of the scene stays behind the gallery.
  EXPECT_FALSE(screens->GetCurrentHeadScene());
  EXPECT_FALSE(screens->GetCurrentHeadScene());
}

TEST_F(SocialScreens, ACountOfNothingLooksInactiveAndOpensNothing) {
  // Ann has a follower, and follows nobody.
  Follow(ann);
  OpenScreens();
  screens->GoToUserGallery(ann);
  Settle();
  ASSERT_EQ(MastheadName(), StoredUser(ann).Name);
  // Looked up inside the masthead, and by reference, because the color, the word and the button
  // are all read from the same object.
  const auto count = [&](std::string_view name) -> engine::Object& {
    return *screens->GetMasthead().FindDescendant(name);
  };
  const auto color = [&](std::string_view name) {
    return count(name).FindDescendant("Value")->Require<ui::Text>().color;
  };
  // Ann follows 0 and has 1 follower, so the two values stand for the inactive and the active
  // look.
  EXPECT_NE(color("FollowingCount"), color("FollowersCount"));
  const auto word = [&](std::string_view name) {
    return count(name).FindDescendant("Name")->Require<ui::Text>().text;
  };
  // A count of 1 takes the singular word, while 0 takes the plural.
  EXPECT_EQ(word("FollowersCount"), Localizer::LocalizeString("follower")) << "One of them";
  EXPECT_EQ(word("LikesCount"), Localizer::LocalizeString("likes")) << "None";

  // The handler is called although the count looks inactive, so the refusal must lie in the
  // handler and not just in the color. The toast shows that no empty list was fetched either.
  count("FollowingCount").Require<ui::Button>().onClick();
  Settle();
  EXPECT_FALSE(screens->GetNamesPanel().IsActiveSelf());
  EXPECT_NE(Toast(), Localizer::LocalizeString("noresultsfound")) << "Nothing was asked for";

  // The count that is not 0 opens its list by the same kind of press, so the panel itself works.
  count("FollowersCount").Require<ui::Button>().onClick();
  Settle();
  EXPECT_TRUE(screens->GetNamesPanel().IsActiveSelf());
}

TEST_F(SocialScreens, TheMastheadsCountsKeepTheirWidthBesideFollowInEveryLanguage) {
  OpenScreens();
  screens->GoToUserGallery(ann);
  Settle();
  // Ann's page is used because the follow button shows there for Bob and competes with the counts
  // for room.
  ASSERT_TRUE(screens->GetMastheadFollowButton().Owner().IsActiveInTree());
  for (int language = 0; language < 7; ++language) {
    Localizer::SetLanguageByIndex(language);
    Settle();
    // Lays the masthead out anew, so that the widths compared below belong to the words of this
    // language and not to those of the one before.
    ui::LayOut(screens->GetMasthead());
    // The counts and their words stay whole: the button gives up its word where they would not.
    for (const char* stat : {"FollowersCount", "FollowingCount", "LikesCount"}) {
      for (const char* part : {"Value", "Name"}) {
        const auto& text =
            screens->GetMasthead().FindDescendant(stat)->FindDescendant(part)->Require<ui::Text>();
        // Half a unit is allowed for rounding: a text that wants 80 passes at 79.6 and fails at
        // 79.4.
        EXPECT_GE(ui::RectTransform::Of(text.Owner()).Width() + 0.5f, text.PreferredWidth())
            << stat << "'s " << part << " in " << Localizer::GetLanguageAsString();
      }
    }
    if (language == 0) {
      EXPECT_TRUE(
          screens->GetMastheadFollowButton().Owner().FindDescendant("Label")->IsActiveSelf())
          << "Follow keeps its word where there is room";
    }
  }
  // The language is shared by the whole program, so it is set back for the tests that run after
  // this one.
  Localizer::SetLanguageByIndex(0);
}

TEST_F(SocialScreens, TheMastheadAndTheListsOfNamesShowFaces) {
  // Bob has a face, and follows Ann, who has none.
  const Path face = host::CurrentFolders().cache / "face.jpg";
  ReplaceFile(face, media::EncodeJpeg(test::Lopsided(40, 40), 90));
  Aws().SetAvatarImage(face, 100);
  // The picture has to be stored with Bob's account before the screens open, because the first
  // check is made right after that.
  Settle();
  Follow(ann);
  OpenScreens();
  // Works on the masthead and on a row of the list alike, since both hold an object named Avatar
  // with the picture somewhere below it.
  const auto shows = [](engine::Object& at) {
    return at.FindDescendant("Avatar")
        ->GetInChildren<Script_AvatarPicture>(engine::Among::All)
        ->IsShowingPicture();
  };
  EXPECT_TRUE(shows(screens->GetMasthead())) << "Bob's own";
  screens->GoToUserGallery(ann);
  Settle();
  EXPECT_FALSE(shows(screens->GetMasthead())) << "Ann's blank one";

  screens->PopFollowerList(ann);
  Settle();
  engine::Object* row = engine::Object::Find("UserNameButton");
  ASSERT_TRUE(row);
  // Bob is Ann's one follower, so the first row is his and must show the face that her own page
  // lacks.
  EXPECT_TRUE(shows(*row));
}

TEST_F(SocialScreens, ACopyrightReportIsFiledAndAReportOfWhatIsNotThereIsNot) {
  OpenScreens();
  OpenAnnsScene();
  Click("SceneSettings");
  Click("ReportScene");
  // The scene has no tags, so there is nothing to look at, and the user is thanked all the same.
  Click("ReportTag");
  Click("ReportSpam");
  EXPECT_EQ(Toast(), Localizer::LocalizeString("reportSent"));
  // The thanks alone would not tell the two reports apart; what differs is that this one leaves no
  // record.
  EXPECT_FALSE(Stored<VelvaneComplaint>(bob, ann + "," + sceneId));

  // The first report closed its panels, so the second starts again from the scene's settings.
  Click("SceneSettings");
  Click("ReportScene");
  Click("ReportImage");
  Click("ReportCopyright");
  EXPECT_EQ(Toast(), Localizer::LocalizeString("reportSent"));
  // The key is that of the first report, which stored nothing, so what is found here comes from
  // the second.
  const auto complaint = Stored<VelvaneComplaint>(bob, ann + "," + sceneId);
  ASSERT_TRUE(complaint);
  EXPECT_EQ(std::tie(complaint->Element, complaint->Category), std::tuple("Image", "Copyright"));
}

TEST_F(SocialScreens, EachReportPanelClosesAndAUsernameReportIsFiled) {
  OpenScreens();
  OpenAnnsScene();
  // Once a panel has had the time to slide away.
  const auto shown = [&](std::string_view name) {
    // Steps 45 frames of 1/30 second, 1.5 seconds in all. A closed panel counts as gone when its
    // button can no longer be found by name.
    for (int frame = 0; frame < 45; ++frame) World().Step(1.0f / 30);
    return engine::Object::Find(name) != nullptr;
  };
  Click("SceneSettings");
  Click("CloseDocumentSettings");
  EXPECT_FALSE(shown("ReportScene"));

  Click("SceneSettings");
  Click("ReportScene");
  Click("CloseReportElement");
  EXPECT_FALSE(shown("ReportImage"));
  Click("SceneSettings");
  Click("ReportScene");
  // The scene has no captions, so a report of its text files nothing.
  Click("ReportText");
  Click("CloseReportCategory");
  EXPECT_FALSE(shown("ReportOther"));
  EXPECT_FALSE(Stored<VelvaneComplaint>(bob, ann + "," + sceneId));

  Click("SceneSettings");
  Click("ReportScene");
  // A report about the name skips the scene's content, so it goes on to a category and is filed
  // although the scene has no tags or captions.
  Click("ReportUsername");
  Click("ReportOther");
  EXPECT_EQ(Toast(), Localizer::LocalizeString("reportSent"));
  const auto complaint = Stored<VelvaneComplaint>(bob, ann + "," + sceneId);
  ASSERT_TRUE(complaint);
  EXPECT_EQ(std::tie(complaint->Element, complaint->Category), std::tuple("Username", "Other"));
}

TEST_F(SocialScreens, AHeadThatMustBeFittedFirstShowsTheWaitDialogUntilItIsReady) {
  Become("Ann");
  Stage().Open(test::Portraits()[0]);
  ASSERT_GT(Stage().Scene().GetCharCount(), 0);
  // Puts the scene with the head in the place of the fixture's plain one, so that the load below
  // opens this one.
  sceneId = Stage().Scene().GetGuid();
  ASSERT_EQ(Publish(), Uploaded::Success);
  // Bob's computer has never fitted this face; the first opening fits it and keeps the fit.
  Become("Bob");
  OpenScreens();
  // The first pass finds no fit and expects the dialog; the second finds the fit that the first
  // one kept and expects none.
  for (const bool fitted : {false, true}) {
    bool waited = false;
    screens->LoadScene(sceneId, ann);
    RunUntil([&] {
      // Looked at on every check while the scene loads, because the dialog has closed again by the
      // time the heads show. This is also why the test does not use OpenScene.
      waited |= screens->GetWaitDialog().Owner().IsActiveInTree();
      return screens->GetUIState() == UIStates::PresentHeads;
    });
    Settle();
    EXPECT_EQ(waited, !fitted);
    EXPECT_FALSE(screens->GetWaitDialog().Owner().IsActiveInTree());
    ASSERT_GT(screens->GetCurrentHeadScene()->GetCharCount(), 0);
    EXPECT_TRUE(screens->GetCurrentHeadScene()->GetChar(0).IsReady());
    // Leaves the scene, so that the second pass really loads it again.
    screens->ReturnToGalleries(false);
    Settle();
  }
}

TEST_F(SocialScreens, OnesOwnSceneCannotBeReportedOrBlocked) {
  Become("Ann");
  OpenScreens();
  OpenAnnsScene();
  EXPECT_FALSE(screens->GetFollowButton().Owner().IsActiveInTree());
  Click("SceneSettings");
  Click("ReportScene");
  EXPECT_EQ(test::ShownMessage(*screens), Localizer::LocalizeString("cantreportownscene"));
  // The first message is confirmed so that the next one read can only be the answer to the block.
  screens->GetSingleModalDialog().Confirm();
  // Called directly, without going through the button, so the refusal has to be made by the method
  // itself.
  screens->BlockUserClicked();
  EXPECT_EQ(test::ShownMessage(*screens), Localizer::LocalizeString("cantblockownscene"));
  EXPECT_FALSE(screens->IsUserBlocked(ann));
}

TEST_F(SocialScreens, ANameFindsItsUserAndAFeedsNameOpensTheFeed) {
  OpenScreens();
  // The spaces and the small letter are deliberate: the text is trimmed before the search, as the
  // title shows, and the name is matched without regard to case.
  screens->SearchFor("  ann ", true);
  Settle();
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::search);
  const auto& tiles = screens->Grid().GetGalleryButtons();
  ASSERT_FALSE(tiles.empty());
  // The user's own tile comes before the tiles of scenes.
  EXPECT_TRUE(tiles.front()->isUserButton);
  EXPECT_EQ(tiles.front()->userId, ann);
  EXPECT_EQ(screens->GetStudioTitleText().text, "ann");

  // The back button returns to the feed before; a feed typed in any case opens at once.
  EXPECT_EQ(screens->GetBackGalleryList().back(), "featured");
  screens->SearchFor(" Featured ", true);
  Settle();
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::featured);
}

TEST_F(SocialScreens, SupportsCommandsAreReadBeforeTrimmingAndALoginStaysOutOfBackListAndLog) {
  OpenScreens();
  screens->SearchFor("su:shake", true);
  // Shake starts on, so its command turns it off, while larger exports start off and theirs turns
  // them on.
  EXPECT_FALSE(screens->IsSwitchOn(OpenScene::Switch::shake));
  EXPECT_EQ(Toast(), Localizer::LocalizeString("shakedisabled"));
  // Larger exports start off, and their command turns on only them.
  EXPECT_FALSE(OpenScene::UseHighRes());
  screens->SearchFor("su:highres", true);
  EXPECT_TRUE(OpenScene::UseHighRes());
  EXPECT_EQ(Toast(), Localizer::LocalizeString("highresenabled"));
  EXPECT_TRUE(screens->IsSwitchOn(OpenScene::Switch::idles));
  EXPECT_TRUE(screens->IsSwitchOn(OpenScene::Switch::timeLimit));
  screens->SearchFor("su:nonsense", true);
  // With a space in front it is an ordinary search and not a command, so shake keeps the value
  // that the first command gave it.
  screens->SearchFor(" su:shake", true);
  Settle();
  EXPECT_FALSE(screens->IsSwitchOn(OpenScene::Switch::shake));

  const std::string command = "login:0123456789abcdef:" + ann;
  screens->SearchFor(command, true);
  // Checked before the world steps: the command must not become the gallery's name even for a
  // moment, since that name is what enters the back list.
  EXPECT_NE(screens->GetCurrentGallery(), command);
  Settle();
  EXPECT_THAT(screens->GetBackGalleryList(), Not(Contains(command)));
  // The log is searched for the key alone and not for the whole command, so a line that quotes
  // just part of it fails as well.
  for (const std::string& line : log.All()) EXPECT_THAT(line, Not(HasSubstr("0123456789abcdef")));
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::myquors);
}

TEST_F(SocialScreens, AnAddressWhoseSceneIdIsNoDigestOpensNothing) {
  OpenScreens();
  // Thirty-two characters, but a path.
  screens->SearchFor(ann + ",../../../../../files/preference", true);
  Settle();
  EXPECT_EQ(screens->GetUIState(), UIStates::Home);
  // The text is not taken for an address, and so it ends as a search like any other.
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::search);

  // The same form with a real id does open the scene, so it was the id that kept the first from
  // opening.
  screens->SearchFor(ann + "," + sceneId, true);
  RunUntil([&] { return screens->GetUIState() == UIStates::PresentHeads; });
}

TEST_F(SocialScreens, AUsersFollowersAreListedUnlessBlocked) {
  Follow(ann);
  Become("Ann");
  OpenScreens();
  // Over an empty own gallery, whose hint on filling it lies above the panels.
  screens->SetCurrentGalleryState(GalleryStates::myquors);
  // A gallery without rows, which brings up the hint that the list then has to push aside.
  screens->SetCurrentSceneQuery(std::make_shared<QV::SceneRows>());
  screens->SetUpGallery();
  ASSERT_EQ(Toast(), Localizer::LocalizeString("tutorialaddimages"));
  screens->PopFollowerList(ann);
  Settle();
  ASSERT_TRUE(screens->GetNamesPanel().IsActiveSelf());
  EXPECT_FALSE(screens->GetQuickMessage().Owner().IsActiveSelf())
      << "the hint gives way to the list";
  EXPECT_EQ(screens->GetNamesHeading(), Localizer::LocalizeString("Followers"));
  std::vector<std::string> names;
  for (const ui::Text* text : engine::FindAll<ui::Text>()) {
    const engine::Object* row = text->Owner().Parent();
    // Other texts are called Name too, such as the words beside the masthead's counts, so the
    // parent has to be a row of the list.
    if (text->Owner().Name() == "Name" && row && row->Name() == "UserNameButton")
      names.push_back(text->text);
  }
  EXPECT_THAT(names, ElementsAre(StoredUser(bob).Name));

  // Everybody in it is blocked, so there is nothing to show.
  screens->ViewedLists::BlockUser(bob);
  // Bob is the only follower, so with him blocked the list is empty, and the toast takes the place
  // of an empty panel.
  screens->PopFollowerList(ann);
  Settle();
  EXPECT_FALSE(screens->GetNamesPanel().IsActiveSelf());
  EXPECT_EQ(Toast(), Localizer::LocalizeString("noresultsfound"));
}

TEST_F(SocialScreens, ALinkedSceneThatIsNotThereEndsThePendingMashup) {
  OpenScreens();
  screens->SetMashupPending(true);
  // Thirty-two times f has the form of a scene id, so it is asked for and is found to be missing,
  // instead of being refused for its form.
  screens->LoadScene(std::string(32, 'f'), ann);
  Settle();
  ASSERT_EQ(test::ShownMessage(*screens), Localizer::LocalizeString("DialogNoScene"));
  screens->GetSingleModalDialog().Confirm();
  Settle();
  // The mashup was waiting for this scene; if it stayed pending, the screens would go on waiting
  // for one that cannot come.
  EXPECT_FALSE(screens->GetMashupPending());
}

TEST_F(SocialScreens, TheFollowingDotGoesOnceTheFeedIsSeenAndStaysAwayWhileNothingIsNew) {
  // Ann has posted since Bob began to follow her.
  Follow(ann);
  QV::VelvaneFollowing follow = Stored<VelvaneFollowing>(bob, ann).value();
  // Moves the record's time one minute on, 60,000 milliseconds, which stands for a new post by Ann
  // without publishing one.
  follow.ModTime += 60'000;
  Plant(follow);
  // Signs Bob in anew, so that nothing from before the planted record is still held by the
  // session.
  Become("Bob");
  OpenScreens();
  // Asks the backend afresh each time before reading the dot, so that a dot which went out merely
  // on the screen would come back.
  const auto dot = [&] {
    Aws().CheckLastFollowingUpdate();
    Settle();
    return engine::Object::Find("Following")->FindDescendant("Pip")->IsActiveSelf();
  };
  ASSERT_TRUE(dot());
  // Opening the feed is what marks its news as seen. Nothing newer is planted afterwards, so the
  // dot has to stay away, even in the next session.
  screens->SetFollowedGallery();
  Settle();
  EXPECT_FALSE(dot());
  Become("Bob");
  OpenScreens();
  EXPECT_FALSE(dot()) << "Nor after a restart";
}

TEST_F(SocialScreens, TheUsersOwnScenesAndLeadersRowAreNeverNew) {
  OpenScreens();
  // Posted, or put into the rotation, after the lists of what was seen began.
  const std::int64_t later = QV::LongTime::GetNow() + 60'000;
  // Makes one row whose id is a single character 32 times over. Its time of entering the rotation
  // is 0 unless the case asks for one.
  const auto row = [later](const std::string& userId, char id, bool rotation) {
    auto scene = std::make_shared<QV::SceneQueryItem>();
    scene->UserId = userId;
    scene->SceneId = std::string(32, id);
    scene->Name = "Someone";
    // A portrait's narrow tile, where the badge and the counts have to share the top.
    scene->ThumbX = 160;
    scene->ThumbY = 256;
    scene->ModTimeUTC = later;
    scene->AddRotTimeUTC = rotation ? later : 0;
    // What the followed users posted is new until it is seen.
    scene->ViewedSet = true;
    scene->Viewed = id == 'a';
    return scene;
  };
  using enum GalleryStates;
  struct Case {
    GalleryStates state;
    bool rotation;
    const char* message = "";  ///< A category's label along the top, as the backend gives it.
  };
  for (const auto& [state, rotation, message] : {Case{featured, false},
                                                 {trending, false},
                                                 {leaderboard, true},
                                                 {featured, true},
                                                 {following, false},
                                                 {featured, false, "#cats"}}) {
    // The state is set before the rows are shown, because the same row can count as new for
    // different reasons in different galleries.
    screens->SetCurrentGalleryState(state);
    // Both rows have the same times and differ in their user: Bob's comes first and must not be
    // marked, and Ann's comes second and must be.
    QV::SceneRows rows{row(bob, 'a', rotation), row(ann, 'b', rotation)};
    if (*message) {
      rows[1]->TileMessage = message;
      rows[1]->TileStyle = "1,3,0.94,0.24";
    }
    screens->SetCurrentSceneQuery(std::make_shared<QV::SceneRows>(rows));
    screens->SetUpGallery();
    Settle();
    const auto& tiles = screens->Grid().GetGalleryButtons();
    ASSERT_EQ(tiles.size(), 2u);
    const auto isNew = [](const auto& tile) {
      return tile->Owner().FindDescendant("NewFlag")->IsActiveSelf();
    };
    EXPECT_FALSE(isNew(tiles[0])) << static_cast<int>(state);
    EXPECT_TRUE(isNew(tiles[1])) << static_cast<int>(state);
    const auto rect = [&](std::string_view part) {
      // Measured on Ann's tile, the one whose badge is showing.
      return ui::RectTransform::Of(*tiles[1]->Owner().FindDescendant(part)).ScreenRect();
    };
    // The badge keeps clear of the counts, which the leaders' tiles do not show.
    if (state != leaderboard && !*message) {
      EXPECT_FALSE(rect("NewFlag").Overlaps(rect("Counts"))) << static_cast<int>(state);
    }
    // And of the label that takes the counts' place.
    if (*message) {
      EXPECT_FALSE(rect("NewFlag").Overlaps(rect("Message")));
    }
  }
}

TEST_F(SocialScreens, AUsersNewestScenesThatCannotBeReadLeaveTheGalleryShowing) {
  OpenScreens();
  // Refuses the requests that name this index, so the user's newest scenes fail to load while
  // other requests still pass.
  gateway.Refuse({"UserId-ModTimeUTC-index"});
  screens->GoToFollowingGallery(ann);
  Settle();
  EXPECT_EQ(test::ShownMessage(*screens), Localizer::LocalizeString("couldnotconnect"));
  // The message lies over the gallery; the masthead and the grid must not have been cleared for a
  // list that never came.
  EXPECT_TRUE(screens->GetMasthead().IsActiveSelf());
  EXPECT_TRUE(screens->Grid().Owner().IsActiveSelf());

  gateway.PassAll();
  // The message is confirmed first, so that the second try starts from a screen that is free
  // again.
  screens->GetSingleModalDialog().Confirm();
  screens->GoToFollowingGallery(ann);
  Settle();
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::following);
  const auto& tiles = screens->Grid().GetGalleryButtons();
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles.front()->sceneId, sceneId);
}

TEST_F(SocialScreens, AGalleryThatAnswersAfterTheUserLeftLeavesTheirScreenAlone) {
  TagAnnsScene("navy");
  Follow(ann);
  OpenScreens();
  // One way of asking for a list, with the name that a failure is reported under. With fails set,
  // the request is refused instead of answered.
  struct Case {
    const char* name;
    std::function<void()> start;
    bool fails = false;
  };
  // A feed asks a frame after the tap; the others at once. The lists of the server are kept, and
  // answer inside the call.
  const auto feed = [&](void (Script_InputManager::*open)()) {
    // The method pointer is copied into the returned function, because the parameter is gone by
    // the time the case runs; the fixture outlives it and can be reached by reference.
    return [&, open] {
      ((*screens).*open)();
      World().Step(0.002f);
    };
  };
  const Case cases[] = {
      {"following", feed(&Script_InputManager::SetFollowedGallery)},
      {"liked", feed(&Script_InputManager::SetLikedGallery)},
      {"search", [&] { screens->SearchFor("navy", true); }},
      {"tag", [&] { screens->GoToSearchTagGallery("navy", true); }},
      {"user", [&] { screens->GoToUserGallery(ann); }},
      {"newest", [&] { screens->GoToFollowingGallery(ann); }},
      {"followers", [&] { screens->PopFollowerList(ann); }},
      {"following, failing", feed(&Script_InputManager::SetFollowedGallery), true},
      {"search, failing", [&] { screens->SearchFor("navy", true); }, true},
      {"tag, failing", [&] { screens->GoToSearchTagGallery("navy", true); }, true},
      {"newest, failing", [&] { screens->GoToFollowingGallery(ann); }, true},
  };
  const auto Shows = [](std::string_view name) {
    const engine::Object* object = engine::Object::Find(name);
    return object && object->IsActiveInTree();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refused before the request goes out, so that the failure and its message also arrive after
    // the user has left.
    if (c.fails) gateway.Refuse({"POST"});
    // Answers come only as the world steps with the cloud: here after the user has tapped +.
    c.start();
    // Click settles after the press, so the late answer comes in while the adding screen is
    // already up.
    Click("AddButton");
    // Lets requests through again, so that a failing case does not spoil the next one.
    gateway.PassAll();
    Settle();
    EXPECT_EQ(screens->GetUIState(), UIStates::Adding);
    EXPECT_EQ(screens->GetStudioTitleText().text, Localizer::LocalizeString("Get New Image"));
    EXPECT_FALSE(Shows("SettingsButton"));
    EXPECT_FALSE(Shows("GalleryBackButton"));
    EXPECT_FALSE(screens->GetNamesPanel().IsActiveSelf());
    // Failures keep quiet here too: a message about a gallery that the user has left would cover
    // the new screen.
    EXPECT_EQ(test::ShownMessage(*screens), "");
    // The late answer ends its own block of touches; a block that stayed would hold the screen
    // for good, and this would wait in vain.
    RunUntil([&] { return !screens->IsTimedOut(); });
    // The cases share one session, so each has to end at home, where the next one begins.
    Click("BackButton");
    ASSERT_EQ(screens->GetUIState(), UIStates::Home);
  }
}

TEST_F(SocialScreens, AListThatAnswersWhileALinkedSceneOpensShowsOnTheWayBack) {
  TagAnnsScene("navy");
  OpenScreens();
  screens->SetCurrentGallery("#navy");
  screens->GoToSearchTagGallery("navy", false);
  // Comes straight after the request for the list, with no step of the world between them, so the
  // answer is still on its way when the scene starts to load.
  screens->InitiateDeepLinkLoad(sceneId, ann);
  RunUntil([&] { return screens->GetUIState() == UIStates::PresentHeads; });
  Settle();
  EXPECT_EQ(screens->GetUIState(), UIStates::PresentHeads);
  // The list did arrive meanwhile, but it must not write its title over the open scene.
  EXPECT_NE(screens->GetStudioTitleText().text, "#navy");

  screens->ReturnToGalleries(true);
  Settle();
  // Going back shows the list that was held, with its name and its one tile.
  EXPECT_EQ(screens->GetCurrentGalleryState(), GalleryStates::tag);
  EXPECT_EQ(screens->GetStudioTitleText().text, "#navy");
  EXPECT_EQ(screens->Grid().GetGalleryButtons().size(), 1u);
}

TEST_F(SocialScreens, OnlyASceneThatOpensFromItsTileCountsAsSeen) {
  OpenScreens();
  const QV::SceneList newest = NewestOf(ann);
  ASSERT_TRUE(newest);
  ASSERT_EQ(newest->size(), 1u);
  const QV::SceneRow row = newest->front();
  // Shows Ann's newest scene in a fresh trending gallery and presses its tile. Building the
  // gallery anew each time gives both tries the same start.
  const auto tap = [&] {
    screens->SetCurrentGalleryState(GalleryStates::trending);
    screens->SetCurrentSceneQuery(std::make_shared<QV::SceneRows>(*newest));
    screens->SetUpGallery();
    ASSERT_EQ(screens->Grid().GetGalleryButtons().size(), 1u);
    screens->NotifyGalleryButtonPressed(*screens->Grid().GetGalleryButtons()[0]);
    Settle();
  };
  // Its file cannot be had.
  gateway.Refuse({"GET"});
  tap();
  gateway.PassAll();
  EXPECT_NE(test::ShownMessage(*screens), "");
  // A scene counts as seen together with its time of change, so the row's own time is asked about.
  // The failed try must not have recorded it.
  EXPECT_FALSE(screens->IsSceneViewed(sceneId, row->ModTimeUTC));
  screens->GetSingleModalDialog().Confirm();
  Settle();

  tap();
  ASSERT_EQ(screens->GetUIState(), UIStates::PresentHeads);
  // The same tile and the same row now count as seen; the difference is that the scene opened.
  EXPECT_TRUE(screens->IsSceneViewed(sceneId, row->ModTimeUTC));
}

}  // namespace
