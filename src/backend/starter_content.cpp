/*
 * Fills an empty backend from a folder: accounts first, then scenes with their files, then the
 * picks that lead the lists. It writes to the stores directly and stops at the first problem by
 * throwing, without undoing what it has written. The caller has to handle that error.
 */
#include "backend/starter_content.h"

#include <stdexcept>

#include "backend/ownership_checks.h"
#include "backend/public_scenes.h"
#include "backend/scene_lists.h"
#include "core/checksum.h"
#include "core/json_text.h"
#include "core/unicode.h"
#include "platform/base/files.h"

namespace backend {
namespace {

constexpr std::int64_t MinuteMs = 60'000;

Bytes Contents(const Path& file) {
  std::optional<Bytes> bytes = ReadFile(file);
  if (!bytes) throw std::runtime_error("The starter content lacks " + file.string());
  return std::move(*bytes);
}

void Upload(ObjectStore& objects, std::string_view bucket, const std::string& key,
            const Path& file) {
  objects.Put(ObjectName(bucket, key), Contents(file));
}

// Writes three rows for one user. The third maps the lower-case name to the id, which is how the
// rest of the backend finds a user by name.
void AddAccount(Database& database, QV::VelvaneUser account, QV::ZemblorUser profile,
                std::int64_t now) {
  account.CreatedUTC = profile.CreatedUTC = now;
  database.Put(tables::Accounts, QV::CopyObjectToAttributes(account));
  database.Put(tables::Profiles, QV::CopyObjectToAttributes(profile));
  const QV::ZemblorUserName name{.NameLC = QV::Unicode::ToLower(profile.Name), .Id = profile.Id};
  database.Put(tables::Names, QV::CopyObjectToAttributes(name));
}

/// Its files first, so that no list ever shows a scene that lacks one.
void AddScene(const Path& folder, QV::VelvaneScene scene, std::int64_t time, Database& database,
              ObjectStore& objects) {
  const std::string name = scene.UserId + "/" + scene.SceneId;
  const Path files = folder / "scenes" / scene.SceneId;
  // Each path is built from a copy, since replace_extension changes the path it is called on. For
  // a scene "ab" of user "u", the file scenes/ab.wsc becomes the object "u/ab.wsc".
  Upload(objects, buckets::Scenes, name + ".wsc", Path(files).replace_extension(".wsc"));
  Upload(objects, buckets::SceneThumbs, name + ".jpg", Path(files).replace_extension(".jpg"));
  Upload(objects, buckets::AnimatedThumbs, name + ".vt", Path(files).replace_extension(".vt"));

  const Path photos = folder / "photos";
  Upload(objects, buckets::Photos, scene.ImageId + ".jpg", photos / (scene.ImageId + ".jpg"));
  Upload(objects, buckets::PhotoThumbs, scene.ImageId + "-t.jpg",
         photos / (scene.ImageId + "-t.jpg"));
  const QV::ZemblorImage reference{.Checksum = scene.ImageId,
                                   .Reference = scene.SceneId,
                                   .UserID = scene.UserId,
                                   .RefType = QV::AwsConstants::ZemblorImageSceneReferenceType};
  database.Put(tables::Photos, QV::CopyObjectToAttributes(reference));

  // The id is claimed before the row is written, so a scene that belongs to another user is not
  // entered under this one.
  if (!ClaimSceneId(database, scene.UserId, scene.SceneId)) {
    throw std::runtime_error("Another user holds the id of the scene " + scene.SceneId);
  }
  scene.CreateTimeUTC = scene.ModTimeUTC = time;
  database.Put(tables::Scenes, QV::CopyObjectToAttributes(scene));
}

}  // namespace

void LoadStarterContent(const Path& folder, std::int64_t now, Database& database,
                        ObjectStore& objects) {
  const auto content = QV::Storage::LoadJsonFile<StarterContent>(folder / StarterContent::FileName);
  if (!content) throw std::runtime_error("There is no starter content in " + folder.string());
  // Accounts and profiles are paired by their position, so both lists must have the same length
  // and order.
  if (content->Accounts.size() != content->Profiles.size()) {
    throw std::runtime_error("Each starter account needs its profile");
  }

  for (std::size_t i = 0; i < content->Accounts.size(); ++i) {
    AddAccount(database, content->Accounts[i], content->Profiles[i], now);
  }
  // Each scene is dated a minute before the one ahead of it: now, now - 60000, now - 120000. The
  // file's order is thus from the newest to the oldest, and no two scenes share a time.
  std::int64_t time = now;
  for (const QV::VelvaneScene& scene : content->Scenes) {
    // Checked before the id becomes part of a file path and an object name.
    if (!QV::Storage::IsMd5Hex(scene.SceneId)) throw std::runtime_error("A scene id is malformed");
    AddScene(folder, scene, time, database, objects);
    time -= MinuteMs;
  }
  // Comes after the scenes, so a pick can refer to a scene that was just added.
  for (const StarterPick& pick : content->Picks) {
    PickScene(database, pick.List, pick.Position, pick.UserId, pick.SceneId);
  }
}

}  // namespace backend
