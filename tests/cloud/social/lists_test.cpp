// The server's lists, and searches.

#include "cloud/records/function_records.h"
#include "cloud/social/query_scene_helper.h"
#include "core/stored_file.h"
#include "platform/base/crypto.h"
#include "tests/cloud/social/social_fixture.h"

namespace {

using namespace testing;
using namespace QV;

// A test first puts a list file or a search reply on the gateway and then asks the app, which
// answers from there or from what it remembers.
class Lists : public test::SocialFixture {
 protected:
  void Serve(const Bytes& file) {
    gateway.Answer({"scenelists.wsl"}, test::Reply::Ok(AsText(file), {{"ETag", "1"}}));
    Aws().InsureLatestSceneLists();
  }

  /// Other users' rows, named by their places, and perhaps one of Ann's. Every other one is new.
  void ServeRows(const std::string& label, int count, int annsPlace) {
    // Even places have no views and so pass for new. Ranks fall from count to 1: of 500 rows,
    // place 0 has 500 and place 400 has 100. An annsPlace of -1 matches no row and leaves Ann out.
    const auto rows = std::make_shared<SceneRows>();
    for (int i = 0; i < count; ++i) {
      rows->push_back(
          std::make_shared<SceneQueryItem>(SceneQueryItem{.UserId = i == annsPlace ? ann : "other",
                                                          .SceneId = std::to_string(i),
                                                          .LifeViews = i % 2 * 1000,
                                                          .Rank = count - i}));
    }
    Serve(SaveToBytes(ServerSceneLists{{label, rows}}, Storage::Flags::Compressed));
  }

  SceneList List(const std::string& label) {
    return Ask<SceneList>([&](auto done) { Aws().GetServerSceneList(label, done); });
  }
  SceneList Trending() {
    return Ask<SceneList>([&](auto done) { Aws().GetTrendingScenes(done); });
  }
  SceneList Pictures(const std::string& text) {
    return Ask<SceneList>([&](auto done) { Aws().ImageSearchFace(text, 9, true, done); });
  }

  static ImageSearchFaceResponse Found(const std::string& json) {
    return {ToBase64(*Storage::ZlibCompress2(AsBytes(json), 1)), static_cast<int>(json.size())};
  }
  void AnswerSearches(const ImageSearchFaceResponse& response) {
    gateway.Answer({"zkl-imgsearchface-live"}, test::Reply::Ok(Storage::ObjectToJson(response)));
  }
};

TEST_F(Lists, ALongTrendingListIsMixedOnceAndKeepsTheUsersOwnScene) {
  Tuner::Data.UseThompsonRank = false;
  ServeRows("trending", 500, 400);
  const SceneList trending = Trending();
  const Ids ids = IdsIn(trending);
  // Place 400 lies far beyond the 150 rows that are kept. It stays because it is the user's, while
  // its neighbour 401 goes.
  EXPECT_THAT(ids, AllOf(SizeIs(150), Contains("400"), Not(Contains("401"))));
  const auto isNew = [](const SceneRow& row) { return row->LifeViews == 0; };
  // Half of the served rows are new, so a plain cut to 150 would hold 75 of them. The mix may
  // vary, hence a range.
  EXPECT_THAT(std::ranges::count_if(*trending, isNew), AllOf(Gt(20), Lt(85)));
  // This compares pointers: the second call has to give the same list object. The ids taken before
  // it show that its rows were not shuffled again.
  EXPECT_EQ(Trending(), trending);
  EXPECT_EQ(IdsIn(trending), ids);

  Tuner::Data.UseThompsonRank = true;
  ServeRows("trending", 150, -1);
  EXPECT_EQ(Trending()->back()->Rank, 1) << "A short list stays as it is";
  ServeRows("trending", 151, -1);
  // The served ranks go up to 151, so a higher one cannot have come from the file.
  EXPECT_GT(Trending()->front()->Rank, 151) << "A long one has its ranks drawn";
}

TEST_F(Lists, TheLeaderboardIsNeverCutAboveTheUser) {
  // Places count from 0, so 99 is the hundredth row and fits into 100, while 100 needs 200 rows
  // and 250 needs 300.
  for (const auto& [place, length] : {std::pair(-1, 100), {99, 100}, {100, 200}, {250, 300}}) {
    ServeRows("leaders", 300, place);
    EXPECT_THAT(Ask<SceneList>([&](auto done) { Aws().GetLeaderboardScenes(done); }),
                Pointee(SizeIs(length)));
  }
}

TEST_F(Lists, AnUnsoundFileOrListGivesNothingAndIsAskedForAgain) {
  Serve(ToBytes("Storage:{\"a\": [7"));
  EXPECT_FALSE(List("a"));
  EXPECT_FALSE(exists(VelvaneAws::GetServerSceneListLocalPath()));

  // The gateway's answer changes here without a call for the latest lists, so List itself has to
  // lead to a new request. The null row is dropped and the other one kept.
  gateway.Answer({"scenelists.wsl"},
                 test::Reply::Ok(R"(Storage:{"a": [null, {"SceneId": "../x"}], "b": null})"));
  EXPECT_THAT(IdsIn(List("a")), ElementsAre("../x"));
  EXPECT_FALSE(List("b"));
  EXPECT_FALSE(List("c"));
  EXPECT_THAT(log.Failures(), IsSupersetOf({HasSubstr("list b was null"), HasSubstr("label c")}));
}

TEST_F(Lists, ASearchHasTheUserThenScenesThenPicturesAndGoesOnByPages) {
  const std::string both = PlantScene({.UserId = ann, .Rank = 9, .Tag1 = "ann", .Tag2 = "ann"});
  const Ids rest = {PlantScene({.UserId = ann, .Rank = 2, .Tag2 = "ann"}),
                    PlantScene({.UserId = ann, .Rank = 1, .Tag2 = "ann"})};
  AnswerSearches(Found(R"([{"Tx": 3, "Ty": 4, "TUrl": "small", "CUrl": "large"}])"));

  QuerySceneHelper search(Aws());
  const auto next = [&] {
    return Ask<SceneList>([&](auto done) { search.QuerySceneContinue(2, 9, done); });
  };
  const SceneList page = Ask<SceneList>(
      [&](auto done) { search.QuerySceneTagsBegin("Ann", 2, 9, true, true, true, done); });
  // The first scene has the text in both of its tags and must still appear once. The rows of the
  // user and the picture have no scene id, hence the empty strings.
  ASSERT_THAT(IdsIn(page), UnorderedElementsAre("", both, rest[0], ""));
  EXPECT_TRUE(page->front()->IsUser);
  EXPECT_EQ(page->back()->ImageURL, "large");
  EXPECT_TRUE(search.AnyMore());

  EXPECT_THAT(IdsIn(next()), ElementsAre(rest[1]));
  // One scene has the text as its first tag, so the first page used that index up and the second
  // does not ask it again.
  EXPECT_EQ(gateway.Count({"Tag1-Rank-index"}), 1);
  EXPECT_FALSE(search.AnyMore());
  EXPECT_FALSE(next());

  // The other index still answers, but half a result has to count as a failure.
  gateway.Refuse({"Tag2-Rank-index"});
  EXPECT_FALSE(Tagged("ann"));
}

TEST_F(Lists, BlockedTermsFindNothingAndNamesInOtherScriptsTheirUser) {
  PlantScene({.UserId = ann, .Tag1 = "nsfw"});
  // A scene with this tag exists, so the empty result comes from the block. A failed search would
  // give "(failed)" instead.
  EXPECT_THAT(IdsIn(Tagged("NSFW!")), IsEmpty());

  Join("Юлия");
  const SceneList page = Ask<SceneList>([&](auto done) {
    QuerySceneHelper(Aws()).QuerySceneTagsBegin("юлия", 9, 9, false, true, true, done);
  });
  EXPECT_THAT(page, Pointee(ElementsAre(Pointee(Field(&SceneQueryItem::Name, "Юлия")))));
}

TEST_F(Lists, OnlyASoundImageSearchIsRemembered) {
  AnswerSearches(Found("[]"));
  const SceneList found = Pictures("Zoë B");
  EXPECT_THAT(found, Pointee(IsEmpty()));
  // The text goes out in lower case and percent-encoded as UTF-8: ë becomes C3 AB and the space
  // 20.
  EXPECT_EQ(gateway.Count({"zo%C3%AB%20b"}), 1);

  // This is sound JSON, but its brackets take it two bytes over the limit.
  const std::string huge =
      "[" + std::string(ImageSearchFaceResponse::MaxUncompressedSize, ' ') + "]";
  for (const ImageSearchFaceResponse& bad : {Found(huge),
                                             Found("[{"),
                                             Found("null"),
                                             {"no base64", 2},
                                             {Found("[]").SearchResult, -1}}) {
    AnswerSearches(bad);
    EXPECT_FALSE(Pictures("other"));
  }
  // The gateway's last answer was a bad one, so this list can only have been remembered, under a
  // key that both spellings share.
  EXPECT_EQ(Pictures("ZOË b"), found);
}

}  // namespace
