/*
 * Turns a scene's counters into a whole-number rank, and ranks and view counts into index
 * partitions. Counters are first cleaned into Counts, then scored by one of two formulas that a
 * tunable selects, cut to the range 0 to 1, and scaled to MaxRank. The overloads for a scene's
 * record put the test for banned and unlisted scenes before that. ExplainRank writes the same
 * formulas out as text, so a change to a formula has to be made there too.
 */
#include "cloud/records/rank.h"

#include <algorithm>

#include <fmt/format.h>

#include "cloud/records/thompson.h"
#include "cloud/session/scene_records.h"
#include "tuning/record/tunables.h"

namespace QV::AwsUtils {
namespace {

struct Counts {
  explicit Counts(const SceneCounters& counters)
      : recentDownloads(Count(counters.recentDownloads)),
        recentViews(Count(counters.recentViews)),
        lifeViews(Count(counters.lifeViews)),
        likes(Count(counters.likes)),
        shares(Count(counters.shares)) {}

  // Raises a negative counter to 0. A float holds whole numbers exactly only up to 2^24, so larger
  // counts are rounded: 16,777,217 becomes 16,777,216.
  static float Count(std::int64_t counter) {
    return static_cast<float>(std::max<std::int64_t>(counter, 0));
  }
  // No views give 0 instead of a division by zero, and more events than views give 1: 3 likes on 2
  // views rate as 1.
  static float Rate(float events, float views) {
    return views == 0 ? 0 : std::min(events / views, 1.0f);
  }

  /// Over the scene's life, had it always been opened as often as lately.
  float EstimatedDownloads() const {
    // With 5 downloads in 20 recent views and 400 views in all, the estimate is 5 * 400 / 20 =
    // 100. Multiplying first is part of the fixed order: dividing first could round differently.
    return recentViews == 0 ? 0 : recentDownloads * lifeViews / recentViews;
  }
  float ClickRate() const { return Rate(recentDownloads, recentViews); }
  float LikeRate() const { return Rate(likes, lifeViews); }
  float ShareRate() const { return Rate(shares, lifeViews); }

  float recentDownloads, recentViews, lifeViews, likes, shares;
};

// Weighs engagement against views. The two offsets stand in for evidence while a scene has little:
// with all counts 0, the score without a draw is the scale times the first offset over the second.
// The maximum in that branch keeps the divisor at 1 or more.
float ThompsonScore(const Counts& counts, const VelvaneTunables& t, bool randomize) {
  const float engagement = counts.EstimatedDownloads() * t.ThompsonRankClickWeight +
                           t.ThompsonRankLikeWeight * counts.likes +
                           t.ThompsonRankShareWeight * counts.shares + t.ThompsonRankNumOffset;
  const float views = t.ThompsonRankDenOffset + counts.lifeViews;
  return randomize ? t.ThompsonRankScale * Thompson::Sample(engagement, views)
                   : t.ThompsonRankScale * engagement / std::max(1.0f, views);
}

float ClickThroughScore(const Counts& counts, const VelvaneTunables& t) {
  // Looks at recent views only, so an old scene that nobody has opened lately gets the initial
  // rank as well.
  if (counts.recentViews == 0) return t.NewInitialRank;
  return counts.LikeRate() * t.RankLikePVWeight + counts.ClickRate() * t.RankCTRWeight +
         counts.ShareRate() * t.RankSharePVWeight;
}

// The weights can take a score outside 0 to 1. A NaN fails the comparison and becomes 0, so the
// later cast to int is always defined.
float Saturate(float score) { return score > 0 ? std::min(score, 1.0f) : 0; }

}  // namespace

int ComputeRank(const SceneCounters& counters, const VelvaneTunables& tunables, bool randomize) {
  // 100,000,000, which a float holds exactly. A score of 0.25 gives rank 25,000,000; a score of 1
  // gives 100,000,000, one too many, which the minimum below brings back to MaxRank.
  constexpr float Steps = MaxRank + 1;
  const Counts counts(counters);
  const float score = tunables.UseThompsonRank ? ThompsonScore(counts, tunables, randomize)
                                               : ClickThroughScore(counts, tunables);
  // Half is added in single precision and the sum cut toward zero, as every device does it. From
  // 2^23 on a float holds only whole numbers, and there the sum rounds to even.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return std::min(MaxRank, static_cast<int>(Saturate(score) * Steps + 0.5f));
}

namespace {

int RecordRank(const VelvaneScene& scene, const VelvaneTunables& tunables, bool randomize) {
  // Returns before any draw is made.
  if (scene.IsBanned() || scene.IsUnlisted()) return 0;
  return ComputeRank(SceneCounters::Of(scene), tunables, randomize);
}

}  // namespace

int ComputeRank(const VelvaneScene& scene, const VelvaneTunables& tunables) {
  return RecordRank(scene, tunables, true);
}

int ComputeRankWithoutDraw(const VelvaneScene& scene, const VelvaneTunables& tunables) {
  return RecordRank(scene, tunables, false);
}

std::string GetRankCat(std::int64_t lifeViews, int rank, const VelvaneTunables& tunables) {
  // Below this number of views the rank plays no part. A scene with exactly EstablishedViews is no
  // longer new, and one with exactly EstablishedMinRank still counts as established.
  if (lifeViews < tunables.EstablishedViews) return RankCats::New;
  return rank < tunables.EstablishedMinRank ? "" : RankCats::Established;
}

std::string GetUserRankCat(std::int64_t lifeViews, const VelvaneTunables& tunables) {
  return lifeViews < tunables.UserViewsMinRank ? "" : RankCats::TopUser;
}

std::string ExplainRank(const VelvaneScene& scene, const VelvaneTunables& t) {
  if (scene.IsBanned()) return "0.0: ban";
  if (scene.IsUnlisted()) return "0.0: unlisted";
  const Counts n(SceneCounters::Of(scene));
  if (t.UseThompsonRank) {
    // Shows a fresh draw, so the number can differ from a rank computed earlier. It is the score
    // before it is cut to 0 to 1 and scaled.
    return fmt::format("{} = {}*Thompson({}*{} + {}*{} + {}*{} + {}, {} + {})",
                       ThompsonScore(n, t, true), t.ThompsonRankScale, t.ThompsonRankClickWeight,
                       n.EstimatedDownloads(), t.ThompsonRankLikeWeight, n.likes,
                       t.ThompsonRankShareWeight, n.shares, t.ThompsonRankNumOffset, n.lifeViews,
                       t.ThompsonRankDenOffset);
  }
  // The same test as in ClickThroughScore, made here because that case has no terms to show.
  if (n.recentViews == 0) return fmt::format("{}: initial rank (0 views)", t.NewInitialRank);
  return fmt::format("{} = {}*{}ctr({}rdl/{}rv) + {}*{}lr({}lk/{}lv) + {}*{}sr({}sh/{}lv)",
                     Saturate(ClickThroughScore(n, t)), t.RankCTRWeight, n.ClickRate(),
                     n.recentDownloads, n.recentViews, t.RankLikePVWeight, n.LikeRate(), n.likes,
                     n.lifeViews, t.RankSharePVWeight, n.ShareRate(), n.shares, n.lifeViews);
}

}  // namespace QV::AwsUtils
