#pragma once

#include "cloud/social/social_facet.h"
#include "platform/base/types.h"

/// Brings a published scene onto the device, so that it can be opened.
class CloudSceneDownloads : public virtual SocialFacet {
 public:
  /// NotAvailable is for a scene that is gone, or another user's that is banned.
  enum class DownloadSceneResults { Success, Error, NotAvailable };
  /// Seconds by which each downloaded scene arrives late, for trying the screens that wait for one.
  static constexpr char LateDownloadsSetting[] = "debug.late_downloads";
  /// The record is null and the path empty unless it has succeeded.
  using DownloadSceneCallback =
      std::function<void(DownloadSceneResults, QV::SceneRecord drScene, const Path& destPath)>;
  /// Gets null when there is no such row or it cannot be read.
  using GetSceneDataCallback = std::function<void(QV::SceneRecord drScene)>;

  struct SceneAddress {
    std::string userId;
    std::string sceneId;
  };

  /// Fetches the scene's file and its photo, and counts the download. `thumbnailMode` is for a
  /// scene that only lends its animation: it takes the photo's small copy, and counts nothing.
  void DownloadScene(const std::string& userId, const std::string& sceneId, bool thumbnailMode,
                     DownloadSceneCallback fnDownloadedScene);
  /// Whether the device has the scene's file as it was at `modTimeUTC`, or a later one.
  bool CanPreloadScene(std::string_view userId, std::string_view sceneId,
                       std::int64_t modTimeUTC) const;
  void GetSceneData(const std::string& userId, const std::string& sceneId,
                    GetSceneDataCallback fnGotSceneData);

  /// Reads "user id,scene id" as a user may have typed it.
  static std::optional<SceneAddress> ParseUserSceneId(std::string_view text);

 private:
  struct DownloadSceneState;

  void FetchAllParts(const std::shared_ptr<DownloadSceneState>& dss);
  void FinalizeDownloadScene(const DownloadSceneState& dss);
};
