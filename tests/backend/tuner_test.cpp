/*
 * Runs the backend's tuner on both stores: which tunables file is served, which variants are
 * offered, and how a user's events turn into counts that steer the order. Record and ClearEvents
 * act with the user's own database client, while Group and SetCounts reach the group rows through
 * the server. The variants come from the scene lists, so a test that needs them calls ServeLists
 * first.
 */
#include "backend/tuner.h"

#include "core/json_text.h"
#include "core/stored_file.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "tests/backend/fixture/test_backend.h"
#include "tuning/record/auto_tuner_records.h"

namespace backend {
namespace {

using testing::UnorderedElementsAre;

const ObjectName Served(buckets::Login, "mv.wt");

class BackendTuner : public testing::TestWithParam<test::Store> {
 protected:
  void ServeLists() {
    // Two of the featured scenes never become variants of D1Lead: tile carries a TileMessage and
    // resting has no AddRotTimeUTC. Of the category links "#a;b" is dropped, since a ranking joins
    // its variants with semicolons.
    const QV::Json::Value lists = QV::Json::Parse(R"({
      "featured": [{"SceneId": "a", "AddRotTimeUTC": 5}, {"SceneId": "b", "AddRotTimeUTC": 6},
                   {"SceneId": "tile", "AddRotTimeUTC": 7, "TileMessage": "Cats"},
                   {"SceneId": "resting"}],
      "featuredcatrot": [{"SceneId": "tile", "TileLink": "#cats"}, {"TileLink": "#a;b"}],
      "mashuprot": []})");
    server.Objects().Put({buckets::Login, "scenelists.wsl"},
                         QV::Storage::SaveToBytes(lists, QV::Storage::Flags::Compressed));
  }

  Json Rankings() {
    return user.Invoke("zkl-tuner-live", {{"Params", {"D1Lead", "D1Cat", "D1QuorMe", "Other"}}})
        .at("Results");
  }

  // The events are a string set, and ADD merges into it, so equal texts collapse into one. A
  // different time makes a further event of the same kind. The member that is no JSON goes along
  // to show that it doesn't stop the others from being counted.
  void Record(const std::string& variant, const std::string& type, std::int64_t time = 1) {
    const QV::AutoTunerEvent event{time, {}, "D1Lead", variant, type, "1", {}};
    const auto texts = AttributeValue::TextSet({QV::Storage::ObjectToJson(event), "rubbish"});
    user.database
        .UpdateItem({.tableName = "VelvaneAutoTunerEvents",
                     .key = {{"UserId", Text(user.id)}},
                     .updateExpression = "ADD #E :e",
                     .expressionAttributeNames = {{"#E", "Events"}},
                     .expressionAttributeValues = {{":e", texts}}})
        .Get();
  }

  // Removes the attribute and leaves the row. The next ADD starts a new set.
  void ClearEvents() {
    user.database
        .UpdateItem({.tableName = "VelvaneAutoTunerEvents",
                     .key = {{"UserId", Text(user.id)}},
                     .updateExpression = "REMOVE #E",
                     .expressionAttributeNames = {{"#E", "Events"}}})
        .Get();
  }

  Item Group(const std::string& variant) {
    return server.Database().Get(tables::TunerGroups, {{"Id", Text("D1Lead/" + variant)}});
  }

  // Writes the totals past the events, so that a test needn't act for a thousand users.
  void SetCounts(const std::string& variant, int selections, int results) {
    server.Database().Put(tables::TunerGroups, {{"Id", Text("D1Lead/" + variant)},
                                                {"CTotalS", AttributeValue::Number(selections)},
                                                {"CTotalR", AttributeValue::Number(results)}});
  }

  // Must stay above user, which logs in to it while the members are being initialized.
  test::TestBackend server{GetParam()};
  test::BackendClient user = server.LogIn("device");
};
INSTANTIATE_TEST_SUITE_P(, BackendTuner, test::BothStores, test::StoreName);

TEST_P(BackendTuner, ServesTheFileOfItsBuildUnlessAnOperatorReplacedIt) {
  EXPECT_EQ(server.Objects().Get(Served), ReadFile(AssetPath("mv.wt")));

  const Path newer = server.DataFolder() / "newer.wt";
  ReplaceFile(newer, AsBytes("of a newer build"));
  PublishTunablesFile(server.Objects(), newer);
  EXPECT_EQ(server.Objects().Get(Served), ToBytes("of a newer build"));

  // Written straight to the bucket, past PublishTunablesFile. The restart has to leave this object
  // alone, though it differs from the file of the build.
  server.Objects().Put(Served, AsBytes("the operator's"));
  server.Stop();
  server.Start();
  EXPECT_EQ(server.Objects().Get(Served), ToBytes("the operator's"));
}

TEST_P(BackendTuner, VariantsAreTheScenesAndLinksOfTheServerLists) {
  EXPECT_EQ(Rankings(), Json::object());

  ServeLists();
  const Json rankings = Rankings();
  // D1QuorMe is missing because mashuprot is empty, and Other because no list feeds it.
  EXPECT_EQ(rankings.size(), 2);
  EXPECT_THAT(Split(rankings.at("D1Lead").get<std::string>(), ';'), UnorderedElementsAre("a", "b"));
  EXPECT_EQ(rankings.at("D1Cat"), "#cats");
}

TEST_P(BackendTuner, CountsAUserOnceAndOnlyForVariantsOnOffer) {
  ServeLists();
  Record("a", "S");
  // With the repeats below, four S and six R events are written for variant a, yet both totals
  // must end at 1.
  for (const int time : {1, 2, 3}) Record("a", "R", time);
  Record("invented", "S");
  // Taking the events out and sending them again counts for nothing.
  for (int i = 0; i < 3; ++i) {
    ClearEvents();
    Record("a", "S");
    Record("a", "R");
  }

  EXPECT_EQ(IntegerOf(Group("a"), "CTotalS"), 1);
  EXPECT_EQ(IntegerOf(Group("a"), "CTotalR"), 1);
  EXPECT_TRUE(Group("invented").empty());
}

TEST_P(BackendTuner, TriesEveryVariantUntilOneIsClearlyBetter) {
  ServeLists();
  const auto seenRankings = [&] {
    std::set<std::string> seen;
    // If both orders are equally likely, 40 draws miss one of them about once in 2^39 runs.
    for (int i = 0; i < 40; ++i) seen.insert(Rankings().at("D1Lead"));
    return seen;
  };
  EXPECT_THAT(seenRankings(), UnorderedElementsAre("a;b", "b;a"));

  // 50 of 1000 against 400 of 1000 is a rate of 5% against 40%, far enough apart for b to lead in
  // all 40 draws.
  SetCounts("a", 1000, 50);
  SetCounts("b", 1000, 400);
  EXPECT_THAT(seenRankings(), UnorderedElementsAre("b;a"));
}

}  // namespace
}  // namespace backend
