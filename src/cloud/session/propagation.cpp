#include "cloud/session/propagation.h"

#include "cloud/session/database.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/users.h"
#include "cloud/social/scene_queries.h"
#include "platform/base/log.h"

/// The user's place in a follow row.
struct CloudPropagation::FollowSide {
  bool isFollower;
  std::string_view index;
  const char* copyPrefix;  ///< Of the attributes that describe the user.
  const char* others;      ///< For the log.
  const char* query;       ///< Likewise.

  const char* MyAttribute() const { return isFollower ? "UserId" : "Following"; }
  const char* OtherAttribute() const { return isFollower ? "Following" : "UserId"; }

  QV::ItemUpdate Rewrite(const cloud::Item& row, const QV::ZemblorUser& profile,
                         const QV::VelvaneUser& account) const {
    const auto other = QV::AttributeOf<std::string>(row, OtherAttribute());
    const std::string prefix = copyPrefix;
    return QV::UpdateOf<QV::VelvaneFollowing>(isFollower ? account.Id : other,
                                              isFollower ? other : account.Id)
        .Set(prefix + "Name", profile.Name)
        .Set(prefix + "Likes", account.Likes)
        .AddUpdateAttribute(prefix + "AvatarThumb", account.AvatarThumb)
        .IfExists();
  }
};

void CloudPropagation::UpdateUserNameOnScenes(Action fnDone, const cloud::Item& lastEvaluated) {
  const CloudUsers::Profile profile = Facet<CloudUsers>().GetZemblorUser();
  if (!profile) return fnDone();

  const auto onPage = [=, this](auto, const QV::SceneList& scenes, const cloud::Item& next) {
    if (!scenes || scenes->empty()) return fnDone();
    Log::Info("Updating {} scenes", scenes->size());
    std::vector<QV::ItemUpdate> updates;
    for (const auto& scene : *scenes) {
      updates.push_back(QV::UpdateOf<QV::VelvaneScene>(scene->UserId, scene->SceneId)
                            .Set("Name", profile->Name)
                            .IfExists());
    }
    WriteAll(updates,
             [=, this] { next.empty() ? fnDone() : UpdateUserNameOnScenes(fnDone, next); });
  };
  Facet<CloudSceneQueries>().QueryUserScenes(profile->Id, RowsPerPage, lastEvaluated, onPage);
}

void CloudPropagation::UpdateUserDataOnFollowing(int maxResultsPerCall, Action fnDone) {
  static constexpr FollowSide AsFollower{
      .isFollower = true, .copyPrefix = "Follower", .others = "following", .query = "following"};
  UpdateFollowPage(AsFollower, maxResultsPerCall, {}, std::move(fnDone));
}

void CloudPropagation::UpdateUserDataOnFollowers(int maxResultsPerCall, Action fnDone) {
  static constexpr FollowSide AsFollowed{
      .isFollower = false,
      .index = QV::AwsConstants::VelvaneFollowingFollowerLikesIndex,
      .copyPrefix = "Following",
      .others = "followers",
      .query = "follower"};
  UpdateFollowPage(AsFollowed, maxResultsPerCall, {}, std::move(fnDone));
}

void CloudPropagation::UpdateUserDataOnFollowRows(int maxResultsPerCall, Action fnDone) {
  UpdateUserDataOnFollowers(maxResultsPerCall,
                            [=, this] { UpdateUserDataOnFollowing(maxResultsPerCall, fnDone); });
}

void CloudPropagation::UpdateFollowPage(const FollowSide& side, int limit,
                                        const cloud::Item& lastEvaluated, Action fnDone) {
  const CloudUsers::Profile profile = Facet<CloudUsers>().GetZemblorUser();
  const CloudUsers::Account account = Facet<CloudUsers>().GetVelvaneUser();
  if (!profile || !account) return fnDone();

  const QV::PartitionQuery query{.table = QV::VelvaneFollowing::Table.name,
                                 .index = side.index,
                                 .keyAttribute = side.MyAttribute(),
                                 .value = account->Id,
                                 .projection = side.OtherAttribute(),
                                 .limit = limit,
                                 .lastEvaluated = lastEvaluated};
  Facet<CloudDatabase>().DDBQueryAsync(query, [=, this](const cloud::QueryResponse* page) {
    if (!page) {
      Log::Error("Error on update {} query (no connection or insuff priviledges?)", side.query);
    }
    if (!page || page->items.empty()) return fnDone();

    Log::Info("Updating {} {}", page->items.size(), side.others);
    std::vector<QV::ItemUpdate> updates;
    updates.reserve(page->items.size());
    for (const cloud::Item& row : page->items) {
      updates.push_back(side.Rewrite(row, *profile, *account));
    }
    WriteAll(updates, [=, this, next = page->lastEvaluatedKey] {
      if (!next.empty()) return UpdateFollowPage(side, limit, next, fnDone);
      Log::Info("Done updating data on {}.", side.others);
      fnDone();
    });
  });
}

void CloudPropagation::WriteAll(const std::vector<QV::ItemUpdate>& updates, Action done) {
  const Action answered = AfterAll(updates.size(), std::move(done));
  for (const QV::ItemUpdate& update : updates) {
    Facet<CloudDatabase>().DDBUpdateAsync(update, [answered](auto) { answered(); });
  }
}
