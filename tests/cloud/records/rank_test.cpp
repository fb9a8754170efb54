/*
 * Pins scene ranks to exact numbers, checks the limits of the categories and measures the random
 * draws behind the ranks. ComputeRank takes a last argument that switches chance on, and the tests
 * for exact numbers avoid it or turn UseThompsonRank off. The draws share one generator, so a test
 * that needs repeatable ones sets the seed first.
 */
#include "cloud/records/rank.h"

#include <numeric>

#include <gmock/gmock.h>

#include "cloud/records/thompson.h"
#include "cloud/session/scene_records.h"
#include "tuning/record/tunables.h"

namespace {

using namespace testing;
using namespace QV::AwsUtils;
namespace Thompson = QV::Thompson;

// Thompson ranking is the default, so this switch is what leads to the other formula.
VelvaneTunables ClickThrough() {
  VelvaneTunables tunables;
  tunables.UseThompsonRank = false;
  return tunables;
}

TEST(Rank, IsExactlyTheSameOnEveryDevice) {
  // Without any counters the rate is 1 / 100, and 35,249,270 * 0.01 = 352,492.7 rounds to this.
  EXPECT_EQ(ComputeRank(SceneCounters{}, {}, false), 352'493);
  EXPECT_EQ(ComputeRank(SceneCounters{}, ClickThrough(), true), 1'000'000);
  EXPECT_EQ(ComputeRank({.recentDownloads = 10, .recentViews = 5}, ClickThrough(), true),
            28'926'014);
  VelvaneTunables initial = ClickThrough();
  initial.NewInitialRank = 0.090000011f;  // 9,000,001 as a float; with the half, 9,000,002
  EXPECT_EQ(ComputeRank(SceneCounters{}, initial, true), 9'000'002);
}

TEST(Rank, WeighsEachKindOfEngagement) {
  const SceneCounters counters{
      .recentDownloads = 10, .recentViews = 100, .lifeViews = 1900, .likes = 2, .shares = 1};
  // The recent download rate is applied to all views: 10 / 100 * 1900 = 190. Likes add 2 * 90, the
  // share 1 * 180 and the start value 1, over 1900 + 100 views.
  EXPECT_NEAR(ComputeRank(counters, {}, false), 0.3524927e8 * (190 + 180 + 180 + 1) / 2000, 4);
  // Here the downloads count by their recent rate of 1 / 10, while likes and shares are divided by
  // the 1900 views of the scene's life.
  EXPECT_NEAR(ComputeRank(counters, ClickThrough(), false),
              1e8 * (0.28926015 / 10 + (2 * 9.513445 + 46.28162) / 1900), 4);
}

TEST(Rank, StaysInItsRange) {
  // 1000 likes without a view give 90,001 / 100, far over the top, and are cut to MaxRank.
  EXPECT_EQ(ComputeRank({.likes = 1000}, {}, false), MaxRank);
  VelvaneTunables punishing;
  punishing.ThompsonRankLikeWeight = -90;
  for (const bool randomize : {false, true}) {
    // The sum is 1 - 90 * 5 = -449. It must end at 0 with chance as well as without.
    EXPECT_EQ(ComputeRank({.likes = 5}, punishing, randomize), 0);
  }
}

TEST(Rank, NegativeCountersCountAsNone) {
  const SceneCounters drifted{-3, -7, -500, -2, -1};
  EXPECT_EQ(ComputeRank(drifted, {}, false), 352'493);
  // The exact value is beyond reach with chance on, but a draw for a scene without counters should
  // stay in the lowest tenth.
  EXPECT_THAT(ComputeRank(drifted, {}, true), AllOf(Gt(0), Lt(MaxRank / 10)));
}

TEST(Rank, HiddenScenesHaveNone) {
  EXPECT_EQ(ComputeRank(QV::VelvaneScene{.Banned = "Spam", .Likes = 9}, {}), 0);
  EXPECT_EQ(ComputeRank(QV::VelvaneScene{.Flags = {"Unlisted"}, .Likes = 9}, {}), 0);
  EXPECT_EQ(ExplainRank({.Flags = {"Banned"}}, {}), "0.0: ban");
  EXPECT_THAT(ExplainRank({.LifeViews = 7, .Likes = 2}, {}),
              EndsWith("*Thompson(1*0 + 90*2 + 180*0 + 1, 7 + 100)"));
}

TEST(Rank, CategoriesChangeAtTheirLimits) {
  // The limits belong to the upper side: 59 is still new at any rank, while 60 with 4,000,000 is
  // already "e".
  EXPECT_EQ(GetRankCat(59, 9'000'000, {}), "n");
  EXPECT_EQ(GetRankCat(60, 3'999'999, {}), "");
  EXPECT_EQ(GetRankCat(60, 4'000'000, {}), "e");
  EXPECT_EQ(GetUserRankCat(39'999, {}), "");
  EXPECT_EQ(GetUserRankCat(40'000, {}), "t");
}

TEST(Thompson, DrawsHaveTheMeanAndSpreadOfTheBetaDistribution) {
  constexpr int Draws = 20'000;
  // A fixed seed makes the outcome the same in every run, so the tolerances can't fail now and
  // then.
  Thompson::SetSeed(1);
  for (const auto& [a, b] :
       {std::pair(1.0f, 1.0f), {1, 100}, {0.5f, 0.5f}, {271, 160}, {3e6f, 9e8f}}) {
    const double mean = a / (a + b);
    const double variance = mean * (1 - mean) / (a + b + 1);
    double sum = 0, squares = 0;
    for (int i = 0; i < Draws; ++i) {
      const double deviation = Thompson::Sample(a, b) - mean;
      sum += deviation;
      squares += deviation * deviation;
    }
    // Allows four standard errors. For a = b = 1 the variance is 1 / 12, so the mean of 20,000
    // draws may be off by about 0.008.
    EXPECT_NEAR(sum / Draws, 0, 4 * std::sqrt(variance / Draws)) << a << " " << b;
    EXPECT_NEAR(squares / Draws / variance, 1, 0.1) << a << " " << b;
  }
}

TEST(Thompson, NoShapesMakeADrawHang) {
  const float shapes[] = {-5, 0, 1e-30f, 1, 1e30f, INFINITY, NAN};
  for (const float a : shapes) {
    // NaN fails both comparisons, so a draw that returns it is caught too.
    for (const float b : shapes) EXPECT_THAT(Thompson::Sample(a, b), AllOf(Ge(0), Le(1)));
  }
}

TEST(Thompson, KnowsTheNormalQuantiles) {
  for (const auto& [p, quantile] : {std::pair(0.5f, 0.0f),
                                    {0.975f, 1.95996f},
                                    {0.001f, -3.09023f},
                                    {0.99f, 2.32635f},
                                    {0, 0},
                                    {1, 0}}) {
    EXPECT_NEAR(Thompson::SampleNormalDist(p), quantile, 1e-4) << p;
  }
}

TEST(Thompson, AValueIsARateTimesAPerturbedMean) {
  Thompson::SetSeedWithString("seed");
  // The rate must be drawn before the noise, as ValueSample does. With the same seed the other
  // order would give different numbers.
  const float rate = Thompson::Sample(5, 1);
  const float noise = Thompson::SampleNormalDist(Thompson::RandomFloat());
  Thompson::SetSeedWithString("seed");
  EXPECT_FLOAT_EQ(Thompson::ValueSample(2, 4, 10, 6), rate * (10 + 3 * noise));
}

}  // namespace
