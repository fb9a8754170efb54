/*
 * Decides whether a write may go ahead, by comparing what it claims with what the backend already
 * holds. Scene ids have a table of their own, in which the first claim stays; ClaimSceneId serves
 * both the check on scene writes and the pass over picked scenes. The checks are returned as
 * functions that run once per access, and may add guards for the write that follows.
 */
#include "backend/ownership_checks.h"

#include <algorithm>

#include "backend/authenticator.h"
#include "backend/public_scenes.h"
#include "backend/scene_lists.h"
#include "backend/store/refusal.h"
#include "core/checksum.h"
#include "platform/base/log.h"
#include "platform/base/text.h"

namespace backend {

bool ClaimSceneId(Database& database, std::string_view userId, std::string_view sceneId) {
  const Item claim = {{"SceneId", Text(sceneId)}, {"UserId", Text(userId)}};
  // The insert settles a race between two users. Only the loser, or a holder who claims again,
  // goes on to compare the stored owner.
  if (database.PutIfAbsent(tables::SceneIds, claim)) return true;
  return TextOf(database.Get(tables::SceneIds, {{"SceneId", Text(sceneId)}}), "UserId") == userId;
}

void ClaimPickedSceneIds(Database& database) {
  for (const std::string_view list : {picks::Featured, picks::Mashups, picks::HowTo}) {
    for (const Item& pick : database.ReadAll({tables::Picks, "", Text(list)})) {
      const std::string userId = TextOf(pick, "UserId"), sceneId = TextOf(pick, "SceneId");
      if (userId.empty() || sceneId.empty()) continue;
      // Claims are permanent, so a pick whose scene is gone must not use up the id.
      const bool isPublished = !database.Get(tables::Scenes, SceneKey(userId, sceneId)).empty();
      if (isPublished && !ClaimSceneId(database, userId, sceneId)) {
        Log::Warning("Another user holds the id of the picked scene {},{}", userId, sceneId);
      }
    }
  }
}

namespace checks {
namespace {

constexpr std::size_t ChecksumDigits = 32;

}  // namespace

ItemCheck HoldsSceneId() {
  return [](const ItemAccess& access, Condition& guards) {
    Database& database = access.facts.database;
    if (ClaimSceneId(database, access.caller.id, TextOf(access.key, "SceneId"))) return true;
    if (database.Get(access.table.name, access.key).empty()) return false;
    // The row could be deleted between this read and the write, and an update would then create it
    // again under an id that another user holds.
    guards.push_back({Test::Exists(access.table.key.hash.name)});
    return true;
  };
}

ItemCheck SetsNoFutureTime(Attributes attributes) {
  return [=](const ItemAccess& access, Condition&) {
    const std::int64_t latest = Milliseconds(Now() + MaxClockSkew);
    return std::ranges::all_of(access.write->changes, [&](const Change& change) {
      if (std::ranges::count(attributes, change.attribute) == 0) return true;
      if (change.kind == Change::Kind::Remove) return true;
      // A change without a constant value has no time to compare, so it is refused below like text
      // or a malformed number.
      const AttributeValue* value = change.Constant();
      const std::optional<std::int64_t> time =
          value && value->N() ? ParseNumber<std::int64_t>(*value->N()) : std::nullopt;
      return time && *time <= latest;
    });
  };
}

ItemCheck IsOfStoredPhoto() {
  return [](const ItemAccess& access, Condition&) {
    if (access.action == Delete) return true;
    // "checksum[-suffix]", as the photo's key has it.
    const std::string checksum = TextOf(access.key, "Checksum");
    // A key shorter than 32 characters fails here too, as substr then returns just what there is.
    const bool isChecksum = QV::Storage::IsMd5Hex(checksum.substr(0, ChecksumDigits)) &&
                            checksum.find('/') == checksum.npos;
    if (!isChecksum || !access.facts.objects) return false;
    try {
      return access.facts.objects->Get({buckets::Photos, checksum + ".jpg"}).has_value();
    } catch (const Refusal&) {
      // If storage refuses the name, the photo counts as missing; other errors pass through to the
      // caller.
      return false;
    }
  };
}

}  // namespace checks
}  // namespace backend
