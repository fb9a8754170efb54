#pragma once

#include <map>

#include "cloud/social/social_facet.h"
#include "platform/base/types.h"

/// The user's own gallery: their published scenes together with the scene files on the device.
class CloudMyScenes : public virtual SocialFacet {
 public:
  /// The newest first, and of each scene the newer copy. Never null: when the cloud does not
  /// answer, the device's files show as private. The cloud's answer is kept for QueryMyScenesTTL
  /// minutes.
  void QueryAllMyScenes(ListCallback<QV::SceneList> fnQueriedAllMyScenes);

  void InvalidateMyScenes();
  /// Its deletion has begun.
  void ForgetSharedScene(std::string_view sceneId);

 private:
  using RowsById = std::map<std::string, QV::SceneRow>;

  QV::SceneList MergeWithFiles();
  /// Null when the file is unsound.
  QV::SceneRow LocalRow(const std::string& sceneId);

  QV::SceneList _mySharedScenes;
  std::int64_t _lastQueryMyScenes = 0;
  RowsById _myLocalScenes;  ///< Each is good for as long as its file has the same time.
};
