/*
 * Checks the solver that explains a goal as a base plus weighted rows. A set is made once from the
 * rows, their exclusions and limits, then solved for any number of goals through its handle until
 * it is destroyed. Most tests mix a goal from known weights and expect the solver to find these
 * again; the rest cover bounds, exclusions and bad input.
 */
#include "platform/zqplugins/navigator.h"

#include <map>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>

namespace zq {
namespace {

/// Four rows over five columns, with a base; rows 2 and 3 exclude each other.
struct Fixture {
  static constexpr int Columns = 5, Rows = 4;
  std::vector<float> base{0.1f, 0, 0, 0, 0.05f};
  std::vector<float> rows{
      1, 0,   0, 0,   0,    //
      0, 1,   0, 0.5, 0,    //
      0, 0,   1, 0,   1,    //
      0, 0.2, 0, 1,   0.5,  //
  };
  // The exclusions of row r are the items from starts[r] up to, but not including, ends[r]. Row 2
  // has items 0 to 1, which name row 3; the other ranges are empty. Naming the pair from one side
  // is enough.
  std::vector<int> starts{0, 0, 0, 1}, ends{0, 0, 1, 1}, items{3};
  // Declared last, as it is made from the members above.
  int set = NavigatorInitSet(Columns, Rows, Rows, starts, ends, items, base, rows, {});

  ~Fixture() { NavigatorDestroySet(set); }

  std::vector<float> Mix(const std::map<int, float>& weights) const {
    // Goals include the base, so a mix of no rows is the base itself and not zero.
    std::vector<float> goal = base;
    for (auto [row, weight] : weights) {
      for (int c = 0; c < Columns; ++c) goal[c] += weight * rows[row * Columns + c];
    }
    return goal;
  }

  std::map<int, float> Solve(std::span<const float> goal, float limitOneWeight = 0,
                             int maxShapes = Rows) const {
    std::vector<int> chosen(Rows);
    std::vector<float> weights(Rows);
    const int count =
        NavigatorComputeWeights(set, goal, {}, limitOneWeight, maxShapes, 0.001f, chosen, weights);
    std::map<int, float> answer;
    // Just the first `count` entries are part of the answer.
    for (int i = 0; i < count; ++i) answer[chosen[i]] = weights[i];
    return answer;
  }
};

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pair;

TEST(Navigator, RecoversMixturesOfItsRows) {
  const Fixture fixture;
  const std::map<int, float> mixtures[] = {
      {{0, 0.5f}}, {{0, 0.3f}, {1, 0.6f}}, {{1, 0.25f}, {2, 0.7f}}, {{0, 1}, {1, 1}, {3, 0.4f}}};
  for (const auto& mixture : mixtures) {
    const std::map<int, float> found = fixture.Solve(fixture.Mix(mixture));
    // The sizes must match as well, so a row that slips in with a tiny weight fails. Rows 1 and 3
    // share columns 1 and 3, so the last mixture cannot be read off column by column.
    ASSERT_EQ(found.size(), mixture.size());
    for (auto [row, weight] : mixture) EXPECT_NEAR(found.at(row), weight, 1e-4) << row;
  }
}

TEST(Navigator, KeepsWeightsWithinTheirBoundsAndTheHeaviestFirst) {
  const std::vector<float> rows{1, 0, 0, 1};
  const std::vector<float> limits{0.5f, 2};
  const int set = NavigatorInitSet(2, 2, 2, {}, {}, {}, {}, rows, limits);
  std::vector<int> chosen(2);
  std::vector<float> weights(2);
  const std::vector<float> goal{0.9f, 3};
  ASSERT_EQ(NavigatorComputeWeights(set, goal, {}, 0, 2, 0.001f, chosen, weights), 2);
  EXPECT_THAT(chosen, ElementsAre(1, 0));
  // Each row fills one column, so the goal asks for weights of 0.9 and 3. Row 0 is cut to its
  // limit of 0.5; row 1 stops at 1 although its limit is 2, and comes first as the heavier.
  EXPECT_THAT(weights, ElementsAre(FloatNear(1, 1e-5), FloatNear(0.5f, 1e-5)));

  // Goals below the base give no weights at all, not negative ones.
  const std::vector<float> below{-1, -1};
  EXPECT_EQ(NavigatorComputeWeights(set, below, {}, 0, 2, 0.001f, chosen, weights), 0);
  NavigatorDestroySet(set);
}

TEST(Navigator, ChoosesOneOfTwoExcludingRows) {
  const Fixture fixture;
  // Together the two rows would fit exactly, but they exclude each other, and row 3 explains more.
  const std::vector<float> goal = fixture.Mix({{2, 0.2f}, {3, 0.8f}});
  const std::map<int, float> found = fixture.Solve(goal);
  EXPECT_FALSE(found.contains(2) && found.contains(3));
  EXPECT_TRUE(found.contains(3));
}

TEST(Navigator, ChoosesNoMoreThanAskedAndPullsTheSumTowardsOne) {
  const Fixture fixture;
  const std::vector<float> goal = fixture.Mix({{0, 0.9f}, {1, 0.6f}, {2, 0.2f}});
  // With room for two, the lightest row is dropped. It shares no column with rows 0 and 1, so
  // their weights hardly change.
  EXPECT_THAT(fixture.Solve(goal, 0, 2),
              ElementsAre(Pair(0, FloatNear(0.9f, 0.05f)), Pair(1, FloatNear(0.6f, 0.05f))));

  const std::map<int, float> free = fixture.Solve(goal, 0);
  // The pull is a strong preference and not a fixed sum: the total falls from 0.9 + 0.6 + 0.2 =
  // 1.7 to just above 1.
  const std::map<int, float> pulled = fixture.Solve(goal, 100);
  auto sum = [](const std::map<int, float>& weights) {
    float total = 0;
    for (auto [row, weight] : weights) total += weight;
    return total;
  };
  EXPECT_NEAR(sum(free), 1.7f, 1e-3);
  EXPECT_LT(sum(pulled), 1.05f);
  EXPECT_GT(sum(pulled), 1);
}

TEST(Navigator, RefusesWhatItCannotUse) {
  const std::vector<float> rows{1, 0, 0, 1};
  // Three rows of two columns need six numbers, and there are four.
  EXPECT_THROW(NavigatorInitSet(2, 3, 3, {}, {}, {}, {}, rows, {}), std::invalid_argument);
  // Both rows exclude row 5, in a set that has two rows.
  const std::vector<int> starts{0, 0}, ends{1, 1}, items{5};
  EXPECT_THROW(NavigatorInitSet(2, 2, 2, starts, ends, items, {}, rows, {}), std::invalid_argument);

  const int set = NavigatorInitSet(2, 2, 2, {}, {}, {}, {}, rows, {});
  std::vector<int> chosen(2);
  std::vector<float> weights(2);
  const std::vector<float> shortGoal{1};
  EXPECT_THROW(NavigatorComputeWeights(set, shortGoal, {}, 0, 2, 0.001f, chosen, weights),
               std::invalid_argument);
  NavigatorDestroySet(set);
  const std::vector<float> goal{1, 1};
  // The goal now has the right length, so what is refused is the handle of a destroyed set.
  EXPECT_THROW(NavigatorComputeWeights(set, goal, {}, 0, 2, 0.001f, chosen, weights),
               std::out_of_range);

  // A set without columns or rows chooses nothing.
  const int empty = NavigatorInitSet(0, 3, 3, {}, {}, {}, {}, {}, {});
  EXPECT_EQ(NavigatorComputeWeights(empty, {}, {}, 0, 3, 0.001f, chosen, weights), 0);
  NavigatorDestroySet(empty);
}

}  // namespace
}  // namespace zq
