/*
 * Connects the scenes with what depends on them: the lists, the notices and the caches of
 * followers. Work arrives in two ways, from functions that users call and from hooks that run
 * after a client's write is stored. The backend's own updates run no hooks, so code here that
 * changes a scene has to schedule the lists itself. The lists are never rebuilt in place, only
 * scheduled.
 */
#include "backend/gallery.h"

#include <algorithm>

#include "backend/face_search.h"
#include "backend/public_scenes.h"
#include "backend/store/refusal.h"
#include "cloud/records/rank.h"
#include "core/json_text.h"
#include "core/search_tag.h"
#include "platform/base/log.h"

namespace backend {
namespace {

namespace AwsConstants = QV::AwsConstants;
namespace RankCats = QV::AwsUtils::RankCats;
namespace wire = cloud::wire;

template <class Params>
Params ParamsOf(const Json& request) {
  // Goes through text because the parameter records have a JSON reader of their own, which does
  // not take this Json type.
  const auto params = QV::Storage::TryJsonToObject<Params>(wire::Dump(request));
  if (!params) throw Invalid("The request is malformed");
  return *params;
}

bool Differs(const Written& row, std::string_view attribute) {
  const AttributeValue* before = Find(row.before, attribute);
  const AttributeValue* after = Find(row.after, attribute);
  // An attribute that appears or disappears differs as well. With one side missing the pointers
  // are compared, and two nulls are equal.
  return before && after ? *before != *after : before != after;
}

/// An index takes no empty text.
Change SetOrRemove(std::string attribute, std::string_view text) {
  return text.empty() ? Change{Change::Kind::Remove, std::move(attribute)}
                      : Change::Set(std::move(attribute), Text(text));
}

// A missing or unusable tag becomes empty text, which SetOrRemove turns into a removal.
std::string StoredTag(const std::optional<std::string>& tag) {
  return QV::AwsUtils::PrepTag(tag, false).value_or("").substr(0, MaxNameBytes);
}

}  // namespace

Gallery::Gallery(Database& database, ObjectStore& objects, Notices notices,
                 LanguageCheck isBadLanguage)
    : _database(database),
      _objects(objects),
      _notices(notices),
      _lists(database, objects, std::move(isBadLanguage)) {}

// The functions keep `this`, as the hooks below do, so the gallery has to outlive whatever they
// are added to.
void Gallery::AddFunctions(Functions& functions) {
  functions.Add(AwsConstants::LambdaFnPostProcessScene, [this](auto& userId, const Json& request) {
    PostProcess(userId, ParamsOf<QV::PostProcessSceneParams>(request));
    return Json::object();
  });
  functions.Add(AwsConstants::LambdaFnLikeNotify, [this](auto& userId, const Json& request) {
    _notices.SendLike(userId, ParamsOf<QV::LikeNotifyParams>(request));
    return Json::object();
  });
  functions.Add(AwsConstants::LambdaFnJoinNotify, [this](auto& userId, const Json& request) {
    _notices.SendJoin(userId, ParamsOf<QV::JoinNotifyParams>(request));
    return Json::object();
  });
  functions.Add(AwsConstants::LambdaFnImgSearchFace, [this](auto&, const Json& request) {
    const auto search = ParamsOf<QV::ImageSearchFaceParams>(request);
    return wire::Parse(QV::Storage::ObjectToJson(SearchFaces(_database, _objects, Url(), search)));
  });
}

void Gallery::AddHooks(DatabaseApi& api) {
  api.OnWritten(tables::Scenes, [this](auto&, const Written& scene) { OnSceneWritten(scene); });
  api.OnWritten(tables::Picks, [this](auto&, auto&) { _lists.Schedule(); });
  for (const std::string_view table : {tables::Profiles, tables::Accounts, tables::Photos}) {
    api.OnWritten(table, [this](auto&, const Written& row) {
      // Other changes to these rows happen without effect on the lists; only a ban that is set,
      // lifted or altered counts.
      if (Differs(row, "Banned")) _lists.Schedule();
    });
  }
}

// The scene is looked up under the caller's proven id, so users can rank and announce only their
// own.
void Gallery::PostProcess(const std::string& userId, const QV::PostProcessSceneParams& request) {
  // `UpdateFollowers` asks for nothing new: OnSceneWritten has done that, also after a deletion.
  const auto scene = PublicScenes(_database).Find(userId, request.SceneId.value_or(""));
  if (!scene) return;
  // Rank and tags belong to one picture, so they are dropped when the scene shows another by now.
  // The notice does not depend on that.
  if (request.NewImageId == scene->ImageId) ApplyRankAndTags(*scene, request);
  if (request.SendNotifications) _notices.SendNewPost(*scene, request.DecPushes);
}

void Gallery::ApplyRankAndTags(const QV::VelvaneScene& scene,
                               const QV::PostProcessSceneParams& request) try {
  const int rank = std::clamp(request.Rank, 0, QV::AwsUtils::MaxRank);
  // Any other category counts as none, and the attribute is then removed from the scene.
  const bool hasCategory =
      request.RankCat == RankCats::New || request.RankCat == RankCats::Established;
  // The test on ModTimeUTC ties the update to the very publication that the request describes, so
  // a late request cannot overwrite the rank of a newer one.
  _database.Update(
      tables::Scenes, SceneKey(scene.UserId, scene.SceneId),
      {Change::Set("Rank", AttributeValue::Number(rank)),
       SetOrRemove("RankCat", hasCategory ? *request.RankCat : ""),
       SetOrRemove("Tag1", StoredTag(request.Tag1)), SetOrRemove("Tag2", StoredTag(request.Tag2))},
      {{Test::Equals("ModTimeUTC", AttributeValue::Number(request.ModTimeUTC))}});
  _lists.Schedule();
} catch (const ConditionFailed&) {
  // The scene has been deleted or published again meanwhile, and this request is out of date.
}

void Gallery::OnSceneWritten(const Written& scene) {
  // SceneId differs only when the row appears or goes, and ModTimeUTC also when the scene is
  // published again.
  const auto differs = [&](std::string_view attribute) { return Differs(scene, attribute); };
  const bool isPublishedOrDeleted = differs("SceneId") || differs("ModTimeUTC");
  // Counters and ranks change all the time, and wait for the timer.
  if (isPublishedOrDeleted || differs("Flags") || differs("Banned") || differs("Name")) {
    // Guarded by itself, so that a failure here does not keep the followers from being marked.
    Log::Guarded([&] { _lists.Schedule(); });
  }
  if (isPublishedOrDeleted) {
    // After a deletion there is no new row, so the author is read from the old one.
    MarkChangedForFollowers(TextOf(scene.after.empty() ? scene.before : scene.after, "UserId"));
  }
}

void Gallery::MarkChangedForFollowers(const std::string& userId) {
  const Table& table = TableNamed(tables::Following);
  // Read once for all followers. A row at 1000 when the time is 1000 moves to 1001; another change
  // within that millisecond sets it back to 1000, which is still a different value.
  const std::int64_t now = Milliseconds(Now());
  for (const Item& follow :
       _database.ReadAll({table.name, "Following-FollowerLikes-index", Text(userId)})) {
    // The follower's cache holds while the time is the same, so it must always move.
    const std::int64_t time = IntegerOf(follow, "ModTime") == now ? now + 1 : now;
    // Each follower has a try of their own, so one who left between the read and the update does
    // not stop the rest.
    try {
      _database.Update(table.name, KeyOf(follow, table, table.key),
                       {Change::Set("ModTime", AttributeValue::Number(time))},
                       {{Test::Exists("UserId")}});
    } catch (const ConditionFailed&) {
      // That follower has just left.
    }
  }
}

void Gallery::SetUrl(std::string url) {
  const std::lock_guard lock(_urlMutex);
  _url = std::move(url);
}

// Returns a copy, which stays valid after the lock is released even if SetUrl runs meanwhile.
std::string Gallery::Url() {
  const std::lock_guard lock(_urlMutex);
  return _url;
}

}  // namespace backend
