/*
 * Reads hand-written attribute maps through the static readers of SceneQueryItem and checks the
 * fields that come out, then numbers a finished list of rows. No server or fixture takes part, so
 * each test stands alone.
 */
#include "cloud/records/scene_query_item.h"

#include <gmock/gmock.h>

namespace {

using namespace testing;
using cloud::AttributeValue;
using QV::SceneQueryItem;

TEST(SceneQueryItem, ReadsARowWithItsFlagsAndThumbnails) {
  const SceneQueryItem row = SceneQueryItem::GetSceneQueryResult(
      {{"Flags", AttributeValue::TextSet({"Unlisted"})},
       {"Banned", AttributeValue::Text("Spam")},
       {"ThumbSize", AttributeValue::Text("240,320,VT,120,160,0.1")},
       {"LifeViews", AttributeValue::Number(5'000'000'000)},
       {"RotPos", AttributeValue::Number(3)}});
  EXPECT_TRUE(row.Unlisted && row.Banned && !row.BadLanguage);
  EXPECT_THAT(std::tie(row.ThumbX, row.ThumbY, row.AnimThumbFormat, row.AnimThumbX, row.AnimThumbY,
                       row.AnimThumbDt, row.LifeViews, row.RotPos),
              FieldsAre(240, 320, "VT", 120, 160, 0.1f, 5'000'000'000, 3));
}

TEST(SceneQueryItem, MalformedNumbersAreZero) {
  // The first size is no number and the animation part ends in nan, so both fall back to their
  // empty values. Likes does not fit its field and reads as 0 instead of being cut off, and a Rank
  // that comes as text is not converted.
  const SceneQueryItem row =
      SceneQueryItem::GetSceneQueryResult({{"ThumbSize", AttributeValue::Text("wide,9,VT,1,1,nan")},
                                           {"Likes", AttributeValue::Number(5'000'000'000)},
                                           {"Rank", AttributeValue::Text("7")}});
  EXPECT_THAT(std::tie(row.ThumbX, row.AnimThumbFormat, row.Likes, row.Rank),
              FieldsAre(0, "", 0, 0));
}

TEST(SceneQueryItem, ALikeNamesItsSceneByAPair) {
  // The second pair has no user before its comma. It is dropped whole, so SceneId stays empty too
  // instead of becoming "two".
  const QV::SceneRows rows = SceneQueryItem::GetUserLikesQueryResults(
      {.items = {{{"LikedUS", AttributeValue::Text("ann,one")}},
                 {{"LikedUS", AttributeValue::Text(",two")}}}});
  EXPECT_THAT(std::tie(rows[0]->UserId, rows[0]->SceneId), FieldsAre("ann", "one"));
  EXPECT_THAT(std::tie(rows[1]->UserId, rows[1]->SceneId), FieldsAre("", ""));
}

TEST(SceneQueryItem, RankNumbersArePositionsAndAreAddedOnce) {
  QV::SceneRows rows;
  for (const char* name : {"Ann", "#Bo", "Cy"}) {
    rows.push_back(std::make_shared<SceneQueryItem>(SceneQueryItem{.Name = name}));
  }
  SceneQueryItem::AddRankNumbers(rows);
  // The second call must change nothing, because names that begin with '#' pass through untouched.
  // "#Bo" still uses up position 2, which is why Cy becomes #3.
  SceneQueryItem::AddRankNumbers(rows);
  EXPECT_THAT(std::tie(rows[0]->Name, rows[1]->Name, rows[2]->Name),
              FieldsAre("#1  Ann", "#Bo", "#3  Cy"));
}

}  // namespace
