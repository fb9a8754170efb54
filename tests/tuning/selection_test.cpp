/*
 * Checks how tunable items become settings: a draw between 0 and 1 picks a value by the item's
 * distribution, or conditions pick one by user, link and build, and the result lands in the shared
 * Data. User numbers choose points of a Sobol sequence; without a user the draw hangs on the
 * device. A later item can read what an earlier one set, and a bad item is logged and passed over.
 */
#include "tuning/tuner/selection.h"

#include <gmock/gmock.h>

#include "cloud/session/user_records.h"
#include "core/scrambler.h"
#include "tests/support/core_fixture.h"
#include "tests/support/log_capture.h"
#include "tuning/tuner/distributions.h"
#include "tuning/tuner/draws.h"
#include "tuning/tuner/tuner.h"

namespace Tuner {
namespace {

using cloud::AttributeValue;
using QV::TunableItem;
using testing::ElementsAre;
using testing::Pair;

class Selection : public test::CoreFixture {
 protected:
  cloud::Item Apply(std::vector<TunableItem> items, int userNumber = 7) {
    items.insert(items.begin(), {.Name = "QMCInterval", .Value = "1000"});
    // The records differ in the case of Name to show which one $Name reads: the condition test
    // gets ada, from the second.
    const QV::ZemblorUser zobU{.Name = "Ada", .Number = userNumber, .Language = "French"};
    const QV::VelvaneUser velvU{.Version = "1.0.0 (1)", .Sessions = 4, .Name = "ada"};
    return SetTunableItems({"device", {{"LinkSite", "blog"}}, &zobU, &velvU}, items);
  }

  test::LogCapture log;
};

TEST(Distributions, MapADrawToAValue) {
  const struct {
    const char *dist, *parameters;
    bool wholeNumbers;
    double r;
    const char* expected;
  } cases[] = {
      {"linear", "1;3", false, 0.5, "2"},     {"linear", "3;1", true, 0.33, "1"},
      {"linear", "1;3", true, 0.34, "2"},     {"linear", "1;3", true, 1, "3"},
      {"linear", "7", false, 0.5, "7"},       {"log", "1;100", false, 0.5, "10"},
      {"log", "0;10", false, 0.25, "2.5"},    {"focus", "10;20", false, 0.5, "15"},
      {"focus", "10;20", false, 1, "20"},     {"select", "a;b(3)", false, 0.25, "a"},
      {"select", "a;b(3)", false, 0.26, "b"}, {"select", "a(0);b;c)(", false, 0, "b"},
  };
  // Whole numbers share the range in equal slices: for 1;3 a draw of 0.34 gives 1 + 1.02, so 2,
  // and a draw of 1 stays at 3. A log range from 0 falls back to linear. Weights default to 1, so
  // b(3) begins just above 0.25, and a weight of 0 is not picked even by a draw of 0.
  for (const auto& [dist, parameters, wholeNumbers, r, expected] : cases) {
    const TunableItem item{.Dist = dist, .Value = parameters};
    const Draw draw = [r = r] { return r; };
    EXPECT_EQ(item.Dist == "select" ? Select(item, draw) : Interpolate(item, wholeNumbers, draw),
              expected)
        << dist << " " << parameters << " at " << r;
  }
  EXPECT_NEAR(Focus(0.25), 0.4146, 1e-4);
  EXPECT_NEAR(Focus(0.75), 0.5854, 1e-4);
}

TEST_F(Selection, UserNumbersWalkTheSobolSequenceBlockByBlock) {
  const struct {
    const char* table;
    int user, point;
  } cases[] = {{"10(9000)", 50, 0},
               {"10(9000)", 1099, 999},
               {"10(9000)", 1100, 0},
               {"1000;500(5000)", 4999, 999},
               {"1000;500(5000)", 5501, 1},
               // A user whose number is a block's start draws that block's first point.
               {"1000;7(5003)", 5003, 0},
               {"1000;7(5003)", 5009, 6},
               {"1000;7(5003)", 5010, 0},
               {"x;20;5(", 23, 3},
               {"0", 23, 0}};
  // The number in brackets is the first user of a run of blocks, and the point is the distance
  // from it modulo the block size: 5501 - 5000 = 501, modulo 500 is 1. Dimensions count from 1, so
  // dimension 3 is index 2.
  for (const auto& [table, user, point] : cases) {
    EXPECT_EQ(Draws("device", user, table).GetRandVal(3), zq::SobolSet40(point)[2])
        << table << " for " << user;
  }
}

TEST_F(Selection, DrawsFollowTheDeviceWithoutAUserOrWithANegativeDimension) {
  EXPECT_NE(Draws("one").GetRandVal(1), Draws("two").GetRandVal(1));
  EXPECT_NE(Draws("one").GetRandVal(1), Draws("one").GetRandVal(2));
  EXPECT_EQ(Draws("one", 5, "10").GetRandVal(-1), Draws("one").GetRandVal(-1));
  // Dimension 41 is past the set's 40 coordinates yet still follows the user, as two devices
  // agree.
  EXPECT_EQ(Draws("one", 5, "10").GetRandVal(41), Draws("two", 5, "10").GetRandVal(41));
}

TEST_F(Selection, ConsecutiveUsersAreSplitEvenly) {
  std::map<int, int> users;
  for (int number = 0; number < 63; ++number) {
    Apply({{.Name = "IntroFaceEffect", .Dim = 2, .Dist = "linear", .Value = "1;4"}}, number);
    ++users[Data.IntroFaceEffect];
  }
  // The first 64 Sobol points put 16 in each quarter of the range, so 63 users leave one value one
  // short.
  EXPECT_THAT(users, ElementsAre(Pair(1, 15), Pair(2, 16), Pair(3, 16), Pair(4, 16)));
}

TEST_F(Selection, ValuesAreConvertedAndOnlyChosenOnesAreReported) {
  const cloud::Item reported = Apply({
      {.Name = "MaxFollows", .Value = "TRUE"},
      {.Name = "FollowPushes", .Value = "2.5"},
      {.Name = "MinViewAccuracy", .Value = "-2.5"},
      {.Name = "UseMA", .Dist = "select", .Value = ""},
      {.Name = "ShareValue", .Dist = "select", .Value = "0.1"},
      {.Name = "D1Lead", .Value = "$Name"},
      {.Name = "D1Cat"},
      {.Name = "MaxSceneCache", .Value = "1", .StartVer = "2.0.77"},
      {.Name = "MaxAvatarCache", .Value = "1", .StartUser = 8},
  });
  EXPECT_EQ(Data.MaxFollows, 1);
  // Halves round away from zero: 2.5 to 3, -2.5 to -3.
  EXPECT_EQ(Data.FollowPushes, 3);
  EXPECT_EQ(Data.MinViewAccuracy, -3);
  EXPECT_EQ(Data.D1Lead, "$Name");
  EXPECT_EQ(Data.D1Cat, std::nullopt);
  // The build is older than 2.0.77 and user 7 is below StartUser 8, so both keep their defaults.
  EXPECT_EQ(Data.MaxSceneCache, VelvaneTunables().MaxSceneCache);
  EXPECT_EQ(Data.MaxAvatarCache, VelvaneTunables().MaxAvatarCache);
  EXPECT_THAT(reported, ElementsAre(Pair("ShareValue", AttributeValue::Number("0.1")),
                                    Pair("UseMA", AttributeValue::Flag(false))));
}

TEST_F(Selection, ConditionsSeeTheRecordsTheLinkTheBuildAndEarlierItems) {
  const std::pair<const char*, const char*> cases[] = {
      {"x;y($Version>=2.0.80)", "x"},
      {"x;y($Version>=2.0.9)", "y"},
      {"x;y($Version>$Missing)", "y"},
      {"x;y($Sessions>3,$Language=French);z($Sessions<=3)", "y"},
      {"x;y($Sessions<10,$LinkSite!=blog)", "x"},
      {"y(Group==b)", ""},
      {"y($Group==b)", "y"},
      {"x;y($Language<3)", "x"},
      {"x;y(nonsense);z)(", "y"},
      {"x;y(NULL==null)", "y"},
      {"$Name", "ada"},
  };
  // The last choice whose conditions all hold wins, and if none holds the text is empty. Versions
  // compare number by number, so build 2.0.76 is above 2.0.9. Group without the $ is plain text,
  // not the earlier item's value.
  for (const auto& [value, expected] : cases) {
    Apply({{.Name = "Group", .Value = "b"}, {.Name = "Mods", .Dist = "condition", .Value = value}});
    EXPECT_EQ(Data.Mods, expected) << value;
  }
}

TEST_F(Selection, AMalformedItemIsSkippedAndTheRestApplies) {
  EXPECT_TRUE(SetTunableItems({}, {}).empty());

  const TunableItem malformed[] = {
      {.Value = "many"},
      {.Value = "1e30"},
      {.Value = "nan"},
      {.Value = "1", .StartVer = "two"},
      {.Dim = 1, .Dist = "linear", .Value = "1;x"},
      {.Dim = 1, .Dist = "select", .Value = "1(heavy);2"},
      {.Dim = 1, .Dist = "select", .Value = "1(0)"},
      {.Dist = "condition", .Value = "1($Version>2..1)"},
      {.Dist = "gauss", .Value = "1"},
  };
  for (TunableItem item : malformed) {
    // Data outlives each round; without this reset the 9 from the round before would hide a
    // FollowPushes that was not applied.
    Data = {};
    const test::LogCapture complaints;
    item.Name = "MaxFollows";
    EXPECT_TRUE(Apply({item, {.Name = "FollowPushes", .Value = "9"}}).empty());
    EXPECT_EQ(Data.MaxFollows, VelvaneTunables().MaxFollows) << *item.Value;
    EXPECT_EQ(Data.FollowPushes, 9) << *item.Value;
    EXPECT_EQ(complaints.Failures().size(), 1) << *item.Value;
  }
}

TEST_F(Selection, TheMinimumBuildIsComparedOverTheShorterVersion) {
  const std::pair<const char*, bool> cases[] = {
      {"2.0.76", true}, {"2.0", true}, {"2.0.77", false}, {"2.1", false}, {"rubbish", true}};
  // Only the parts that both versions have are compared, so 2.0 admits build 2.0.76. A minimum
  // that cannot be read shuts nobody out.
  for (const auto& [minimum, passes] : cases) {
    Data.InternalMinBuildVerAndroid = QV::Scrambler::Scramble(minimum, DefaultMinBuildKey);
    EXPECT_EQ(CheckBuildVersion(), passes) << minimum;
  }
}

}  // namespace
}  // namespace Tuner
