/*
 * Decides where the files of a scene live, on the device and in storage, and brings thumbnails and
 * photos onto the device. A table gives the places for each kind of file, and Locate and Fetch
 * build every scene file request from it. The user's own files go to permanent folders and other
 * users' to caches, so paths depend on who is signed in. Photos go by their checksum instead, and
 * take a separate route through FetchUnlessHere.
 */
#include "cloud/social/scene_files.h"

#include <stdexcept>

#include "cloud/session/auth_credentials.h"
#include "cloud/session/aws_constants.h"
#include "cloud/session/aws_settings.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/images.h"
#include "core/checksum.h"
#include "core/image_store.h"
#include "core/long_time.h"
#include "core/perf.h"
#include "core/report.h"
#include "core/storage.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "tuning/record/tunables.h"

namespace {

using namespace QV::AwsConstants;
using namespace QV::AwsUtils;
using QV::Storage::Folder;
using SceneFile = CloudSceneFiles::SceneFile;
using enum CloudFiles::FileResults;

/// The backend takes no time that is further ahead of its clock.
constexpr std::int64_t LongestClockSkew = 15 * QV::LongTime::PerMinute;

// Where one kind of scene file is kept. The last two members are functions: the key depends on the
// scene, and the domain is asked for at each fetch.
struct Place {
  const char* ending;
  Folder own;
  Folder cache;
  const char* bucket;
  std::string (*key)(std::string_view userId, std::string_view sceneId);
  std::string (*domain)();
};

// The table is indexed by the enumerator's value, so its rows must stay in the order of SceneFile,
// and a new kind needs a row in its place. There is no range check.
const Place& PlaceOf(SceneFile kind) {
  // clang-format off
  static constexpr Place Places[] = {
    {".wsc", Folder::Scenes,      Folder::SceneCache, VelvaneScenesS3Bucket,      GetS3ScenePath,          VelvaneScenesCFDomain},
    {".jpg", Folder::SceneThumbs, Folder::ThumbCache, VelvaneSceneThumbsS3Bucket, GetS3SceneThumbPath,     VelvaneSceneThumbsCFDomain},
    {".vt",  Folder::SceneThumbs, Folder::ThumbCache, VelvaneAnimThumbsS3Bucket,  GetS3SceneAnimThumbPath, VelvaneAnimThumbsCFDomain},
  };
  // clang-format on
  return Places[static_cast<int>(kind)];
}

Path PathIn(Folder folder, SceneFile kind, std::string_view name) {
  return QV::Storage::GetFilePath(folder, std::string(name) + PlaceOf(kind).ending);
}

// Throws rather than let a malformed id become part of a file name. Code that gets ids from
// elsewhere should test them with IsSceneId or IsSceneAddress first.
std::string_view CheckedSceneId(std::string_view sceneId) {
  if (!CloudSceneFiles::IsSceneId(sceneId))
    throw std::invalid_argument("The scene id is malformed");
  return sceneId;
}

/// Another user's files go by their owner as well, since anybody can give a scene any id.
std::string CacheName(std::string_view userId, std::string_view sceneId) {
  // A colon cannot stand in a Windows file name. User "a:b" with scene id S gives "a_b_S".
  return ReplaceAll(CheckedUserId(userId), ":", "_") + "_" + std::string(CheckedSceneId(sceneId));
}

}  // namespace

std::int64_t CloudSceneFiles::KnownChangeTime(std::int64_t modTime) {
  // At a server time of 12:00, a change at 12:10 is kept and one at 12:20 becomes 0. Exactly 15
  // minutes ahead is still accepted.
  const bool isAhead = modTime > QV::VelvaneAuthCredentials::GetServerTime() + LongestClockSkew;
  return isAhead ? 0 : modTime;
}

bool CloudSceneFiles::IsSceneId(std::string_view sceneId) { return QV::Storage::IsMd5Hex(sceneId); }

bool CloudSceneFiles::IsSceneAddress(std::string_view userId, std::string_view sceneId) {
  return IsUserId(userId) && IsSceneId(sceneId);
}

Path CloudSceneFiles::GetMyLocalPath(SceneFile kind, std::string_view sceneId) {
  return PathIn(PlaceOf(kind).own, kind, CheckedSceneId(sceneId));
}

Path CloudSceneFiles::GetLocalPath(SceneFile kind, std::string_view userId,
                                   std::string_view sceneId) const {
  // Own files carry the bare scene id. The same scene therefore has another path once a different
  // user is signed in.
  if (userId == MyId()) return GetMyLocalPath(kind, sceneId);
  return PathIn(PlaceOf(kind).cache, kind, CacheName(userId, sceneId));
}

CloudFiles::RemoteFile CloudSceneFiles::Locate(SceneFile kind, std::string_view userId,
                                               std::string_view sceneId) const {
  const Place& place = PlaceOf(kind);
  return {place.bucket, place.key(userId, sceneId), GetLocalPath(kind, userId, sceneId)};
}

// With `forceS3` the file comes from storage itself instead of content delivery. The change time
// goes along so that a cached file can be compared with it.
void CloudSceneFiles::Fetch(SceneFile kind, std::string_view userId, std::string_view sceneId,
                            bool forceS3, std::int64_t modTime,
                            CloudFiles::DownloadFileCallback done) {
  Facet<CloudFiles>().DownloadCachedFileCloudFront(
      PlaceOf(kind).domain(), Locate(kind, userId, sceneId), forceS3,
      {.serverFileTime = KnownChangeTime(modTime)}, std::move(done));
}

// Thumbnails

void CloudSceneFiles::CacheSceneThumb(const QV::SceneQueryItem& item,
                                      CloudFiles::DownloadFileCallback fnDownloadedThumb) {
  if (!IsSceneAddress(item.UserId, item.SceneId)) return fnDownloadedThumb(Error, {}, {});
  // The animated thumbnail is taken if the setting allows it, its format is the one this code
  // knows and the row has a width for it. In all other cases the still picture is used.
  const bool animated =
      Perf::GetUseAnimThumbs() && item.AnimThumbFormat == AnimThumbFormat && item.AnimThumbX != 0;
  const SceneFile kind = animated ? SceneFile::AnimThumb : SceneFile::Thumb;

  const CloudFiles::RemoteFile file = Locate(kind, item.UserId, item.SceneId);
  // Unless the row asks for the server's newest, a file that is present is good enough, whatever
  // its age.
  if (!item.ServerNewest && exists(file.localPath)) {
    return fnDownloadedThumb(Success, file.s3path, file.localPath);
  }
  // The user's own thumbnails skip content delivery, so a change just published is not hidden by
  // an older copy.
  Fetch(kind, item.UserId, item.SceneId, item.UserId == MyId(), item.ModTimeUTC,
        std::move(fnDownloadedThumb));
}

void CloudSceneFiles::CacheSceneThumbs(const QV::SceneRows& items,
                                       const CloudFiles::DownloadFileCallback& fnDownloadedThumb) {
  // Pruned before the loop looks for local files. The other way round, a path already reported as
  // present could be deleted afterwards. The callback then runs for each item separately.
  PruneSceneThumbCache();
  for (const QV::SceneRow& item : items) CacheSceneThumb(*item, fnDownloadedThumb);
}

void CloudSceneFiles::PruneSceneThumbCache() {
  QV::Storage::DeleteOldestAccessed(Folder::ThumbCache, Tuner::Data.MaxSceneThumbCache);
}

// Photos

void CloudSceneFiles::DownloadSceneImage(const std::string& imageId, bool thumbnailMode,
                                         DownloadImageCallback fnDownloadedImage) {
  const auto done = [=](const std::optional<Path>& localPath) {
    if (!localPath) Log::Error("Error downloading scene image {}", imageId);
    fnDownloadedImage(localPath);
  };
  if (!QV::ImageStore::IsValidChecksum(imageId)) return done(std::nullopt);
  thumbnailMode ? FetchPhotoThumb(imageId, done) : FetchPhoto(imageId, done);
}

void CloudSceneFiles::FetchPhoto(const std::string& imageId, DownloadImageCallback done) {
  FetchUnlessHere(ZemblorUserImagesCFDomain(),
                  {ZemblorUserImagesS3Bucket, CloudImages::GetS3ImagePath(imageId),
                   CloudImages::GetLocalImagePath(imageId)},
                  std::move(done));
}

void CloudSceneFiles::FetchPhotoThumb(const std::string& imageId, DownloadImageCallback done) {
  // Also comes before the check for a local file, so a thumbnail removed here is simply fetched
  // again.
  QV::Storage::DeleteOldestAccessed(Folder::ImageThumbCache, Tuner::Data.MaxImageThumbCache);
  const Path thumb = QV::ImageStore::GetImageThumbPath(imageId, Tuner::Data.SceneThumbHeight);
  FetchUnlessHere(
      ZemblorUserImageThumbsCFDomain(),
      {ZemblorUserImageThumbsS3Bucket, CloudImages::GetS3ImageThumbPath(imageId), thumb},
      [=, this](const std::optional<Path>& fetched) {
        // A thumbnail that cannot be fetched is not yet a failure, as it can be made from the full
        // photo.
        fetched ? done(fetched) : RecreatePhotoThumb(imageId, thumb, done);
      });
}

void CloudSceneFiles::RecreatePhotoThumb(const std::string& imageId, const Path& thumb,
                                         DownloadImageCallback done) {
  Log::Warning(
      "Error downloading scene image thumbnail:{}.  Trying to recreate thumb from full image.",
      thumb.string());
  FetchPhoto(imageId, [=, this](const std::optional<Path>& photo) {
    if (!photo) return done(std::nullopt);
    // The height must be the one that `thumb` was named with, or the check below would look for
    // another file. That check also relies on the thumbnail being written by the time this call
    // returns.
    Facet<CloudImages>().CreateAndUploadImageThumb(imageId, Tuner::Data.SceneThumbHeight,
                                                   Tuner::Data.ThumbnailJpgQuality);
    if (exists(thumb)) return done(thumb);
    QV::Report::Error("Error happened when trying to recreate image thumb.", "ThumbRecreateError");
    done(std::nullopt);
  });
}

void CloudSceneFiles::FetchUnlessHere(const std::string& domain, const CloudFiles::RemoteFile& file,
                                      DownloadImageCallback done) {
  // Presence is enough here, with no look at the file's age. That suits photos, whose name is a
  // checksum and so changes with their content, but not scene files, which are renewed under the
  // same name. A file that is present is answered before this method returns.
  if (exists(file.localPath)) return done(file.localPath);
  Facet<CloudFiles>().DownloadFileCloudFront(
      domain, file, false, [done](CloudFiles::FileResults result, auto&, const Path& localPath) {
        done(result == Success ? std::optional(localPath) : std::nullopt);
      });
}
