// What a new gallery shows before anybody has posted: a few sample accounts and their scenes. The
// build makes it (tools/starter-content) into a folder of the assets:
//
//   content.json                 a StarterContent
//   scenes/SCENE.wsc .jpg .vt    each scene's file and its two thumbnails
//   photos/CHECKSUM.jpg -t.jpg   each photo and its small copy
#pragma once

#include "backend/store/database.h"
#include "backend/store/object_store.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"

namespace backend {

/// A place in one of the lists that the operator curates.
struct StarterPick {
  std::string List;
  int Position = 0;
  std::string UserId;
  std::string SceneId;
};
BOOST_DESCRIBE_STRUCT(StarterPick, (), (List, Position, UserId, SceneId))

/// The rows as the app would have written them, but for their times, which are those of the load.
struct StarterContent {
  static constexpr char FileName[] = "content.json";

  std::vector<QV::VelvaneUser> Accounts;
  std::vector<QV::ZemblorUser> Profiles;
  /// The newest first.
  std::vector<QV::VelvaneScene> Scenes;
  std::vector<StarterPick> Picks;
};
BOOST_DESCRIBE_STRUCT(StarterContent, (), (Accounts, Profiles, Scenes, Picks))

/// Puts the content of `folder` into the stores: the rows, the names reserved, the photos
/// registered and the files uploaded. `now` dates the accounts and the scenes, a minute apart.
/// Throws when the folder lacks a file or holds an id that cannot be a key.
void LoadStarterContent(const Path& folder, std::int64_t now, Database& database,
                        ObjectStore& objects);

}  // namespace backend
