#pragma once

#include "cloud/session/files.h"
#include "cloud/social/social_facet.h"

/// Where a scene's files lie in the cloud and on the device, and how its thumbnails and its photo
/// get here. The user's own scenes have folders of their own; other users' go to caches, named by
/// their owner's id and the scene id.
///
/// Ids come from other users. What gives a path throws std::invalid_argument for a malformed one,
/// and what has a callback fails.
class CloudSceneFiles : public virtual SocialFacet {
 public:
  enum class SceneFile { Scene, Thumb, AnimThumb };
  static constexpr SceneFile AllSceneFiles[] = {SceneFile::Thumb, SceneFile::AnimThumb,
                                                SceneFile::Scene};

  static bool IsSceneId(std::string_view sceneId);
  static bool IsSceneAddress(std::string_view userId, std::string_view sceneId);

  /// A row's `ModTimeUTC`, or 0 for none when it is further ahead of the server's clock than the
  /// backend lets any write be: such a time tells nothing of when the scene changed.
  static std::int64_t KnownChangeTime(std::int64_t modTime);

  CloudFiles::RemoteFile Locate(SceneFile kind, std::string_view userId,
                                std::string_view sceneId) const;
  /// Through content delivery, unless the local copy is as new as `modTime`.
  void Fetch(SceneFile kind, std::string_view userId, std::string_view sceneId, bool forceS3,
             std::int64_t modTime, CloudFiles::DownloadFileCallback done);

  static Path GetMyLocalPath(SceneFile kind, std::string_view sceneId);
  static Path GetMyLocalScenePath(std::string_view sceneId) {
    return GetMyLocalPath(SceneFile::Scene, sceneId);
  }
  Path GetLocalScenePath(std::string_view userId, std::string_view sceneId) const {
    return GetLocalPath(SceneFile::Scene, userId, sceneId);
  }
  Path GetLocalSceneThumbPath(std::string_view userId, std::string_view sceneId) const {
    return GetLocalPath(SceneFile::Thumb, userId, sceneId);
  }
  Path GetLocalSceneAnimThumbPath(std::string_view userId, std::string_view sceneId) const {
    return GetLocalPath(SceneFile::AnimThumb, userId, sceneId);
  }

  /// The animated thumbnail if the row has one and the device can play it, or else the still one.
  void CacheSceneThumb(const QV::SceneQueryItem& item,
                       CloudFiles::DownloadFileCallback fnDownloadedThumb);
  /// Prunes the cache first, and calls back once for each row.
  void CacheSceneThumbs(const QV::SceneRows& items,
                        const CloudFiles::DownloadFileCallback& fnDownloadedThumb);
  static void PruneSceneThumbCache();

  /// Gets the photo's file, or nothing after a failure.
  using DownloadImageCallback = std::function<void(const std::optional<Path>& localPath)>;
  /// In `thumbnailMode` the photo's small copy, which is made anew if the cloud has lost it.
  void DownloadSceneImage(const std::string& imageId, bool thumbnailMode,
                          DownloadImageCallback fnDownloadedImage);

 private:
  Path GetLocalPath(SceneFile kind, std::string_view userId, std::string_view sceneId) const;

  void FetchPhoto(const std::string& imageId, DownloadImageCallback done);
  void FetchPhotoThumb(const std::string& imageId, DownloadImageCallback done);
  void RecreatePhotoThumb(const std::string& imageId, const Path& thumb,
                          DownloadImageCallback done);
  void FetchUnlessHere(const std::string& domain, const CloudFiles::RemoteFile& file,
                       DownloadImageCallback done);
};
