/*
 * Checks how views are counted: the random increments that stand in for single steps on large
 * counters, which views count at all, and how recent counts shrink. The first test calls the
 * increment functions directly and judges them by their distribution over many rolls. The others
 * send views through the client and compare the stored scene and author rows.
 */
#include "tests/cloud/social/social_fixture.h"

namespace {

using namespace testing;
using namespace QV;

class Counters : public test::SocialFixture {
 protected:
  void View(const std::string& sceneId) {
    // The row holds only the two ids, so it does not tell that a scene is unlisted or banned.
    SceneQueryItem row{.UserId = ann, .SceneId = sceneId};
    Aws().IncrementViewCounts(row);
    Settle();
  }

  /// How often each increment comes up.
  static std::map<int, double> Shares(const std::function<int()>& roll) {
    // With this many rolls a share of 0.5 strays by about 0.0008, far inside the 0.01 allowed
    // below. An increment that never comes up has no entry.
    constexpr int Rolls = 400'000;
    std::map<int, double> shares;
    for (int i = 0; i < Rolls; ++i) shares[roll()] += 1.0 / Rolls;
    return shares;
  }
  static double Mean(const std::map<int, double>& shares) {
    double mean = 0;
    for (const auto& [increment, share] : shares) mean += increment * share;
    return mean;
  }
};

TEST_F(Counters, SmallOnesAreExactAndLargeOnesRightOnAverage) {
  const auto rolls = [&](std::int64_t value, int minAccuracy) {
    return Shares([&] { return Aws().StatisticalIncrement(value, minAccuracy); });
  };
  const auto about = [](double share) { return DoubleNear(share, 0.01); };
  // Up to 19 each step is exactly 1, and so it is for the lowest possible value. Chance sets in at
  // 20.
  EXPECT_THAT(rolls(19, 0), ElementsAre(Key(1)));
  EXPECT_THAT(rolls(std::numeric_limits<std::int64_t>::min(), 0), ElementsAre(Key(1)));
  EXPECT_THAT(rolls(20, 0), ElementsAre(Pair(0, about(0.5)), Pair(1, about(0.2)),
                                        Pair(2, about(0.2)), Pair(3, about(0.1))));
  EXPECT_NEAR(Mean(rolls(0, 100)), 1, 0.15);
  EXPECT_THAT(rolls(20'000'000'000, 0), Contains(Pair(0, about(1))));

  const auto twice = Shares([&] {
    const int first = Aws().StatisticalIncrement(100, 0);
    // The second roll follows only a first that was not 0, and is given its result.
    return first == 0 ? 0 : Aws().StatisticalIncrementSecondRoll(100, first, 1000, 0);
  });
  // Of 100 calls 99 add nothing, so the remaining one must add about 100 for the mean to be 1:
  // 0.99 x 0 + 0.01 x 100.
  EXPECT_NEAR(twice.at(0), 0.99, 0.002);
  EXPECT_NEAR(Mean(twice), 1, 0.15);
}

TEST_F(Counters, AViewCountsOnceASessionAndNeverForOwnOrHiddenScenes) {
  const std::string open = PlantScene({.UserId = ann});
  const std::string unlisted = PlantScene({.UserId = ann, .Flags = {"Unlisted"}});
  const std::string banned = PlantScene({.UserId = ann, .Banned = "Spam"});
  View(open);
  Join("Bob");
  // Of five views in all one counts: Ann's own, Bob's second of the same scene and those of the
  // two hidden scenes do not.
  for (const std::string& sceneId : {open, open, unlisted, banned}) View(sceneId);

  EXPECT_EQ(StoredScene(ann, open).LifeViews, 1);
  EXPECT_EQ(StoredScene(ann, open).RankCat, "n");
  EXPECT_EQ(StoredScene(ann, unlisted).LifeViews, 0);
  EXPECT_EQ(StoredScene(ann, banned).LifeViews, 0);
}

TEST_F(Counters, RecentCountsAreHalvedTogetherAndViewsReachTheAuthor) {
  const std::string busy = PlantScene({.UserId = ann,
                                       .RecentDownloads = 400,
                                       .RecentViews = 12'000,
                                       .LifeViews = 50'000,
                                       .RankCat = "n"});
  const std::string quiet = PlantScene({.UserId = ann});
  Join("Bob");
  // With approximation on, a counter at 50,000 could not be relied on to rise by exactly 1.
  Tuner::Data.CounterApproximation = 0;
  for (const std::string& sceneId : {busy, quiet}) {
    SceneQueryItem row{.UserId = ann, .SceneId = sceneId};
    Aws().IncrementViewCounts(row);
  }
  // The category is put right after the counts, in a write of its own.
  RunUntil(
      [&] { return StoredUser(ann).TotalViews == 2 && StoredScene(ann, busy).RankCat.empty(); });

  const VelvaneScene row = StoredScene(ann, busy);
  // Both recent counts are halved twice, 12,000 to 3,000 and 400 to 100, which keeps their ratio
  // of 30 to 1. The lifetime count only grows.
  EXPECT_THAT(std::tie(row.RecentViews, row.RecentDownloads, row.LifeViews, row.RankCat),
              FieldsAre(3000, 100, 50'001, ""));
  EXPECT_THAT(log.Failures(), IsEmpty());
}

}  // namespace
