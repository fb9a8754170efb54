/*
 * Turns the items of a database page into gallery rows, and takes banned scenes out of a list.
 */
#include "cloud/social/scene_query_item.h"

#include "cloud/session/scene_records.h"

namespace QV {

SceneQueryItem SceneQueryItem::GetSceneQueryResult(const cloud::Item& item) {
  // The item goes through a whole VelvaneScene because the ban is worked out by its IsBanned.
  VelvaneScene scene;
  CopyAttributesToObject(item, scene);
  return {.UserId = scene.UserId,
          .SceneId = scene.SceneId,
          .ModTimeUTC = scene.ModTimeUTC,
          .Banned = scene.IsBanned()};
}

SceneRows SceneQueryItem::GetSceneQueryResults(const cloud::QueryResponse& response) {
  SceneRows rows;
  for (const cloud::Item& item : response.items) {
    rows.push_back(std::make_shared<SceneQueryItem>(GetSceneQueryResult(item)));
  }
  return rows;
}

// Shortens this list only; other lists that share the rows keep them.
void SceneQueryItem::RemoveBannedExcept(SceneRows& list, std::string_view userId) {
  std::erase_if(list, [&](const auto& row) { return row->Banned && row->UserId != userId; });
}

}  // namespace QV
