#pragma once

#include "cloud/social/social_facet.h"

/// Copies the user's own scenes into new, private ones on the device.
class CloudCloning : public virtual SocialFacet {
 public:
  /// Gets the new scene's id, or nothing after a failure.
  using CloneSceneCallback = std::function<void(const std::optional<std::string>& newSceneId)>;

  /// Downloads the scene first if the cloud's copy is the newer one.
  void CloneScene(const QV::SceneQueryItem& item, CloneSceneCallback fnClonedScene);
  /// One that fails does not stop the others.
  void CloneScenes(const QV::SceneRows& items, Action fnDone);
};
