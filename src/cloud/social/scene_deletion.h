#pragma once

#include "cloud/social/social_facet.h"

/// Takes the user's scenes out of the cloud. Their files on the device are the caller's concern.
class CloudSceneDeletion : public virtual SocialFacet {
 public:
  enum class DeleteSceneResults { Success, Error };
  using DeleteSceneCallback = std::function<void(DeleteSceneResults)>;
  /// Gets the ids of the scenes that may still be public.
  using DeleteScenesCallback = std::function<void(const std::vector<std::string>& failedSceneIds)>;

  /// Answers once the row is gone, also when there was none; its likes, files and share of the
  /// user's totals follow. After an Error nothing else has changed, and it is safe to try again.
  void DeleteScene(const std::string& sceneId, bool notifyFollowers,
                   DeleteSceneCallback fnDeletedScene);
  /// Tells the followers once.
  void DeleteScenes(std::vector<std::string> sceneIds, DeleteScenesCallback fnDone);

 private:
  void DeleteRow(const std::string& sceneId, std::function<void(bool deleted)> done);
  void CleanUpAfter(const std::string& sceneId, const QV::SceneRecord& record);
};
