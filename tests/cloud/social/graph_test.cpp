// Likes, follows, friends and complaints.

#include "cloud/social/following_cache.h"
#include "core/stored_file.h"
#include "tests/cloud/social/social_fixture.h"

namespace {

using namespace testing;
using namespace QV;

/// Bob is at his device, and Ann has a scene.
class Graph : public test::SocialFixture {
 protected:
  bool Follows(const std::string& follower, const std::string& followed) {
    // A follow is stored as two rows, one under each user. Each call also checks that they exist
    // or are missing together, so half a follow fails the test whatever is returned.
    const bool hasRow = Stored<VelvaneFollowing>(follower, followed).has_value();
    EXPECT_EQ(Stored<VelvaneFollower>(followed, follower).has_value(), hasRow);
    return hasRow;
  }

  // Members are initialised in this order, so the scene exists before Bob joins, and Bob is the
  // current user when a test begins.
  std::string scene = PlantScene({.UserId = ann, .ModTimeUTC = 10});
  std::string bob = Join("Bob");
};

TEST_F(Graph, ALikeOrUnlikeThatComesToNothingLeavesEveryCountAsItWas) {
  const SceneRecord record = Record(ann, scene);
  const VelvaneAws::Account author = AccountOf(ann);
  // The liker's total, the scene's likes and the author's likes must move together, or the user
  // would see figures that contradict each other.
  const auto counts = [&] { return std::tuple(Me().Liked, record->Likes, author->Likes); };
  const auto expectSettled = [&](int likes) {
    Settle();
    EXPECT_THAT(counts(), FieldsAre(likes, likes, likes));
    EXPECT_EQ(StoredScene(ann, scene).Likes, likes);
  };

  // There is no like to take back, so the counts must not fall below zero.
  Aws().RemoveLike(record, author);
  expectSettled(0);
  gateway.Refuse({"VelvaneLikes"});
  Aws().AddLike(record, author);
  // The counts change at once, before the store has answered. The refusal then takes the change
  // back.
  EXPECT_THAT(counts(), FieldsAre(1, 1, 1));
  expectSettled(0);

  gateway.PassAll();
  // The second call comes before the first has settled and must not count again.
  Aws().AddLike(record, author);
  Aws().AddLike(record, author);
  expectSettled(1);
  gateway.Refuse({"VelvaneLikes"});
  Aws().RemoveLike(record, author);
  // The same in reverse: the unlike shows at once, and the like returns when its removal is
  // refused.
  EXPECT_THAT(counts(), FieldsAre(0, 0, 0));
  expectSettled(1);
}

/// The same on either store: its own, and the outside services.
class Unliking : public test::SocialFixture, public WithParamInterface<test::Store> {
 protected:
  Unliking() : SocialFixture(GetParam()) {}

  std::string scene = PlantScene({.UserId = ann, .ModTimeUTC = 10});
  std::string bob = Join("Bob");
};
INSTANTIATE_TEST_SUITE_P(, Unliking, test::BothStores, test::StoreName);

TEST_P(Unliking, TakesTheLikeBackFromTheSceneItsAuthorAndTheLiker) {
  const auto stored = [&] {
    return std::tuple(StoredScene(ann, scene).Likes, StoredUser(ann).Likes, StoredUser(bob).Liked);
  };
  Aws().AddLike(Record(ann, scene), AccountOf(ann));
  Settle();
  ASSERT_THAT(stored(), FieldsAre(1, 1, 1));
  Aws().RemoveLike(Record(ann, scene), AccountOf(ann));
  Settle();
  EXPECT_THAT(stored(), FieldsAre(0, 0, 0));
  // The like's own row has to go as well. If it stayed behind, the counts would be right but the
  // scene would still be on record as liked.
  EXPECT_FALSE(Stored<VelvaneLikes>(bob, CloudLikes::GetLikedString(ann, scene)));
}

TEST_F(Graph, AnAuthorHearsOfAFewLikesAndOfRoundTotals) {
  const VelvaneAws::Account author = AccountOf(ann);
  author->SnsEndpoints = {"somewhere"};
  // Returns all notices for the scene so far, not those of this one call. That is why a second
  // like after an unlike still gives 1.
  const auto like = [&](const std::string& sceneId) {
    Aws().AddLike(Record(ann, sceneId), author);
    Settle();
    return gateway.Count({"zkl-likenotify-live", sceneId});
  };

  EXPECT_EQ(like(scene), 1);
  Aws().RemoveLike(Record(ann, scene), author);
  Settle();
  EXPECT_EQ(like(scene), 1) << "The same notice is not repeated";
  // This like is the scene's fourth, which is no longer among the few that are announced.
  EXPECT_EQ(like(PlantScene({.UserId = ann, .Likes = 3})), 0);
  // The author's likes now stand at 2, so these make 3, 4 and 5. The fifth is announced as a round
  // total, with no scene named, and therefore counts 0 for its scene.
  for (const int notices : {1, 1, 0}) EXPECT_EQ(like(PlantScene({.UserId = ann})), notices);
  EXPECT_EQ(gateway.Count({R"("SceneId":null,"Count":5)"}), 1);

  // The lower bound is excluded: going from 4 to 11 passes 5, going from 5 to 9 passes nothing.
  // Between ten and twenty million there is no threshold either.
  EXPECT_EQ(VelvaneAws::LikeThresholdBetween(4, 11), 5);
  EXPECT_EQ(VelvaneAws::LikeThresholdBetween(5, 9), std::nullopt);
  EXPECT_EQ(VelvaneAws::LikeThresholdBetween(10'000'000, 20'000'000), std::nullopt);
}

TEST_F(Graph, AFollowCountsOnceAndEitherSideCanEndIt) {
  // A limit of 0 turns down even the first follow.
  Tuner::Data.MaxFollows = 0;
  Follow(ann);
  EXPECT_FALSE(Follows(bob, ann));
  Tuner::Data.MaxFollows = 9;
  // The repeated follow and Bob's follow of himself must both come to nothing, leaving one.
  for (const std::string& userId : {ann, ann, bob}) Follow(userId);
  EXPECT_TRUE(Follows(bob, ann));
  EXPECT_EQ(Me().Following, 1);
  EXPECT_EQ(StoredUser(ann).Followers, 1);

  Become("Ann");
  // Ann ends Bob's follow of her, then one of her own that never existed. The second must not push
  // any count to -1.
  Aws().RemoveFollower(bob);
  Aws().RemoveFollow(bob);
  Settle();
  EXPECT_FALSE(Follows(bob, ann));
  const VelvaneUser author = StoredUser(ann), fan = StoredUser(bob);
  EXPECT_THAT(
      std::tie(Me().Followers, author.Followers, author.Following, fan.Following, fan.Followers),
      FieldsAre(0, 0, 0, 0, 0));
}

TEST_F(Graph, AViewRepairsALiveFollowButBringsNoEndedOneBack) {
  // Bob does not follow Ann yet, and viewing her scene must not create the rows.
  Aws().MarkFollowingViewedAndSubscribe(*AccountOf(ann), scene);
  Settle();
  EXPECT_FALSE(Follows(bob, ann));

  // With this table refused the follow lacks its row on Ann's side. The views below have to supply
  // it, as Follows demands both.
  gateway.Refuse({"VelvaneFollowers"});
  Follow(ann);
  gateway.PassAll();
  Aws().UpdateVelvaneUserOnFocus(true);
  for (int i = 0; i < 2; ++i) Aws().MarkFollowingViewedAndSubscribe(*AccountOf(ann), scene);
  Settle();
  EXPECT_TRUE(Follows(bob, ann));
  // Over the three calls of this test there are just two writes of the view time.
  EXPECT_EQ(gateway.Count({"UpdateItem", "ViewTime"}), 2);
}

TEST_F(Graph, OnlyACompleteListPutsACountRight) {
  for (const auto& [name, likes] : {std::pair("zed", 9), {"Amy", 5}, {"", 3}, {"Max", 1}}) {
    Plant(VelvaneFollowing{.UserId = fmt::format("user{}", likes),
                           .Following = bob,
                           .FollowerName = name,
                           .FollowerLikes = likes});
  }
  const auto named = [](auto... names) {
    return Pointee(ElementsAre(Field(&UserQueryItem::Name, names)...));
  };
  const auto [best, next] =
      Ask<UserList, cloud::Item>([&](auto done) { Aws().QueryFollowers(bob, 2, {}, done); });
  // The page is chosen by likes, 9 and 5, but ordered by name, so Amy comes before zed.
  EXPECT_THAT(best, named("Amy", "zed"));
  // Continues from the first page, whose entries stay in front. The follower without a name is
  // left out.
  EXPECT_THAT(Ask<UserList>([&](auto done) { Aws().QueryAllFollowers(bob, next, best, done); }),
              named("Amy", "zed", "Max"));
  // A listing that began with a page handed in does not correct the count.
  EXPECT_EQ(Me().Followers, 0);

  // With no starting point and no earlier list this reads everything. The count becomes 4, which
  // includes the nameless follower that the list does not show.
  Ask<UserList>([&](auto done) { Aws().QueryAllFollowers(bob, {}, nullptr, done); });
  Settle();
  EXPECT_EQ(Me().Followers, 4);
  EXPECT_EQ(StoredUser(bob).Followers, 4);
}

TEST_F(Graph, TheFeedAsksOnlyForUsersWhoHaveChanged) {
  const std::string newer = PlantScene({.UserId = "cy", .ModTimeUTC = 20});
  Plant(VelvaneFollowing{.UserId = bob, .Following = ann, .ModTime = 10, .ViewTime = 10});
  Plant(VelvaneFollowing{.UserId = bob, .Following = "cy", .ModTime = 20});
  const auto queries = [&] { return gateway.Count({"UserId-ModTimeUTC-index"}); };

  // Only the query for cy's scenes fails, so the feed holds Ann's scene alone, and the second call
  // returns that same list.
  gateway.Refuse({"UserId-ModTimeUTC-index", R"("cy")"});
  const SceneList partial = Feed();
  EXPECT_THAT(IdsIn(partial), ElementsAre(scene));
  EXPECT_EQ(Feed(), partial);
  gateway.PassAll();

  Become("Bob");
  const SceneList feed = Feed();
  ASSERT_THAT(IdsIn(feed), ElementsAre(newer, scene));
  // Ann's row was viewed at 10, the time of its last change. The row for cy has no view time, so
  // that scene is new to Bob.
  EXPECT_TRUE(!feed->front()->Viewed && feed->back()->Viewed);
  // Ann's and the refused one for cy come first, then cy's again. Ann has not changed, so her
  // scenes come from the cache.
  EXPECT_EQ(queries(), 3);

  // Scenes cached under another limit per user no longer serve, so both users are asked again: 3 +
  // 2 = 5.
  ++Tuner::Data.MaxFollowResultsPerUser;
  Aws().PostNotificationReceived();
  EXPECT_THAT(IdsIn(Feed(1)), ElementsAre(newer));
  EXPECT_EQ(queries(), 5);
}

TEST_F(Graph, TheUsersOwnLikeShowsInListsFromBeforeIt) {
  Plant(VelvaneFollowing{.UserId = bob, .Following = ann, .ModTime = 10});
  // The backend's file of lists, as it was made with this many likes of the scene.
  const auto serveTrending = [&](int likes) {
    const auto rows = std::make_shared<SceneRows>(SceneRows{std::make_shared<SceneQueryItem>(
        SceneQueryItem{.UserId = ann, .SceneId = scene, .Likes = likes})});
    // The ETag changes with the number of likes, which marks each file served here as a different
    // one.
    gateway.Answer({"scenelists.wsl"},
                   test::Reply::Ok(AsText(SaveToBytes(ServerSceneLists{{"trending", rows}},
                                                      Storage::Flags::Compressed)),
                                   {{"ETag", std::to_string(likes)}}));
    Aws().InsureLatestSceneLists();
  };
  const auto likesOf = [&](const SceneList& list) {
    EXPECT_THAT(IdsIn(list), ElementsAre(scene));
    // A missing or empty list gives -1, which matches no expected count, instead of reading a
    // front that is not there.
    return list && !list->empty() ? list->front()->Likes : -1;
  };
  const auto shown = [&] {
    const SceneList trending = Ask<SceneList>([&](auto done) { Aws().GetTrendingScenes(done); });
    return std::pair(likesOf(trending), likesOf(Feed()));
  };
  serveTrending(0);
  ASSERT_EQ(shown(), std::pair(0, 0));

  const SceneRecord record = Record(ann, scene);
  const VelvaneAws::Account author = AccountOf(ann);
  Aws().AddLike(record, author);
  Settle();
  EXPECT_EQ(shown(), std::pair(1, 1)) << "The kept lists";
  Aws().InvalidateFollowing();
  EXPECT_EQ(shown(), std::pair(1, 1)) << "A feed from the cache of each user's scenes";
  serveTrending(1);
  EXPECT_EQ(shown(), std::pair(1, 1)) << "A file made after the like counts it once";

  // The last file served still says 1, so the unlike has to be taken off that figure for the lists
  // to show 0.
  Aws().RemoveLike(record, author);
  Settle();
  EXPECT_EQ(shown(), std::pair(0, 0));

  gateway.Refuse({"VelvaneLikes"});
  Aws().AddLike(record, author);
  Settle();
  EXPECT_EQ(shown(), std::pair(0, 0)) << "A like that was not stored";
}

TEST_F(Graph, AFollowRowThatNamesNobodyAsksForNobodysScenes) {
  // The first row lacks "Following" and is also the newer one, so it is met first if rows are
  // taken by time. Doubled braces are literal ones to fmt; {0} is Bob and {1} is Ann.
  gateway.Answer({"UserId-ModTime-index"},
                 test::Reply::Ok(fmt::format(R"({{"Count":2,"ScannedCount":2,"Items":[
                     {{"UserId":{{"S":"{0}"}},"ModTime":{{"N":"20"}}}},
                     {{"UserId":{{"S":"{0}"}},"Following":{{"S":"{1}"}},"ModTime":{{"N":"10"}}}}]}})",
                                             bob, ann)));
  EXPECT_THAT(IdsIn(Feed()), ElementsAre(scene));
  EXPECT_EQ(gateway.Count({"UserId-ModTimeUTC-index"}), 1);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Graph, TheFeedsCacheDropsTheQuietestUserAndSurvivesDamage) {
  Tuner::Data.MaxCachedFollows = 2;
  // The planted file names a user but holds no scenes for it. Loading must still yield a cache
  // that can be filled and saved.
  ReplaceFile(
      QueryFollowingLatestCache::GetPath(),
      AsBytes(R"(Storage:{"version": 2, "maxFollowResultsPerUser": 25, "userIds": ["a"]})"));
  QueryFollowingLatestCache cache = QueryFollowingLatestCache::Load();
  // Three users go into a cache for two, so the one with the oldest time, 10, has to give way,
  // although it was neither first nor last to be added.
  for (const int time : {30, 10, 20}) cache.Insert(std::to_string(time), {}, time);
  cache.Save();

  cache = QueryFollowingLatestCache::Load();
  EXPECT_FALSE(cache.Lookup("10", 10));
  EXPECT_TRUE(cache.Lookup("20", 20));
  // The entry was stored for time 30. A user who has changed since, at 31, must be asked for
  // again.
  EXPECT_FALSE(cache.Lookup("30", 31));
}

TEST_F(Graph, FriendsOnTheSocialNetworkAreLinkedOnce) {
  const auto link = [&](const std::string& id, const Ids& friends) {
    // The account is tied to the login first, and the setup has settled before the friends are
    // updated.
    Social().LogInAs({.id = id, .token = "token-" + id, .friendIds = friends});
    ASSERT_TRUE(Ask<bool>([&](auto done) { Aws().SetFbTbToThisAccount(done); }));
    Aws().NewFacebookSetupAsync();
    Settle();
    Aws().UpdateFacebookAndFriendDataAsync();
    Settle();
  };
  link("2", {"1"});
  // Ann has not linked her account yet, so Bob's friend "1" leads to nobody.
  EXPECT_FALSE(Follows(bob, ann));

  Become("Ann");
  // The list holds a duplicate, Ann herself and a friend without an account. Each is recorded once
  // as processed, and Bob gets a single notice.
  link("1", {"2", "2", "1", "3"});
  EXPECT_TRUE(Follows(ann, bob) && Follows(bob, ann));
  EXPECT_THAT(Stored<ZemblorFriends>(bob).value().Friends, ElementsAre(ann));
  EXPECT_THAT(Stored<VelvaneProcFriends>(ann).value().ProcFbIds, ElementsAre("1", "2", "3"));
  EXPECT_THAT(Stored<VelvaneProcFriends>(bob).value().ProcCuIds, ElementsAre(ann));
  EXPECT_EQ(gateway.Count({"zkl-joinnotify-live", bob, R"("UseFbFirstName":true)"}), 1);

  // Bob is already recorded as processed, so a later sync must not bring back a follow that Ann
  // has ended.
  Aws().RemoveFollow(bob);
  Settle();
  Aws().UpdateFriendsAsync();
  Settle();
  EXPECT_FALSE(Follows(ann, bob));

  // As if Ann's sync had ended before it could mark Bob's row.
  Plant(VelvaneProcFriends{.Id = bob});
  Become("Bob");
  Aws().UpdateFriendsAsync();
  Settle();
  EXPECT_TRUE(Follows(ann, bob));
  EXPECT_EQ(gateway.Count({"zkl-joinnotify-live", R"("UseFbFirstName":false)"}), 1);
  EXPECT_THAT(log.Failures(), IsEmpty());
  for (const char* added : {"ADD #F :nf", "ADD #F :nf, #C :nc", "ADD #C :nc"}) {
    // The closing quote is part of the pattern. Without it the first expression would also match
    // requests that carry the second.
    EXPECT_GT(gateway.Count({fmt::format(R"("UpdateExpression":"{}")", added)}), 0) << added;
  }
}

TEST_F(Graph, AComplaintCountsOnceAndHidesTheSceneWhateverComesOfIt) {
  gateway.Refuse({"PutItem", "VelvaneComplaints"});
  EXPECT_FALSE(Report(ann, scene));
  // The report was not stored, yet the scene is hidden from the user who made it.
  EXPECT_THAT(IdsIn(NewestOf(ann)), IsEmpty());
  gateway.PassAll();

  // A banned user is told that the report succeeded, but the scene's count stays at 0.
  Aws().GetZemblorUser()->ComplaintBan = "Too many";
  EXPECT_TRUE(Report(ann, scene));
  EXPECT_EQ(StoredScene(ann, scene).Complaints, 0);

  Aws().GetZemblorUser()->ComplaintBan = "";
  EXPECT_TRUE(Report(ann, scene) && Report(ann, scene));
  EXPECT_EQ(StoredScene(ann, scene).Complaints, 1);
  EXPECT_EQ(Stored<VelvaneComplaintRank>(ann, scene).value().Complaints, 1);
  EXPECT_EQ(Me().ComplaintsFiled, 1);
  // The scene is Ann's, so naming Bob as its author finds nothing to report, and Bob is also the
  // one reporting.
  EXPECT_FALSE(Report(bob, scene));
}

TEST_F(Graph, OnlyAModeratorReopensAClearedScene) {
  Plant(VelvaneComplaintRank{.UserId = ann, .SceneId = scene, .Status = "OK"});
  // The user gets the usual answer, but no complaint is stored against a scene whose status is
  // "OK".
  EXPECT_TRUE(Report(ann, scene));
  EXPECT_FALSE(Stored<VelvaneComplaint>(bob, ann + "," + scene));

  // Names in this list are matched without regard to case, so "BOB" makes Bob a moderator. His
  // report then writes 1000 to the scene's rank row.
  Tuner::Data.Mods = "eve,BOB";
  EXPECT_TRUE(Report(ann, scene));
  EXPECT_EQ(gateway.Count({"UpdateItem", "VelvaneComplaintRank", R"({"N":"1000"})"}), 1);
}

}  // namespace
