// A scene's rank says how well it does for each view. By default it is a draw from a Beta
// distribution (Thompson sampling), so a scene with few views still has its chance to rise.
//
// Devices compare each other's ranks, so the arithmetic is in single precision and in a fixed
// order. What draws is for the main thread (see thompson.h); the rest is for any.
#pragma once

#include <cstdint>
#include <string>

struct VelvaneTunables;

namespace QV {
struct VelvaneScene;
}

namespace QV::AwsUtils {

inline constexpr int MaxRank = 99'999'999;

/// The values of `RankCat`, each a partition of an index by rank.
namespace RankCats {
inline constexpr char Established[] = "e";
inline constexpr char New[] = "n";
inline constexpr char TopUser[] = "t";
}  // namespace RankCats

/// What a rank is made of. Stored counters can drift below 0; such a one counts as 0.
struct SceneCounters {
  int recentDownloads = 0;
  int recentViews = 0;
  std::int64_t lifeViews = 0;
  int likes = 0;
  int shares = 0;

  /// Of a scene's record or its row.
  static SceneCounters Of(const auto& scene) {
    return {scene.RecentDownloads, scene.RecentViews, scene.LifeViews, scene.Likes, scene.Shares};
  }
};

/// From 0 to MaxRank. Draws only with `randomize`.
int ComputeRank(const SceneCounters& counters, const VelvaneTunables& tunables, bool randomize);
/// Draws; 0 for a banned or unlisted scene.
int ComputeRank(const VelvaneScene& scene, const VelvaneTunables& tunables);
/// The same without a draw. The backend, which has no share in the devices' draws, stores this.
int ComputeRankWithoutDraw(const VelvaneScene& scene, const VelvaneTunables& tunables);

/// Empty for a scene that has had its chance and ranks low.
std::string GetRankCat(std::int64_t lifeViews, int rank, const VelvaneTunables& tunables);
/// From the views of all the user's scenes; empty for most users.
std::string GetUserRankCat(std::int64_t lifeViews, const VelvaneTunables& tunables);

/// The formula with this scene's numbers, for diagnosis. Draws.
std::string ExplainRank(const VelvaneScene& scene, const VelvaneTunables& tunables);

}  // namespace QV::AwsUtils
