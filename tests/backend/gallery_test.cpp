// What the backend does for published scenes: feeds, notices, the face search and the lists.
#include <fmt/format.h>

#include "backend/public_scenes.h"
#include "cloud/records/row_texts.h"
#include "core/json_text.h"
#include "core/stored_file.h"
#include "platform/base/crypto.h"
#include "platform/media/picture_codec.h"
#include "tests/backend/requests.h"
#include "tests/backend/thumbnails.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using backend::IntegerOf;
using backend::ListJob;
using backend::SceneKey;
using backend::TextOf;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;
using testing::UnorderedElementsAre;
using Texts = std::vector<std::string>;

constexpr std::int64_t PublishTime = 1'700'000'000'000;

/// Scenes and photos go by one hexadecimal digit here.
std::string Id(char digit) { return std::string(32, digit); }

/// The digits of the rows' scenes.
std::string ScenesIn(const QV::SceneList& list) {
  // One character stands for the whole id, as Id repeats it 32 times, so a list reads as "231" in
  // its own order. front() needs each row to have a SceneId that isn't empty.
  std::string digits;
  for (const QV::SceneRow& row : *list) digits += row->SceneId.front();
  return digits;
}

Texts LinksIn(const QV::SceneList& list) {
  Texts links;
  for (const QV::SceneRow& row : *list) links.push_back(row->TileLink);
  return links;
}

// Users act here mostly through their own clients, while the tests read the results from the
// database, the received pushes and the published list file. Each test starts with Ann, Bob and
// Eve signed up and no scenes.
class Gallery : public testing::TestWithParam<Store> {
 protected:
  struct User : BackendClient {
    std::string endpoint;
  };

  // The account's Name, put straight into the store, is the one the notices are expected to show;
  // the endpoint ties the user to what Pushes later receives.
  User SignUp(const std::string& name) {
    const BackendClient client = server.LogIn(name);
    server.Database().Put(tables::Accounts, {{"Id", S(client.id)}, {"Name", S(name)}});
    return {client, client.push.CreatePlatformEndpoint({"app", name}).Get()};
  }

  /// An animated, trending scene on a photo of its own, but for `attributes`.
  static Item Scene(const User& author, char digit, int rank, const Item& attributes = {}) {
    // ModTimeUTC adds the character's code, so a higher digit makes a later scene: '1' gives
    // PublishTime + 49, '5' gives + 53 and 'a' gives + 97. `attributes` goes in by the inner With,
    // ahead of the defaults, and wins where both name the same one.
    return With(With(SceneKey(author.id, Id(digit)), attributes),
                {{"Name", S("Author")},
                 {"ImageId", S(Id(digit))},
                 {"ThumbSize", S("192,256,VT,96,128,0.1")},
                 {"ModTimeUTC", N(PublishTime + digit)},
                 {"RankCat", S("n")},
                 {"Rank", N(rank)}});
  }

  /// As the app does: its thumbnails, then an update of the author's.
  static void Publish(const User& author, const Item& scene) {
    const Item key = SceneKey(author.id, TextOf(scene, "SceneId"));
    const std::string name = author.id + "/" + TextOf(scene, "SceneId");
    const QV::AwsUtils::ThumbSizes sizes =
        QV::AwsUtils::SplitThumbString(TextOf(scene, "ThumbSize"));
    // The sizes in the scene decide which files go up: "192,256,VT,96,128,0.1" gives a still of
    // 192x256 and an animated one of 96x128, "300,256" only a still.
    if (sizes.sizeX > 0) {
      Upload(author, buckets::SceneThumbs, name + ".jpg", AsText(Jpeg(sizes.sizeX, sizes.sizeY)))
          .Get();
    }
    if (!sizes.animThumbFormat.empty()) {
      Upload(author, buckets::AnimatedThumbs, name + ".vt",
             AsText(AnimatedThumb({sizes.animSizeX, sizes.animSizeY}, 2)))
          .Get();
    }
    Texts assignments;
    Item values;
    for (const auto& [name, value] : scene) {
      // The key's attributes name the row to update and can't be assigned in a SET, so the two ids
      // are left out. The others turn into "Rank = :Rank" with the value under ":Rank".
      if (key.contains(name)) continue;
      assignments.push_back(fmt::format("{0} = :{0}", name));
      values[":" + name] = value;
    }
    Update(author, tables::Scenes, key, fmt::format("SET {}", fmt::join(assignments, ", ")), values)
        .Get();
  }

  // A follow is two rows, one under each user: Following belongs to the follower and holds the
  // ModTime that the author's scenes move, Followers belongs to the followed and holds how many
  // pushes are left.
  void Follow(const User& follower, const User& followed, int pushes) {
    Put(follower, tables::Following,
        With(FollowKey(follower, followed), {{"FollowerLikes", N(0)}, {"ModTime", N(0)}}))
        .Get();
    Put(follower, tables::Followers, With(FollowerKey(follower, followed), {{"Pushes", N(pushes)}}))
        .Get();
  }

  static Item FollowKey(const User& follower, const User& followed) {
    return {{"UserId", S(follower.id)}, {"Following", S(followed.id)}};
  }
  static Item FollowerKey(const User& follower, const User& followed) {
    return {{"UserId", S(followed.id)}, {"Follower", S(follower.id)}};
  }

  void Ban(std::string_view table, const Item& key) {
    Update(server.Operator(), table, key, "SET Banned = :why", {{":why", S("Spam")}}).Get();
  }

  /// Each as "category|scene|text".
  static Texts Pushes(const User& user) {
    // Missing fields become empty text, so a notice without a scene reads "LikeCount||Your Quors
    // have 5 likes!".
    Texts pushes;
    const Json answer = user.Invoke("receive-pushes", {{"EndpointArn", user.endpoint}});
    for (const Json& push : answer.at("Messages")) {
      const Json& data = push.at("Data");
      pushes.push_back(fmt::format("{}|{}|{}", data.value("NotifyCat", ""),
                                   data.value("PresentQuor", ""), push.value("Body", "")));
    }
    return pushes;
  }

  // An empty result means that the bytes didn't load as lists; Lists throws then, while
  // AwaitTrending keeps waiting.
  std::optional<QV::ServerSceneLists> TryLists() {
    const Bytes file = Download(ann, buckets::Login, "scenelists.wsl").Get().body;
    return QV::Storage::LoadFromBytes<QV::ServerSceneLists>(file);
  }
  QV::ServerSceneLists Lists() { return TryLists().value(); }

  void AwaitTrending(std::string_view scenes) {
    const auto deadline = ListJob::Clock::now() + 90s;
    // The job may not have written its first file yet. The outside object store replaces a file
    // in place, so a read that meets a write can end in a timeout, and is repeated.
    const auto trending = [&] {
      // The two bracketed texts equal no list of scenes, not even the empty one, so waiting for ""
      // needs a file that was read and has an empty list. They also show up in the message if time
      // runs out.
      try {
        auto lists = TryLists();
        return lists ? ScenesIn((*lists)["trending"]) : std::string("(none yet)");
      } catch (const std::exception& error) {
        return std::string("(failed: ") + error.what() + ")";
      }
    };
    for (std::string seen; (seen = trending()) != scenes;) {
      ASSERT_LT(ListJob::Clock::now(), deadline) << seen;
      std::this_thread::sleep_for(20ms);
    }
  }

  // The answer has to be an empty object whether or not the request was acted on, so a test must
  // look at the stored row, the lists or the pushes to tell.
  static void PostProcess(const User& caller, const QV::PostProcessSceneParams& request) {
    EXPECT_EQ(
        caller.Invoke("zkl-postprocessscene-live", Json::parse(QV::Storage::ObjectToJson(request))),
        Json::object());
  }

  TestBackend server{GetParam()};
  const User ann = SignUp("Ann"), bob = SignUp("Bob"), eve = SignUp("Eve");
};
INSTANTIATE_TEST_SUITE_P(, Gallery, BothStores, StoreName);

TEST_P(Gallery, PostProcessingRanksAndTagsOnlyTheCallersCurrentScene) {
  Item scene = Scene(ann, 'a', 0);
  scene.erase("RankCat");
  Publish(ann, scene);
  const auto stored = [&] {
    return server.Database().Get(tables::Scenes, SceneKey(ann.id, Id('a')));
  };
  QV::PostProcessSceneParams request{.UserId = ann.id,
                                     .SceneId = Id('a'),
                                     .ModTimeUTC = PublishTime,
                                     .NewImageId = Id('a'),
                                     .RankCat = "n",
                                     .Rank = 77,
                                     .Tag1 = "Big Cats!"};
  PostProcess(ann, request);  // Of an earlier version of the scene.
  // The scene's own time is PublishTime + 97, so the first request with plain PublishTime doesn't
  // match it. From here the time matches and only the caller is wrong.
  request.ModTimeUTC = IntegerOf(scene, "ModTimeUTC");
  PostProcess(eve, request);
  EXPECT_EQ(stored(), scene);
  EXPECT_THAT(*Lists()["trending"], IsEmpty());

  PostProcess(ann, request);
  EXPECT_EQ(stored(), Scene(ann, 'a', 77, {{"Tag1", S("bigcats")}}));
  EXPECT_EQ(ScenesIn(Lists()["trending"]), "a");

  Delete(ann, tables::Scenes, SceneKey(ann.id, Id('a'))).Get();
  // A request for a deleted scene must not bring back a row holding just the rank and tag.
  PostProcess(ann, request);
  EXPECT_THAT(stored(), IsEmpty());
  for (const auto& [label, list] : Lists()) EXPECT_THAT(*list, IsEmpty()) << label;
}

TEST_P(Gallery, ANewPostIsPushedToFollowersUntilTheirPushesAreUsedUp) {
  Follow(bob, ann, 2);
  Follow(eve, ann, 2);
  // Eve's row in Followers stays with its 2 pushes; only her own Following row goes, and that has
  // to be enough to stop them.
  Delete(eve, tables::Following, FollowKey(eve, ann)).Get();
  Publish(ann, Scene(ann, 'a', 1));
  Publish(ann, Scene(ann, 'b', 1, {{"Flags", Set({"Unlisted"})}}));

  const auto announce = [&](const User& caller, char scene, bool send) {
    PostProcess(caller, {.Name = "Forged",
                         .UserId = ann.id,
                         .SceneId = Id(scene),
                         .SendNotifications = send,
                         .DecPushes = true});
  };
  // None of the three may reach Bob: the first asks for no notifications, the second is of an
  // unlisted scene, the third comes from someone other than the author.
  announce(ann, 'a', false);
  announce(ann, 'b', true);
  announce(eve, 'a', true);
  EXPECT_THAT(Pushes(bob), IsEmpty());

  // Three announcements meet a budget of 2, so Bob gets two pushes and the count stops at 0 and
  // doesn't go to -1.
  for (int i = 0; i < 3; ++i) announce(ann, 'a', true);
  const std::string push = fmt::format("NewPost|{},{}|Ann posted a new Quor!", ann.id, Id('a'));
  EXPECT_THAT(Pushes(bob), ElementsAre(push, push));
  EXPECT_THAT(Pushes(eve), IsEmpty());
  EXPECT_EQ(server.Database().Get(tables::Followers, FollowerKey(bob, ann)).at("Pushes"), N(0));
}

TEST_P(Gallery, PublishingAndDeletingMoveTheFollowersTimeAndCountingDoesNot) {
  Follow(bob, ann, 3);
  Follow(bob, eve, 3);
  const auto time = [&](const User& followed) {
    return IntegerOf(server.Database().Get(tables::Following, FollowKey(bob, followed)), "ModTime");
  };
  const Item key = SceneKey(ann.id, Id('a'));

  const std::int64_t before = backend::Milliseconds(backend::Now());
  Publish(ann, Scene(ann, 'a', 1, {{"Likes", N(0)}}));
  const std::int64_t published = time(ann);
  EXPECT_GE(published, before);

  Update(eve, tables::Scenes, key, "SET Likes = Likes + :n, Rank = :n", {{":n", N(1)}}).Get();
  Delete(ann, tables::Scenes, SceneKey(ann.id, Id('b'))).Get();
  EXPECT_EQ(time(ann), published);

  // The time in the follow row doesn't come from the scene's ModTimeUTC: with 5 there it still has
  // to move forward.
  Publish(ann, Scene(ann, 'a', 1, {{"ModTimeUTC", N(5)}}));
  const std::int64_t republished = time(ann);
  EXPECT_GT(republished, published);
  Delete(ann, tables::Scenes, key).Get();
  EXPECT_GT(time(ann), republished);
  EXPECT_EQ(time(eve), 0);
}

TEST_P(Gallery, ALikeNoticeComesFromTheCallerAndMustBeTrue) {
  const std::string scene = ann.id + "," + Id('a');
  const auto notify = [&](const User& caller, const Json& sceneId, int count) {
    // SenderUserId names Eve whoever calls, yet the pushes expected at the end say Bob, so the
    // sender is taken from the caller and not from the request.
    const Json request = {
        {"SenderUserId", eve.id}, {"SceneUserId", ann.id}, {"SceneId", sceneId}, {"Count", count}};
    return caller.Invoke("zkl-likenotify-live", request).value("errorType", "");
  };
  Put(bob, tables::Likes, {{"UserId", S(bob.id)}, {"LikedUS", S(scene)}}).Get();
  Update(ann, tables::Accounts, {{"Id", S(ann.id)}}, "SET Likes = :n", {{":n", N(7)}}).Get();

  EXPECT_EQ(notify(eve, Id('a'), 0), "AccessDeniedException");
  EXPECT_EQ(notify(bob, nullptr, 10), "AccessDeniedException");
  EXPECT_EQ(notify(bob, Json::array(), 0), "ValidationException");
  EXPECT_EQ(notify(bob, Id('a'), 0), "");
  EXPECT_EQ(notify(bob, nullptr, 5), "");
  Ban(tables::Accounts, {{"Id", S(bob.id)}});
  EXPECT_EQ(notify(bob, Id('a'), 0), "");
  EXPECT_THAT(Pushes(ann), ElementsAre("Like|" + scene + "|Bob liked your Quor!",
                                       "LikeCount||Your Quors have 5 likes!"));
}

TEST_P(Gallery, AJoinNoticeReachesOnlyThoseWhomTheCallerMayBefriend) {
  for (const std::string name : {"Ann", "Bob"}) SendLogin(server.ClientSettings(), {name, name});
  // Both calls name Eve as the sender and offer Ann, Bob, Eve and an empty id. Ann's call reaches
  // Bob alone: neither herself, nor Eve, for whom no login was sent above, nor the empty id.
  const Json request = {{"SenderId", eve.id}, {"FriendIds", {ann.id, bob.id, eve.id, ""}}};
  ann.Invoke("zkl-joinnotify-live", request);
  eve.Invoke("zkl-joinnotify-live", request);
  EXPECT_THAT(Pushes(bob), ElementsAre("Join||Your friend Ann joined Quorvel!"));
  EXPECT_THAT(Pushes(ann), IsEmpty());
  EXPECT_THAT(Pushes(eve), IsEmpty());
}

TEST_P(Gallery, TheFaceSearchFindsEachPublicPhotoOfATagOnce) {
  const AttributeValue tag = S("bigcats");
  for (const char photo : {'1', '2', '3', '4'}) {
    // Photo '2' has a thumbnail 2 wide and 8 high and a body of 32 twos, so both the size and the
    // first byte tell which photo was found.
    server.Objects().Put({buckets::Photos, Id(photo) + ".jpg"}, AsBytes(Id(photo)));
    server.Objects().Put({buckets::PhotoThumbs, Id(photo) + "-t.jpg"},
                         media::EncodeJpeg(Picture(photo - '0', 8), 80));
  }
  Publish(ann, Scene(ann, '1', 10, {{"Tag1", tag}, {"Tag2", tag}}));
  Publish(bob, Scene(bob, 'a', 15, {{"Tag1", tag}, {"ImageId", S(Id('1'))}}));
  Publish(bob, Scene(bob, '2', 20, {{"Tag2", tag}}));
  Publish(bob, Scene(bob, '3', 30, {{"Tag1", tag}, {"Flags", Set({"Unlisted"})}}));
  Publish(bob, Scene(bob, '4', 40, {{"Tag1", S("dogs")}}));
  Publish(bob, Scene(bob, '5', 50, {{"Tag1", tag}}));  // Its photo has no thumbnail.

  const auto search = [&](std::string text, int maxCount) {
    const Json answer =
        eve.Invoke("zkl-imgsearchface-live", {{"Search", text}, {"MaxCount", maxCount}});
    const Bytes json = QV::Storage::Decompress(FromBase64(answer.value("SearchResult", "")).value(),
                                               answer.value("UncompressedSize", 0))
                           .value();
    Texts found;
    for (const Json& picture : Json::parse(AsText(json))) {
      EXPECT_EQ(Fetch({.url = picture.value("TUrl", "")}).status, 200);
      found.push_back(fmt::format("{} {}x{}",
                                  AsText(Fetch({.url = picture.value("CUrl", "")}).body)[0],
                                  picture.value("Tx", 0), picture.value("Ty", 0)));
    }
    return found;
  };
  // Photo 2 leads with rank 20, then photo 1. The search text arrives percent-encoded, and "big
  // cats" matches the tag "bigcats".
  EXPECT_THAT(search("big%20cats", 40), ElementsAre("2 2x8", "1 1x8"));
  EXPECT_THAT(search("bigcats", 1), ElementsAre("2 2x8"));
  EXPECT_THAT(search("%E7%8C%AB", 40), IsEmpty());
}

TEST_P(Gallery, TheListsHaveEveryLabelFromTheStart) {
  EXPECT_THAT(Lists(), UnorderedElementsAre(Key("featured"), Key("featuredcatrot"), Key("trending"),
                                            Key("leaders"), Key("mashupsamples"), Key("mashuprot"),
                                            Key("how to"), Key("new")));
}

TEST_P(Gallery, TheListsAreFilledByRankTagViewsAndPicks) {
  const User dan = SignUp("Dan");
  const Item danRow = {{"Id", S(dan.id)}};
  Update(bob, tables::Accounts, {{"Id", S(bob.id)}}, "SET TotalViews = :n", {{":n", N(9)}}).Get();
  Update(dan, tables::Accounts, danRow, "SET TotalViews = :n, RankCat = :t",
         {{":n", N(50'000)}, {":t", S("t")}})
      .Get();
  // Without a RankCat scene 'd' stays out of trending and new, and shows only through the pick and
  // as the scene beside Dan's link among the leaders.
  Item untrending = Scene(dan, 'd', 1);
  untrending.erase("RankCat");
  Publish(dan, untrending);
  backend::PickScene(server.Database(), backend::picks::HowTo, 1, dan.id, Id('d'));
  backend::PickScene(server.Database(), backend::picks::Mashups, 2, ann.id, Id('f'));  // Gone.
  backend::PickScene(server.Database(), backend::picks::Mashups, 1, bob.id, Id('4'));
  Publish(ann, Scene(ann, '1', 40, {{"ThumbSize", S("300,256")}, {"Tag1", S("cats")}}));
  Publish(ann, Scene(ann, '2', 30, {{"Tag1", S("dogs")}, {"RankCat", S("e")}}));
  Publish(bob, Scene(bob, '3', 20, {{"Tag1", S("dogs")}, {"Tag2", S("not a tag")}}));
  Publish(bob, Scene(bob, '4', 10));
  // Ranks highest at 50 and so leads trending, but it stays out of the mashup lists and its tag
  // gets no featured tile.
  Publish(bob, Scene(bob, '5', 50, {{"Tag1", S("rude")}, {"Flags", Set({"BadLanguage"})}}));

  QV::ServerSceneLists lists = Lists();
  EXPECT_EQ(ScenesIn(lists["trending"]), "51234");
  EXPECT_EQ(ScenesIn(lists["new"]), "54321");
  EXPECT_EQ(ScenesIn(lists["how to"]), "d");
  // The pick comes first, then the others. Scene 1, the one without an animated thumbnail, comes
  // after 2 and 3 in spite of its rank of 40.
  EXPECT_EQ(ScenesIn(lists["mashupsamples"]), "4231");
  EXPECT_EQ(ScenesIn(lists["mashuprot"]), "4231");
  EXPECT_THAT(ScenesIn(lists["featured"]), testing::StartsWith("2341"));
  // Four plain scenes come first, then the tiles that link somewhere: "#" to a tag, "$" to a list.
  // "not a tag" has no tile, and neither has "rude".
  EXPECT_THAT(LinksIn(lists["featured"]),
              ElementsAre("", "", "", "", "#dogs", "#cats", "$new", "$how to"));
  EXPECT_THAT(LinksIn(lists["featuredcatrot"]), ElementsAre("#dogs", "#cats", "$new"));
  EXPECT_THAT(LinksIn(lists["leaders"]), ElementsAre("@" + dan.id, "@" + bob.id, "@" + ann.id));
  EXPECT_EQ(lists["leaders"]->front()->LifeViews, 50'000);
  // Each leader is shown by a scene: Bob's is 3 with rank 20, above 4 with 10, and not 5, which
  // has bad language; Ann's is 1 with rank 40, ahead of 2 with 30.
  EXPECT_EQ(ScenesIn(lists["leaders"]), "d31");
  EXPECT_TRUE(lists["trending"]->at(0)->BadLanguage);
  EXPECT_EQ(lists["trending"]->at(1)->ThumbX, 300);

  for (const QV::SceneRow& tile : *lists["featured"]) {
    EXPECT_GE(tile->AddRotTimeUTC, 1);
    EXPECT_EQ(tile->TileMessage.empty(), tile->TileLink.empty());
    // Clear of the captions along the scene's lower edge and of the face in its middle.
    if (!tile->TileMessage.empty()) {
      EXPECT_EQ(tile->TileStyle, "1,3,0.94,0.24");
    }
    EXPECT_EQ(tile->ThumbY, 256);
  }
}

TEST_P(Gallery, ABadWordInANameOrATagFlagsTheRowAndKeepsItOutOfTheShowcase) {
  Publish(ann, Scene(ann, '1', 3, {{"Tag2", S("bullshit")}}));
  Publish(ann, Scene(ann, '2', 2, {{"Name", S("MrBullshit")}}));
  // "class" has a rude word inside it; as a whole word it isn't one and mustn't be flagged.
  Publish(ann, Scene(ann, '3', 1, {{"Tag1", S("class")}}));

  QV::ServerSceneLists lists = Lists();
  EXPECT_EQ(ScenesIn(lists["trending"]), "123");
  QV::SceneQueryItem::RemoveBadLanguage(*lists["trending"]);
  EXPECT_EQ(ScenesIn(lists["trending"]), "3");
  EXPECT_THAT(LinksIn(lists["featured"]), ElementsAre("", "#class", "$new"));
}

TEST_P(Gallery, TheListsLeaveOutWhatIsBannedUnlistedOrMalformed) {
  Publish(ann, Scene(ann, '1', 1));
  Publish(ann, Scene(ann, '2', 2));
  Publish(ann, Scene(ann, '3', 3));
  Publish(eve, Scene(eve, '4', 4));
  Publish(ann, Scene(ann, '5', 5, {{"Flags", Set({"Unlisted"})}}));
  Publish(ann, Scene(ann, '6', 6, {{"Flags", Set({"Banned"})}}));
  // A size that no thumbnail has, from a store that let it through.
  server.Database().Put(tables::Scenes, Scene(ann, '7', 7, {{"ThumbSize", S("0,256")}}));
  Publish(ann, Scene(ann, '8', 8, {{"ImageId", S("../x")}}));
  Publish(ann, Scene(ann, '9', 9, {{"Name", S(std::string(1000, 'x'))}}));
  Publish(ann, Scene(ann, 'x', 9, {{"ImageId", S(Id('1'))}}));
  // A pick doesn't override the Unlisted flag: scene 5 has to stay out of the lists all the same.
  backend::PickScene(server.Database(), backend::picks::Featured, 1, ann.id, Id('5'));
  EXPECT_EQ(ScenesIn(Lists()["trending"]), "4321");

  Ban(tables::Profiles, {{"Id", S(eve.id)}});
  EXPECT_EQ(ScenesIn(Lists()["trending"]), "321");
  Ban(tables::Photos, {{"Checksum", S(Id('3'))}, {"Reference", S("-")}});
  EXPECT_EQ(ScenesIn(Lists()["trending"]), "21");
  Ban(tables::Scenes, SceneKey(ann.id, Id('2')));
  for (const auto& [label, list] : Lists()) {
    EXPECT_EQ(ScenesIn(list).find_first_not_of('1'), std::string::npos) << label;
  }
}

TEST_P(Gallery, TheListJobAlsoRunsOnItsTimer) {
  ListJob job(server.Database(), server.Objects(), [](std::string_view) { return false; });
  job.Start({.period = 50ms});
  server.Database().Put(tables::Scenes, Scene(ann, 'a', 1));
  AwaitTrending("a");
}

TEST_P(Gallery, ABackendThatOverwritesAnothersNewerListsWritesThemAgain) {
  server.Database().Put(tables::Scenes, Scene(ann, 'a', 1));
  // Deletes the scene and starts a second job on the same stores, all while the first job is still
  // in the middle of its run.
  const auto deleteThroughAnotherBackend = [&] {
    ListJob other(server.Database(), server.Objects(), [](std::string_view) { return false; });
    server.Database().Delete(tables::Scenes, SceneKey(ann.id, Id('a')));
    other.Schedule();
    other.Start({});
  };
  // The callback can run for many texts and again in a repeated run, so the flag limits the
  // deletion to once. It's declared before slow because the job's callback refers to it and must
  // not outlive it.
  std::once_flag inMidRun;
  ListJob slow(server.Database(), server.Objects(), [&](std::string_view) {
    std::call_once(inMidRun, deleteThroughAnotherBackend);
    return false;
  });
  // If slow writes its stale lists last, trending holds "a" until the run is repeated after the 50
  // ms delay, and only then reads as "".
  slow.Start({.repeatDelay = 50ms});
  AwaitTrending("");
}

}  // namespace
}  // namespace test
