#pragma once

#include <memory>

#include "platform/cloud/database_records.h"

namespace QV {

struct SceneQueryItem;
/// Lists share their rows, and change them in place.
using SceneRows = std::vector<std::shared_ptr<SceneQueryItem>>;

/// One row of a gallery's list.
// TODO(#8): The counters, thumbnails and tile styling.
struct SceneQueryItem {
  std::string UserId;
  std::string SceneId;
  std::int64_t ModTimeUTC = 0;
  bool Banned = false;

  /// From an item of the table of scenes.
  static SceneQueryItem GetSceneQueryResult(const cloud::Item& item);
  static SceneRows GetSceneQueryResults(const cloud::QueryResponse& response);

  static void RemoveBannedExcept(SceneRows& list, std::string_view userId);
};

}  // namespace QV
