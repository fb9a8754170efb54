// The order of the featured gallery during a user's first hour: the experiment's favourite scenes
// lead the top row, and its favourite categories take the places of the category tiles.
#pragma once

#include <optional>
#include <string_view>

#include "cloud/records/scene_query_item.h"

namespace gallery {

/// What the server ranked for this user; a variant is a scene id or a tile link.
struct FeaturedVariants {
  std::optional<std::vector<std::string>> lead;  ///< Scenes of the top row, best first.
  std::optional<std::vector<std::string>> cats;  ///< Category links, best first.
  std::optional<QV::SceneRows> catsAll;          ///< The category tiles to choose from.
  std::string_view catSkip;                      ///< ";"-separated ids and links that stay put.
};

struct FeaturedOrder {
  QV::SceneRows rows;
  /// The category tiles that took the places of others, if any did.
  std::vector<QV::SceneRow> presentedCats;
  /// Whether the top row was ordered for the user. Only then do its colours follow their places.
  bool reordered = false;
};

/// Rotation rows are marked already. Rows are shared, and their rotation times change in place:
/// a row that moves up takes the time of the row whose place it takes, so "new" still means new.
FeaturedOrder OrderFeatured(const QV::SceneRows& rows, const FeaturedVariants& variants);

}  // namespace gallery
