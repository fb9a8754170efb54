#pragma once

#include "cloud/social/social_facet.h"

class HeadScene;
struct HeadSceneStore;

/// Makes a scene on the device a public one: its three files go to storage, its photo is
/// registered, and last of all its row is written, so no gallery shows a scene that lacks a file.
class CloudPublishing : public virtual SocialFacet {
 public:
  enum class UploadSceneResults { Success, Error };
  using UploadSceneCallback = std::function<void(UploadSceneResults)>;

  /// Saves the scene as the user's own, and publishes it or renews its publication. The scene need
  /// not outlive the call. After an Error it is safe to try again.
  void UploadScene(HeadScene& scene, UploadSceneCallback fnUploadedScene);

  /// The row that the scene would get as a new one. Nothing is sent.
  QV::SceneRecord CreatePlayerVXScene(const HeadScene& scene) const;
  /// What the head of a scene file tells of the row of the scene that it was created as.
  static QV::SceneRecord FillInVXScene(const HeadSceneStore& hss);

 private:
  struct SceneFacts;
  struct UploadSceneState;

  static bool SaveAsMine(HeadScene& scene);
  void SendAllParts(const std::shared_ptr<UploadSceneState>& uss);
  void FinalizeUploadScene(const std::shared_ptr<UploadSceneState>& uss);
  void AnnounceUpload(const UploadSceneState& uss, const QV::VelvaneScene& record);

  void FillInPlayerVXScene(const SceneFacts& facts, QV::VelvaneScene& record) const;
  void ApplyBans(const std::string& imageBan, QV::VelvaneScene& record) const;
  static void UpdateRankIndices(const SceneFacts& facts, QV::VelvaneScene& record);
  void UpdateVelvaneScene(QV::VelvaneScene record, bool newImage,
                          std::function<void(bool)> fnUpdated);
};
