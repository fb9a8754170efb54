// Publishing, downloading, cloning and deleting, and the user's own gallery.

#include "cloud/records/function_records.h"
#include "cloud/session/aws_constants.h"
#include "cloud/session/aws_utils.h"
#include "core/checksum.h"
#include "core/long_time.h"
#include "core/storage.h"
#include "platform/base/text.h"
#include "scene/model/scene_hooks.h"
#include "tests/cloud/social/social_fixture.h"
#include "tests/support/pictures.h"

namespace {

using namespace testing;
using namespace QV;
using Scenes = test::SocialFixture;
using FileResults = CloudFiles::FileResults;

TEST_F(Scenes, PublishingAgainKeepsWhatOthersCountedMeanwhile) {
  HeadScene& scene = NewPlainScene();
  Publish();
  const VelvaneScene before = StoredScene(ann, scene.GetGuid());

  // Just before the app's update of the row goes through, the counts of others reach it. An update
  // that wrote back the counts from an earlier reading would undo the 7s. Returning nullopt lets
  // the request go on.
  gateway.Intercept([&](const test::Received& request) -> std::optional<test::Reply> {
    if (request.body.find("ThumbSize") == std::string::npos) return std::nullopt;
    VelvaneScene liked = before;
    liked.LifeViews = liked.Likes = 7;
    Plant(liked);
    return std::nullopt;
  });
  render::Texture photo(test::Lopsided(128, 64));
  scene.CreateFromTexture(photo, false);
  scene.DisableAnimThumb = true;
  ASSERT_EQ(Publish(), Uploaded::Success);

  const VelvaneScene after = StoredScene(ann, before.SceneId);
  EXPECT_THAT(std::tie(after.Likes, after.LifeViews, after.CreateTimeUTC, after.ModTimeUTC),
              FieldsAre(7, 7, before.CreateTimeUTC, Gt(before.ModTimeUTC)));
  EXPECT_THAT(before.ThumbSize, HasSubstr(",VT,"));
  // The photo is 128 by 64, and its thumbnail keeps that ratio of 2 to 1. The part with VT is gone
  // because the animated thumbnail was turned off.
  EXPECT_EQ(after.ThumbSize, "512,256");
  EXPECT_EQ(StoredUser(ann).Scenes, 1);
  // An image row is keyed by photo and scene, so a change of photo has to remove the old row as
  // well as add a new one.
  EXPECT_FALSE(Stored<ZemblorImage>(before.ImageId, before.SceneId));
  EXPECT_TRUE(Stored<ZemblorImage>(after.ImageId, before.SceneId));
}

TEST_F(Scenes, ANewPhotoWaitsForTheBackendAndABannedOneBansTheSceneForGood) {
  Stage().Open(test::Portraits()[0]);
  HeadScene& scene = Stage().Scene();
  scene.SetShareTag1("darn");
  // Calling this publishes the scene again, so each check below is a publication of its own.
  const auto stored = [&] {
    EXPECT_EQ(Publish(), Uploaded::Success);
    const VelvaneScene row = StoredScene(ann, scene.GetGuid());
    return std::tuple(row.Rank, row.RankCat, row.Tag1, row.Flags);
  };

  // With this step refused, the backend does not fill in the row, and what is stored is what the
  // app wrote.
  gateway.Refuse({"zkl-postprocessscene-live"});
  SceneHooks::Current().profanityCheck = [](const std::string& text) { return text == "darn"; };
  EXPECT_THAT(stored(), FieldsAre(0, "", "", ElementsAre("BadLanguage")));
  scene.SetShareTag1("fine");
  // The photo is known by now, so the app gives rank, category and tag itself and does not depend
  // on the refused step.
  EXPECT_THAT(stored(), FieldsAre(Gt(0), "n", "fine", IsEmpty()));

  // The ban sits on a row of the photo that names no scene. Planting that row again without it
  // lifts the ban from the photo, yet the scene stays banned.
  Plant(ZemblorImage{.Checksum = scene.GetBGImageChecksum(), .Reference = "-", .Banned = "Stolen"});
  EXPECT_THAT(stored(), FieldsAre(0, "", "", ElementsAre("Banned")));
  Plant(ZemblorImage{.Checksum = scene.GetBGImageChecksum(), .Reference = "-"});
  EXPECT_THAT(stored(), FieldsAre(0, "", "", ElementsAre("Banned")));

  const std::string sceneId = scene.GetGuid();
  EXPECT_EQ(std::get<Downloaded>(Download(ann, sceneId)), Downloaded::Success);
  // Ann still sees and opens her own banned scene, but Bob does not. His empty list is a true
  // answer, since a failed query would give "(failed)".
  EXPECT_THAT(IdsIn(NewestOf(ann)), SizeIs(1));
  Join("Bob");
  EXPECT_THAT(IdsIn(NewestOf(ann)), IsEmpty());
  EXPECT_EQ(std::get<Downloaded>(Download(ann, sceneId)), Downloaded::NotAvailable);
}

TEST_F(Scenes, SharingOrPublishingAnothersSceneCountsAShareForThem) {
  const std::string original = NewPlainScene().GetGuid();
  Publish();
  // Sharing her own scene must not count. If each act counted, the total would be 4: this one, two
  // of Bob's and one of Cy's.
  Aws().IncrementShareCounts(ann, original, Stage().Scene());

  // Each user counts once, whether they share the scene or publish their own of it, or both.
  for (const char* user : {"Bob", "Cy"}) {
    Join(user);
    HeadScene& scene = Stage().Scene();
    ASSERT_TRUE(scene.Load(std::get<Path>(Download(ann, original)), true, false, false));
    if (std::string_view(user) == "Bob") Aws().IncrementShareCounts(ann, original, scene);
    // The copy needs an id of its own to be published as this user's scene. It still leads back to
    // Ann's original, which gets the share.
    scene.NewGuid();
    ASSERT_EQ(Publish(), Uploaded::Success);
  }
  EXPECT_EQ(StoredScene(ann, original).Shares, 2);
  EXPECT_EQ(StoredUser(ann).Shares, 2);
}

TEST_F(Scenes, FollowersAreToldAtMostOnceInAWhile) {
  const auto notices = [&] { return gateway.Count({R"("UpdateFollowers":true)"}); };
  NewPlainScene();
  Publish();
  EXPECT_EQ(notices(), 0) << "There are no followers";

  // This sets the count in the app's own copy of the user, not in the backend's row.
  Me().Followers = 1;
  Aws().EnablePostNotifications(false);
  NewPlainScene();
  Publish();
  EXPECT_EQ(notices(), 0);

  Aws().EnablePostNotifications(true);
  for (int i = 0; i < 2; ++i) {
    NewPlainScene();
    Publish();
  }
  EXPECT_EQ(notices(), 1);
  // One publication without followers, one with notices off and two with them on make 4, so this
  // step runs whether or not followers are told.
  EXPECT_EQ(gateway.Count({"zkl-postprocessscene-live"}), 4) << "Every photo was new";
}

TEST_F(Scenes, DeletingSeveralTellsWhichFailedAndTheFollowersOnce) {
  const Ids scenes = {PlantScene({.UserId = ann}), PlantScene({.UserId = ann}),
                      PlantScene({.UserId = ann})};
  Me().Followers = 1;
  // Without a waiting time between notices, nothing but the deletion itself can hold them down to
  // one.
  Tuner::Data.FollowerPushTTL = 0;
  // Both strings have to match, so the deletions of the other two scenes go through.
  gateway.Refuse({"DeleteItem", scenes[1]});
  EXPECT_THAT(Ask<Ids>([&](auto done) { Aws().DeleteScenes(scenes, done); }),
              ElementsAre(scenes[1]));
  Settle();
  EXPECT_THAT(IdsIn(NewestOf(ann)), ElementsAre(scenes[1]));
  EXPECT_EQ(gateway.Count({R"("UpdateFollowers":true,"SendNotifications":false)"}), 1);
}

TEST_F(Scenes, MalformedIdsNeverBecomePathsOrRequests) {
  const std::string good = Storage::GenerateGuid();
  // The scene's own id is sound here. It is the photo's id, read from the row, that has to be
  // turned down.
  const std::string hostilePhoto = PlantScene({.UserId = ann, .ImageId = "../../preferences"});
  EXPECT_EQ(std::get<Downloaded>(Download(ann, hostilePhoto)), Downloaded::Error);

  // The first is as long as a real id, since 6 characters take the place of 6. The second is one
  // too long, and the third has the right length but no hex digits.
  for (const std::string& bad : {"../../" + good.substr(6), good + "0", std::string(32, 'g')}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(std::get<Downloaded>(Download(ann, bad)), Downloaded::Error);
    EXPECT_EQ(std::get<Downloaded>(Download(bad, good)), Downloaded::Error);
    EXPECT_EQ(Delete(bad), Deleted::Error);
    const SceneQueryItem row{.UserId = ann, .SceneId = bad};
    EXPECT_EQ(std::get<FileResults>(Ask<FileResults, std::string, Path>(
                  [&](auto done) { Aws().CacheSceneThumb(row, done); })),
              FileResults::Error);
    EXPECT_FALSE(Ask<std::optional<std::string>>([&](auto done) { Aws().CloneScene(row, done); }));
    EXPECT_FALSE(Aws().CanPreloadScene(ann, bad, 1));
    EXPECT_THROW(Aws().GetLocalScenePath(ann, bad), std::invalid_argument);
    EXPECT_FALSE(VelvaneAws::ParseUserSceneId(ann + "," + bad));
    EXPECT_EQ(gateway.Count({bad}), 0);
  }
  EXPECT_THAT(VelvaneAws::ParseUserSceneId(" " + ann + "," + std::string(32, 'A') + "\n"),
              Optional(FieldsAre(ann, std::string(32, 'a'))));
}

TEST_F(Scenes, DownloadsAreCachedWithinBoundsAndMaterialIsNotCounted) {
  Ids scenes;
  for (int i = 0; i < 2; ++i) {
    scenes.push_back(NewPlainScene().GetGuid());
    Publish();
  }
  Join("Bob");
  Tuner::Data.MaxSceneCache = 1;
  Download(ann, scenes[0]);
  // The second download is answered from the cache, so there is one fetch and one count.
  Download(ann, scenes[0]);
  EXPECT_EQ(gateway.Count({"GET /velvane-scenes/"}), 1);
  EXPECT_EQ(StoredScene(ann, scenes[0]).LifeDownloads, 1);

  // The cloud has lost the photo's small copy.
  gateway.Answer({"GET /zemblor-userimagethumbs/"}, test::Reply::Status(404));
  const auto [result, record, path] = Download(ann, scenes[1], true);
  ASSERT_EQ(result, Downloaded::Success);
  EXPECT_TRUE(Stage().Scene().Load(path, true, true, false));
  // One upload comes from Ann's publishing. The other comes from Bob's device, which puts the lost
  // small copy back.
  EXPECT_EQ(gateway.Count({"PUT /zemblor-userimagethumbs/", record->ImageId}), 2);
  EXPECT_EQ(StoredScene(ann, scenes[1]).LifeDownloads, 0);

  // With room for one scene, the second has driven out the first, and its photo too. Colons in the
  // user id become underscores in the file name.
  EXPECT_THAT(GetFileNameList(Storage::Folder::SceneCache),
              ElementsAre(ReplaceAll(ann, ":", "_") + "_" + scenes[1] + ".wsc"));
  EXPECT_THAT(GetFileNameList(Storage::Folder::Images), ElementsAre(record->ImageId + ".jpg"));
}

TEST_F(Scenes, AnotherUsersCopyUnderTheSameIdNeverPassesForTheOwners) {
  const std::string sceneId = NewPlainScene().GetGuid();
  Publish();
  const VelvaneScene original = StoredScene(ann, sceneId);

  // A backend that let it through: Eve's row, dated ahead, and her files under Ann's scene id.
  const std::string eve = Join("Eve");
  VelvaneScene copy = original;
  copy.UserId = eve;
  // A first publication has the same time for its making and its last change, so this makes the
  // copy the older of the two by one.
  copy.CreateTimeUTC = original.ModTimeUTC - 1;
  copy.ModTimeUTC = original.ModTimeUTC + 365LL * 24 * LongTime::PerHour;
  Plant(copy);
  const auto forge = [&](std::string_view bucket, std::string_view ending) {
    server.Objects().Put({bucket, eve + "/" + sceneId + std::string(ending)}, AsBytes("forged"));
  };
  forge(AwsConstants::VelvaneScenesS3Bucket, ".wsc");
  forge(AwsConstants::VelvaneSceneThumbsS3Bucket, ".jpg");
  forge(AwsConstants::VelvaneAnimThumbsS3Bucket, ".vt");

  // A viewer opens Eve's copy, and then Ann's. A time so far ahead tells nothing, and does not
  // send the viewer past content delivery.
  Join("Bob");
  int signedFetchesOfTheCopy = 0;
  gateway.Intercept([&](const test::Received& request) -> std::optional<test::Reply> {
    const bool isOfTheCopy = request.target.find(eve) != std::string::npos ||
                             request.target.find(ReplaceAll(eve, ":", "%3A")) != std::string::npos;
    // A fetch with this header is signed and goes past content delivery, which a time in the
    // future must not bring about.
    if (isOfTheCopy && !request.Header("Authorization").empty()) ++signedFetchesOfTheCopy;
    return std::nullopt;
  });
  const auto thumbOf = [&](const VelvaneScene& scene) {
    const SceneQueryItem row{.UserId = scene.UserId,
                             .SceneId = scene.SceneId,
                             .ModTimeUTC = scene.ModTimeUTC,
                             .ServerNewest = true};
    const auto [result, key, path] =
        Ask<FileResults, std::string, Path>([&](auto done) { Aws().CacheSceneThumb(row, done); });
    EXPECT_EQ(result, FileResults::Success);
    return ReadFile(path).value_or(Bytes());
  };
  const auto sceneFileOf = [&](const std::string& userId) {
    const auto [result, record, path] = Download(userId, sceneId);
    EXPECT_EQ(result, Downloaded::Success);
    return ReadFile(path).value_or(Bytes());
  };
  // Eve's files go into the caches first. A cache that used the scene id alone as its key would
  // then give them out for Ann's below.
  EXPECT_EQ(sceneFileOf(eve), ToBytes("forged"));
  EXPECT_EQ(thumbOf(copy), ToBytes("forged"));
  EXPECT_EQ(signedFetchesOfTheCopy, 0);

  const auto stored = [&](std::string_view bucket, std::string_view ending) {
    return server.Objects().Get({bucket, ann + "/" + sceneId + std::string(ending)}).value();
  };
  EXPECT_EQ(sceneFileOf(ann), stored(AwsConstants::VelvaneScenesS3Bucket, ".wsc"));
  EXPECT_EQ(thumbOf(original), stored(AwsConstants::VelvaneSceneThumbsS3Bucket, ".jpg"));
}

TEST_F(Scenes, OneThatIsOnlyInTheCloudCanBeClonedAndPublishedAgain) {
  const std::string lost = NewPlainScene().GetGuid();
  Publish();
  HeadScene::DeleteLocalSceneAndThumb(lost);
  NewPlainScene().Save();
  Storage::Delete(Stage().Scene().GetSceneThumbPath());

  const SceneList mine = MyScenes();
  // One scene is in the cloud alone and the other on the device alone, and the gallery has to show
  // both.
  ASSERT_THAT(*mine, SizeIs(2));
  Ask<>([&](auto done) { Aws().CloneScenes(*mine, done); });
  EXPECT_THAT(*MyScenes(), SizeIs(3)) << "The one without a thumbnail has no clone";

  ASSERT_TRUE(Stage().Scene().Load(Aws().GetMyLocalScenePath(lost), true, false, false));
  EXPECT_EQ(Publish(), Uploaded::Success) << "Its animated thumbnail was not downloaded";
}

TEST_F(Scenes, AScenesThumbnailWithoutItsFileIsNotCopied) {
  HeadScene& scene = NewPlainScene();
  scene.Save();
  const Path thumbs = scene.GetSceneThumbPath().parent_path();
  const auto files = [&] { return Storage::GetFilePathListRecursive(thumbs).size(); };
  // The thumbnail is left without its scene. Counting the files shows whether the clone copied it
  // before finding that out.
  Storage::Delete(scene.GetScenePath());
  const std::size_t before = files();
  const SceneQueryItem row{.UserId = ann, .SceneId = scene.GetGuid()};
  EXPECT_FALSE(Ask<std::optional<std::string>>([&](auto done) { Aws().CloneScene(row, done); }));
  EXPECT_EQ(files(), before);
}

TEST_F(Scenes, TheOwnGalleryShowsTheNewerCopyAndRecoversFromAFailedQuery) {
  HeadScene& scene = NewPlainScene();
  Publish();
  VelvaneScene row = StoredScene(ann, scene.GetGuid());
  // The counts go into the scene's row alone, and by the end the user's row has to have caught up
  // with them.
  row.LifeViews = row.Likes = 40'000;
  Plant(row);
  const auto shown = [&] {
    const SceneRow mine = MyScenes()->at(0);
    return std::tuple(mine->Shared, mine->ServerNewest, mine->Likes);
  };
  const auto writeFile = [&](std::chrono::hours fromNow) {
    last_write_time(scene.GetScenePath(), std::chrono::file_clock::now() + fromNow);
  };

  // The file is first an hour older than the present and then an hour newer, which decides
  // ServerNewest. The likes come from the cloud either way, and one query serves both calls.
  writeFile(std::chrono::hours(-1));
  EXPECT_THAT(shown(), FieldsAre(true, true, 40'000));
  writeFile(std::chrono::hours(1));
  EXPECT_THAT(shown(), FieldsAre(true, false, 40'000));
  EXPECT_EQ(gateway.Count({"UserId-ModTimeUTC-index"}), 1);
  Settle();
  EXPECT_EQ(StoredUser(ann).TotalViews, 40'000);
  EXPECT_EQ(StoredUser(ann).RankCat, "t");

  Tuner::Data.QueryMyScenesTTL = 0;
  gateway.Refuse({"UserId-ModTimeUTC-index"});
  // With no waiting time each call queries again. The failure leaves the device's own copy,
  // unshared and without likes, and the next call must not hold on to that.
  EXPECT_THAT(shown(), FieldsAre(false, false, 0));
  gateway.PassAll();
  EXPECT_THAT(shown(), FieldsAre(true, false, 40'000));
}

}  // namespace
