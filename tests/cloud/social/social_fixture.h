#pragma once

#include "cloud/session/scene_records.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tools/head-sheet/head_stage.h"
#include "tuning/record/tunables.h"

namespace test {

/// Users with a device each, behind the gateway. Ann has signed up and is at hers.
class SocialFixture : public CloudFixture {
 protected:
  using Ids = std::vector<std::string>;
  using Uploaded = VelvaneAws::UploadSceneResults;
  using Downloaded = VelvaneAws::DownloadSceneResults;
  using Deleted = VelvaneAws::DeleteSceneResults;

  explicit SocialFixture(Store store = Store::Own,
                         const std::vector<std::string>& backendSettings = {});

  /// Goes on as a new user on a new device, and gives their id.
  std::string Join(const std::string& name);
  /// Starts the app again on that user's device, and logs in.
  void Become(const std::string& name);
  QV::VelvaneUser& Me() { return *Aws().GetVelvaneUser(); }

  // Scenes on the device. The stage lasts until the user changes.

  HeadStage& Stage();
  /// Without heads, and so quick to make. Each has a photo that is new.
  HeadScene& NewPlainScene();

  // Operations, with all that follows from them

  Uploaded Publish();
  Deleted Delete(const std::string& sceneId);
  std::tuple<Downloaded, QV::SceneRecord, Path> Download(const std::string& userId,
                                                         const std::string& sceneId,
                                                         bool thumbnailMode = false);
  void Follow(const std::string& userId);
  bool Report(const std::string& userId, const std::string& sceneId);
  QV::SceneRecord Record(const std::string& userId, const std::string& sceneId);
  VelvaneAws::Account AccountOf(const std::string& userId);

  // Lists

  QV::SceneList MyScenes();
  QV::SceneList NewestOf(const std::string& userId);
  QV::SceneList LikedBy(const std::string& userId);
  QV::SceneList Feed(int maxScenes = 200);
  /// The first page of a search for scenes alone.
  QV::SceneList Tagged(const std::string& tag);
  /// Null gives one id, "(failed)".
  static Ids IdsIn(const QV::SceneList& list);

  // The backend's rows

  /// Puts the row there as it is, under a new id, which it gives.
  std::string PlantScene(QV::VelvaneScene scene);
  QV::VelvaneScene StoredScene(const std::string& userId, const std::string& sceneId) {
    return Stored<QV::VelvaneScene>(userId, sceneId).value();
  }
  QV::VelvaneUser StoredUser(const std::string& userId) {
    return Stored<QV::VelvaneUser>(userId).value();
  }

  std::string ann;

 private:
  std::optional<HeadStage> _stage;
  int _photoCount = 0;
};

}  // namespace test
