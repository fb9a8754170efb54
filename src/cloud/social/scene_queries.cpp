#include "cloud/social/scene_queries.h"

#include "cloud/session/aws_constants.h"
#include "cloud/session/database.h"
#include "platform/base/log.h"

namespace {

void LogCapacity(std::string_view operation, const cloud::QueryResponse& page) {
  constexpr double SmallestRead = 0.5;
  if (page.consumedCapacity && page.consumedCapacity->capacityUnits > SmallestRead) {
    Log::Info("{} consumed capacity: {}", operation, page.consumedCapacity->capacityUnits);
  }
}

}  // namespace

void CloudSceneQueries::QueryUserScenes(const std::string& userId, int maxResultsPerCall,
                                        const cloud::Item& lastEvaluated,
                                        QueryUserScenesCallback fn) {
  const QV::PartitionQuery query{.table = QV::AwsConstants::VelvaneScenesTable,
                                 .keyAttribute = "UserId",
                                 .value = userId,
                                 .limit = maxResultsPerCall,
                                 .lastEvaluated = lastEvaluated};
  Facet<CloudDatabase>().DDBQueryAsync(query, [this, fn](const cloud::QueryResponse* page) {
    if (!page) {
      Log::Error("Error on user scene query (no connection or insuff priviledges?)");
      return fn(QueryUserScenesResults::Error, {}, {});
    }
    LogCapacity("QueryUserScenes", *page);
    QV::SceneRows rows = QV::SceneQueryItem::GetSceneQueryResults(*page);
    // TODO(#8): SetSharedAndServerNewest.
    QV::SceneQueryItem::RemoveBannedExcept(rows, MyId());
    fn(QueryUserScenesResults::Success, std::move(rows), page->lastEvaluatedKey);
  });
}
