// The life of a scene among three users, and what comes of a request that fails on the way, on
// either kind of store.

#include <nlohmann/json.hpp>

#include "cloud/mobile/messaging.h"
#include "cloud/social/query_scene_helper.h"
#include "platform/base/files.h"
#include "tests/cloud/social/social_fixture.h"
#include "tests/support/pictures.h"

namespace {

using namespace testing;
using namespace QV;

// Each step of the story is one user's turn, and leaves ids and frames in the members below for
// later turns. The steps therefore work in one order alone, the one in which the first test calls
// them. Every test here runs once for each kind of store.
class Story : public test::SocialFixture, public WithParamInterface<test::Store> {
 protected:
  Story() : SocialFixture(GetParam()) {}

  void AnnPublishesWithTags();
  void BobFindsItAndDrawsTheSameFrames();
  void BobLikesAndFollows();
  void AnnHearsOfTheLikeAndPostsAgain();
  void BobGetsThePushTheBadgeAndThePost();
  void CyLikesAndReports();
  void BobUnlikesAndUnfollows();
  void AnnClonesAndDeletes();
  void NobodyFindsItAnyMore();

  /// Two moments of the loop, played from its start, however long the scene has been on screen.
  std::vector<Picture> Frames() {
    Stage().Clock().InitializeForNewScene(Stage().Scene());
    Stage().Playback().SetScene(Stage().Scene(), false);
    std::vector<Picture> frames;
    for (const float time : {0.0f, 2.0f}) {
      // The time is set by hand, so that two devices draw the same moments and their frames can be
      // compared one by one.
      Stage().Clock().time = time;
      Stage().Playback().UpdateCharacterPlayback({});
      frames.push_back(Stage().Draw());
    }
    return frames;
  }

  void Listen() {
    // The listener belongs to the app that is running, so a step that waits for a push has to call
    // this again after a change of user.
    Aws().InitFirebaseListeners([this](const mobile::Message& message) { pushed = message.Data; });
    Settle();
  }
  /// Waits for a notification, clicks it and gives its data.
  auto NextPush() {
    RunUntil([&] {
      // The world's time moves on when no task is left running, so that work under way is finished
      // before anything later comes due.
      if (RunningTaskCount() == 0) World().Step(1);
      return Desktop().LastNotification() != nullptr;
    });
    // The click reaches the listener while the desktop is pumped, so pushed is read after that.
    Desktop().ClickNotification();
    Desktop().Pump();
    return pushed;
  }

  /// The backend makes its lists a moment after a change.
  void AwaitTrending(const Matcher<Ids>& expected) {
    RunUntil([&] {
      // The lists are fetched anew on each turn, since the app would otherwise go on giving the
      // one it has.
      Aws().InsureLatestSceneLists();
      return expected.Matches(
          IdsIn(Ask<SceneList>([&](auto done) { Aws().GetTrendingScenes(done); })));
    });
  }

  void Like(const std::string& sceneId) {
    Aws().AddLike(Record(ann, sceneId), AccountOf(ann));
    Settle();
  }

  /// What the devices' updates said, each once.
  std::set<std::string> UpdateExpressions() const {
    std::set<std::string> texts;
    // The gateway has seen the requests of all the users so far, and the set keeps one of each
    // text. The operation is the last part of the target header, after the dot.
    for (const test::Received& request : gateway.Requests()) {
      if (!request.Header("X-Amz-Target").ends_with(".UpdateItem")) continue;
      texts.insert(nlohmann::json::parse(request.body).value("UpdateExpression", ""));
    }
    return texts;
  }

  bool HasObject(CloudSceneFiles::SceneFile kind, const std::string& sceneId) {
    // This looks into the server's store itself, past the gateway and the device's caches. It asks
    // for Ann's files whoever is logged in.
    const CloudFiles::RemoteFile file = Aws().Locate(kind, ann, sceneId);
    return server.Objects().Get({file.s3bucket, file.s3path}).has_value();
  }

  std::string bob, cy;
  std::string first, second, photo;
  std::vector<Picture> annsFrames;
  decltype(mobile::Message::Data) pushed;
};
INSTANTIATE_TEST_SUITE_P(, Story, test::BothStores, test::StoreName);

TEST_P(Story, ASceneGoesRoundThreeUsersAndIsDeleted) {
  // A failed ASSERT leaves the step it is in and no more. Without this wrapper the story would go
  // on with ids and frames that were not set.
  ASSERT_NO_FATAL_FAILURE(AnnPublishesWithTags());
  ASSERT_NO_FATAL_FAILURE(BobFindsItAndDrawsTheSameFrames());
  ASSERT_NO_FATAL_FAILURE(BobLikesAndFollows());
  ASSERT_NO_FATAL_FAILURE(AnnHearsOfTheLikeAndPostsAgain());
  ASSERT_NO_FATAL_FAILURE(BobGetsThePushTheBadgeAndThePost());
  ASSERT_NO_FATAL_FAILURE(CyLikesAndReports());
  ASSERT_NO_FATAL_FAILURE(BobUnlikesAndUnfollows());
  ASSERT_NO_FATAL_FAILURE(AnnClonesAndDeletes());
  ASSERT_NO_FATAL_FAILURE(NobodyFindsItAnyMore());
  // The app may log a failure and carry on, so this finds errors that no step has noticed.
  EXPECT_THAT(log.Failures(), IsEmpty());

  // Other devices change these items too, and a store sees the same words from each.
  EXPECT_THAT(UpdateExpressions(),
              IsSupersetOf({
                  "SET #Sc = #Sc + :scinc",
                  "SET #RV = #RV + :incr, #LV = #LV + :incr, #RK = :rkv, #RKC = :rkcv",
                  "SET #TV = if_not_exists (#TV, :zero) + :incr",
                  "SET #RD = #RD + :incr, #LD = #LD + :incr, #RK = :rkv, #RKC = :rkcv",
                  "SET #TD = #TD + :incr",
                  "SET #L = #L + :incr, #RK = :rkv",
                  "SET #L = #L + :incr",
                  "SET #L = #L - :decr, #RK = :rkv",
                  "SET #L = #L - :decr",
                  "SET #Q = #Q + :incr",
                  "SET #Q = #Q - :decr",
                  "SET #VT = :vtv, #FN = :fnv, #FL = :flv",
                  "SET #Q = if_not_exists (#Q, :zero) + :one",
                  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one expression, in two
                  "SET #C = if_not_exists (#C, :zero) + :rinc, #E = if_not_exists (#E, :zero) + "
                  ":rinc, #S = if_not_exists (#S, :ns)",
                  "SET #Sc = #Sc - :scdec, #TD = #TD - :ddec, #TV = if_not_exists (#TV, :vdec) - "
                  ":vdec",
              }));
  // A scene with a new photo waits for the backend's rank, category and tags.
  EXPECT_THAT(UpdateExpressions(),
              Contains(AllOf(StartsWith("SET #Key0 = :val0, #Key1 = :val1, #Key2 = :val2"),
                             HasSubstr("#Key6 = if_not_exists(#Key6, :val6)"),
                             EndsWith(" REMOVE #RC, #T1, #T2, #FL"))));
}

void Story::AnnPublishesWithTags() {
  Listen();
  HeadScene& scene = Stage().Scene();
  Stage().Open(test::Portraits()[0]);
  Stage().Strike(StandardPose("jaw"));
  for (auto& track : scene.GetChar(0).GetControlTracks()) {
    // Clearing the first quarter of each track makes the head move between rest and the pose. The
    // frames at 0 and 2 have to differ for the check that ends this step.
    std::fill_n(track.animTrack.begin(), track.animTrack.size() / 4, Vec2());
  }
  scene.SetShareTag1("Navy!");
  scene.SetShareTag2("Code");
  ASSERT_EQ(Publish(), Uploaded::Success);
  first = scene.GetGuid();
  photo = scene.GetBGImageChecksum();

  const VelvaneScene row = StoredScene(ann, first);
  // The tags are stored in lower case and without the mark, "Navy!" as "navy". Rank and category
  // are there because Publish also waits for what follows the upload.
  EXPECT_THAT(std::tie(row.Name, row.ImageId, row.Tag1, row.Tag2, row.RankCat, row.Rank),
              FieldsAre("Ann", photo, "navy", "code", "n", Gt(0)));
  EXPECT_EQ(row.CreateTimeUTC, row.ModTimeUTC);
  EXPECT_EQ(StoredUser(ann).Scenes, 1);
  EXPECT_TRUE(Stored<ZemblorImage>(photo, first));

  // As her device shows the scene when she opens it again.
  ASSERT_TRUE(scene.Load(Aws().GetMyLocalScenePath(first), true, false, false));
  annsFrames = Frames();
  // If the two frames were alike, Bob's comparison with them would say nothing about the
  // animation.
  ASSERT_LT(test::Psnr(annsFrames[0], annsFrames[1]), 45);
}

void Story::BobFindsItAndDrawsTheSameFrames() {
  bob = Join("Bob");
  // The search ignores case and looks at both tags, as "navy" is the first and "code" the second.
  EXPECT_THAT(IdsIn(Tagged("NAVY")), ElementsAre(first));
  EXPECT_THAT(IdsIn(Tagged("code")), ElementsAre(first));
  AwaitTrending(ElementsAre(first));
  const SceneList byAnn = NewestOf(ann);
  ASSERT_THAT(IdsIn(byAnn), ElementsAre(first));

  const SceneList pictures =
      Ask<SceneList>([&](auto done) { Aws().ImageSearchFace("Navy", 5, true, done); });
  ASSERT_THAT(pictures, Pointee(SizeIs(1)));
  EXPECT_THAT(pictures->front()->ImageURL, HasSubstr(photo));

  const auto [thumbResult, key, thumb] = Ask<CloudFiles::FileResults, std::string, Path>(
      [&](auto done) { Aws().CacheSceneThumb(*byAnn->front(), done); });
  EXPECT_EQ(thumbResult, CloudFiles::FileResults::Success);
  // This call has no callback, and its effect is waited for further down, before the counts are
  // read.
  Aws().IncrementViewCounts(*byAnn->front());

  const auto [result, record, path] = Download(ann, first);
  ASSERT_EQ(result, Downloaded::Success);
  ASSERT_TRUE(Stage().Scene().Load(path, true, false, false));
  const std::vector<Picture> frames = Frames();
  // The scene has been through the cloud and still has to look almost the same, far closer than
  // Ann's two frames are to each other.
  EXPECT_GT(test::Psnr(frames[0], annsFrames[0]), 60);
  EXPECT_GT(test::Psnr(frames[1], annsFrames[1]), 60);

  // The backend counts the author's view with the scene's, and the app's own count of it changes
  // nothing more.
  RunUntil(
      [&] { return UpdateExpressions().contains("SET #TV = if_not_exists (#TV, :zero) + :incr"); });
  // The check waits until the app's own update has been sent, because a total of 1 before that
  // would not show that the view is counted once.
  EXPECT_EQ(StoredUser(ann).TotalViews, 1);
  const VelvaneScene row = StoredScene(ann, first);
  EXPECT_THAT(std::tie(row.RecentViews, row.LifeViews, row.RecentDownloads, row.LifeDownloads),
              FieldsAre(1, 1, 1, 1));
  EXPECT_EQ(StoredUser(ann).TotalDownloads, 1);
}

void Story::BobLikesAndFollows() {
  Listen();
  Like(first);
  EXPECT_EQ(Ask<VelvaneAws::IsLikedResults>([&](auto done) { Aws().IsLiked(ann, first, done); }),
            VelvaneAws::IsLikedResults::Yes);
  EXPECT_THAT(IdsIn(LikedBy(bob)), ElementsAre(first));
  // One like changes three rows: the scene's, its author's and that of the user who gave it.
  EXPECT_EQ(StoredScene(ann, first).Likes, 1);
  EXPECT_EQ(StoredUser(ann).Likes, 1);
  EXPECT_EQ(StoredUser(bob).Liked, 1);

  Follow(ann);
  EXPECT_EQ(Ask<VelvaneAws::IsFollowingResults>([&](auto done) { Aws().IsFollowing(ann, done); }),
            VelvaneAws::IsFollowingResults::Yes);
  // A new follower's row starts at 3. Ann's next post takes it down to 2, and it returns to 3 when
  // Bob has looked at that post.
  EXPECT_EQ(Stored<VelvaneFollower>(ann, bob).value().Pushes, 3);
  EXPECT_EQ(StoredUser(ann).Followers, 1);
  EXPECT_EQ(StoredUser(bob).Following, 1);
  EXPECT_THAT(IdsIn(Feed()), ElementsAre(first));
  // The scene in the feed is older than the follow, so it does not count as news.
  EXPECT_EQ(Aws().GetNewFollowUpdateCount(), 0);
}

void Story::AnnHearsOfTheLikeAndPostsAgain() {
  Become("Ann");
  Listen();
  // Bob's like came while Ann's device was not in use, and the notification still reaches her. It
  // names the scene as user id and scene id with a comma between.
  EXPECT_THAT(NextPush(), Contains(Pair("PresentQuor", ann + "," + first)));
  EXPECT_THAT(Ask<UserList>([&](auto done) { Aws().QueryAllFollowers(ann, {}, nullptr, done); }),
              Pointee(ElementsAre(Field(&UserQueryItem::Name, "Bob"))));

  second = NewPlainScene().GetGuid();
  // Both times are the server's, unlike the scene's, which the app reckons from its estimate.
  const std::int64_t followTime = Stored<VelvaneFollowing>(bob, ann).value().ModTime;
  ASSERT_EQ(Publish(), Uploaded::Success);
  EXPECT_EQ(StoredUser(ann).Scenes, 2);
  // The backend tells the followers some time after the publication has succeeded, so both rows
  // are waited for. The old time was read before publishing, or the change might have been missed.
  RunUntil([&] { return Stored<VelvaneFollower>(ann, bob).value().Pushes == 2; });
  RunUntil([&] { return Stored<VelvaneFollowing>(bob, ann).value().ModTime > followTime; });
}

void Story::BobGetsThePushTheBadgeAndThePost() {
  Become("Bob");
  // The badge is read before the feed, because opening the feed sets it back to 0.
  EXPECT_EQ(Aws().GetNewFollowUpdateCount(), 1);
  Listen();
  EXPECT_THAT(NextPush(), IsSupersetOf({Pair("NotifyCat", std::string("NewPost")),
                                        Pair("PresentQuor", ann + "," + second)}));

  const SceneList feed = Feed();
  ASSERT_THAT(IdsIn(feed), ElementsAre(second, first));
  EXPECT_EQ(Aws().GetNewFollowUpdateCount(), 0);
  EXPECT_FALSE(feed->front()->Viewed);

  Aws().MarkFollowingViewedAndSubscribe(*AccountOf(ann), second);
  Settle();
  // The feed was fetched before the marking, so the row that the list already holds has to change
  // in place.
  EXPECT_TRUE(feed->front()->Viewed);
  EXPECT_EQ(Stored<VelvaneFollower>(ann, bob).value().Pushes, 3);
  EXPECT_GE(Stored<VelvaneFollowing>(bob, ann).value().ViewTime, feed->front()->ModTimeUTC);
}

void Story::CyLikesAndReports() {
  cy = Join("Cy");
  Follow(ann);
  // Cy follows after both posts were made and still gets them, newest first.
  EXPECT_THAT(IdsIn(Feed()), ElementsAre(second, first));
  Like(first);
  EXPECT_EQ(StoredScene(ann, first).Likes, 2);

  EXPECT_TRUE(Report(ann, first));
  // The scene leaves the lists of the user who reported it, while its row stays in the backend and
  // counts the complaint.
  EXPECT_THAT(IdsIn(NewestOf(ann)), ElementsAre(second));
  EXPECT_THAT(IdsIn(Tagged("navy")), IsEmpty());
  EXPECT_EQ(Stored<VelvaneComplaint>(cy, ann + "," + first).value().Category, "Spam");
  const VelvaneComplaintRank tally = Stored<VelvaneComplaintRank>(ann, first).value();
  // Report files its complaint against the tag, so BadTag goes up along with the total.
  EXPECT_THAT(std::tie(tally.Status, tally.Complaints, tally.BadTag), FieldsAre("New", 1, 1));
  EXPECT_EQ(StoredScene(ann, first).Complaints, 1);
  EXPECT_EQ(StoredUser(ann).ComplaintsReceived, 1);
  EXPECT_EQ(StoredUser(cy).ComplaintsFiled, 1);
}

void Story::BobUnlikesAndUnfollows() {
  Become("Bob");
  Aws().RemoveLike(Record(ann, first), AccountOf(ann));
  Aws().RemoveFollow(ann);
  Settle();
  EXPECT_THAT(IdsIn(LikedBy(bob)), IsEmpty());
  EXPECT_THAT(IdsIn(Feed()), IsEmpty());
  EXPECT_FALSE(Stored<VelvaneFollower>(ann, bob));
  EXPECT_EQ(StoredScene(ann, first).Likes, 1);
  const VelvaneUser author = StoredUser(ann), fan = StoredUser(bob);
  // Of the two likes and two followers Cy's remain, so the author keeps 1 of each, while Bob's own
  // counts go back to 0.
  EXPECT_THAT(std::tie(author.Likes, author.Followers, fan.Liked, fan.Following),
              FieldsAre(1, 1, 0, 0));
}

void Story::AnnClonesAndDeletes() {
  Become("Ann");
  const SceneList mine = MyScenes();
  ASSERT_THAT(IdsIn(mine), ElementsAre(second, first));
  // The list has the newest first, so its last row is the first scene.
  const auto clone =
      Ask<std::optional<std::string>>([&](auto done) { Aws().CloneScene(*mine->back(), done); });
  ASSERT_TRUE(clone);
  // The clone has another id, but its file is the same to the byte.
  EXPECT_EQ(ReadFile(Aws().GetMyLocalScenePath(*clone)),
            ReadFile(Aws().GetMyLocalScenePath(first)));

  const std::int64_t followTime = Stored<VelvaneFollowing>(cy, ann).value().ModTime;
  ASSERT_EQ(Delete(first), Deleted::Success);
  EXPECT_FALSE(Stored<VelvaneScene>(ann, first));
  EXPECT_FALSE(Stored<ZemblorImage>(photo, first));
  for (const auto kind : CloudSceneFiles::AllSceneFiles) {
    EXPECT_FALSE(HasObject(kind, first));
    // The other scene's files show that the deletion goes by scene and not by user.
    EXPECT_TRUE(HasObject(kind, second));
  }
  const VelvaneUser author = StoredUser(ann);
  // Two scenes less one leave 1. The deleted scene takes its share out of the author's totals:
  // Cy's remaining like, one view and one download, which brings each to 0.
  EXPECT_THAT(std::tie(author.Scenes, author.Likes, author.TotalViews, author.TotalDownloads),
              FieldsAre(1, 0, 0, 0));
  // Cy did nothing, yet the like is gone from Cy's count too, because its scene no longer exists.
  EXPECT_EQ(StoredUser(cy).Liked, 0);
  RunUntil([&] { return Stored<VelvaneFollowing>(cy, ann).value().ModTime > followTime; });

  std::map<std::string, bool> isPublic;
  // The list is named in the loop's head to keep it alive, since the rows of a temporary list
  // could be gone before the loop reads them.
  for (const SceneList list = MyScenes(); const SceneRow& row : *list)
    isPublic[row->SceneId] = row->Shared;
  // Deleting takes the scene out of the cloud and leaves it on Ann's device, where it counts as
  // unshared, like the new clone.
  EXPECT_THAT(isPublic,
              UnorderedElementsAre(Pair(first, false), Pair(second, true), Pair(*clone, false)));
}

void Story::NobodyFindsItAnyMore() {
  Become("Cy");
  EXPECT_THAT(IdsIn(NewestOf(ann)), ElementsAre(second));
  EXPECT_THAT(IdsIn(Feed()), ElementsAre(second));
  EXPECT_THAT(IdsIn(Tagged("navy")), IsEmpty());
  EXPECT_THAT(IdsIn(LikedBy(cy)), IsEmpty());
  EXPECT_THAT(IdsIn(Ask<SceneList>(
                  [&](auto done) { QuerySceneHelper(Aws()).QuerySceneTrendingBegin(100, done); })),
              IsEmpty());
  // The photo's entry went with the scene, so the picture search has to succeed and find nothing.
  EXPECT_THAT(Ask<SceneList>([&](auto done) { Aws().ImageSearchFace("navy", 5, true, done); }),
              Pointee(IsEmpty()));
  // A scene that was deleted is told apart from a request that failed, which would give Error.
  EXPECT_EQ(std::get<Downloaded>(Download(ann, first)), Downloaded::NotAvailable);

  // The backend makes this list later, so the scene may still be in it for a moment after the
  // deletion.
  AwaitTrending(Not(Contains(first)));
  EXPECT_THAT(IdsIn(Ask<SceneList>([&](auto done) { Aws().GetFeaturedScenes(done); })),
              Not(Contains(first)));
}

// Failures

using Request = std::vector<std::string>;

TEST_P(Story, APublicationThatFailsAtAnyRequestLosesNothingAndCanBeRepeated) {
  // Each entry picks out one request of a publication, and a request has to contain all of the
  // entry's strings to be refused.
  const Request requests[] = {{"GetItem", "VelvaneScenes"},  {"Query", "ZemblorImages"},
                              {"PUT /zemblor-userimages/"},  {"PutItem", "ZemblorImages"},
                              {"PUT /velvane-scenethumbs/"}, {"PUT /velvane-animthumbs/"},
                              {"PUT /velvane-scenes/"},      {"UpdateItem", "VelvaneScenes"}};
  for (int published = 0; const Request& request : requests) {
    SCOPED_TRACE(PrintToString(request));
    const std::string sceneId = NewPlainScene().GetGuid();
    gateway.Refuse(request);
    EXPECT_EQ(Publish(), Uploaded::Error);
    gateway.PassAll();
    // A row without its files would be a scene that others can find but not open, so a failure at
    // any of these points must leave none.
    EXPECT_FALSE(Stored<VelvaneScene>(ann, sceneId));
    EXPECT_EQ(StoredUser(ann).Scenes, published);
    // Even a publication refused at a reading request has to leave the scene on the device.
    // Loading that file also means that the repeat below publishes what was kept, not what was
    // still in memory.
    ASSERT_TRUE(Stage().Scene().Load(Aws().GetMyLocalScenePath(sceneId), true, false, false));

    EXPECT_EQ(Publish(), Uploaded::Success);
    // The count goes up by one for each scene and not for each attempt, from 1 to 8 over the loop.
    EXPECT_EQ(StoredUser(ann).Scenes, ++published);
  }

  Join("Bob");
  const Ids scenes = IdsIn(NewestOf(ann));
  EXPECT_THAT(scenes, SizeIs(std::size(requests)));
  for (const std::string& sceneId : scenes) {
    // Bob's device has none of these scenes, so what it loads has to come from the cloud, whole in
    // spite of the earlier failure.
    EXPECT_TRUE(Stage().Scene().Load(std::get<Path>(Download(ann, sceneId)), true, false, false));
  }
}

TEST_P(Story, ADeletionThatFailsAtAnyRequestChangesNothingAndCanBeRepeated) {
  first = NewPlainScene().GetGuid();
  ASSERT_EQ(Publish(), Uploaded::Success);
  bob = Join("Bob");
  Like(first);
  Become("Ann");

  for (const Request& request :
       {Request{"GetItem", first}, Request{"DeleteItem", "VelvaneScenes"}}) {
    SCOPED_TRACE(PrintToString(request));
    // The result is not used. The call makes the app hold its gallery before the deletion fails,
    // so that the check below would notice a scene taken out of it too early.
    MyScenes();
    gateway.Refuse(request);
    EXPECT_EQ(Delete(first), Deleted::Error);
    EXPECT_THAT(MyScenes(), Pointee(ElementsAre(Pointee(Field(&SceneQueryItem::Shared, true)))));
    EXPECT_TRUE(HasObject(CloudSceneFiles::SceneFile::Scene, first));
    EXPECT_TRUE(Stored<VelvaneLikes>(bob, ann + "," + first));
    const VelvaneUser author = StoredUser(ann);
    // The backend's row and the app's own copy are both checked, as a count lowered before the
    // deletion succeeded would show in either.
    EXPECT_THAT(std::tie(author.Scenes, author.Likes, Me().Scenes, Me().Likes),
                FieldsAre(1, 1, 1, 1));
  }

  gateway.PassAll();
  EXPECT_EQ(Delete(first), Deleted::Success);
  EXPECT_FALSE(Stored<VelvaneScene>(ann, first));
  EXPECT_FALSE(Stored<VelvaneLikes>(bob, ann + "," + first));
  // The deletion has taken the scene and its likes from the backend, but the file on the device
  // still loads.
  EXPECT_TRUE(Stage().Scene().Load(Aws().GetMyLocalScenePath(first), true, false, false));
}

}  // namespace
