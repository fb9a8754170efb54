#pragma once

#include "cloud/session/cloud_facet.h"
#include "core/hooks.h"
#include "platform/cloud/storage.h"

/// Moves whole files between the device and object storage. A download replaces the local file only
/// once it has all of it, and a photo only if it matches the checksum in the file's name.
class CloudFiles : public virtual CloudFacet {
 public:
  enum class FileResults { Success, Error };
  using UploadFileResults = FileResults;
  using DownloadFileResults = FileResults;
  using DeleteFileResults = FileResults;

  using UploadFileCallback = std::function<void(UploadFileResults)>;
  using DeleteFileCallback = std::function<void(DeleteFileResults)>;
  /// Gets the key and the path back, so that one callback can serve many downloads.
  using DownloadFileCallback =
      std::function<void(DownloadFileResults, const std::string& s3path, const Path& localPath)>;

  /// An object and its copy on the device.
  struct RemoteFile {
    std::string s3bucket;
    std::string s3path;
    Path localPath;
  };

  /// When a local copy is good enough to need no request. With neither, it never is.
  struct Freshness {
    /// When it was written no earlier than this, the time of the object's last change.
    std::int64_t serverFileTime = 0;
    /// Without that time: when it is younger than this.
    std::int64_t ttlMinutes = 0;
  };

  void UploadFile(const RemoteFile& file, cloud::CannedAcl acl, UploadFileCallback done);
  void DeleteFile(const std::string& s3bucket, const std::string& s3path, DeleteFileCallback done);

  void DownloadFile(const RemoteFile& file, DownloadFileCallback done);
  /// Tries the bucket's content delivery first, unless that is tuned off or `forceS3` is set.
  void DownloadFileCloudFront(const std::string& cloudFrontDomain, const RemoteFile& file,
                              bool forceS3, DownloadFileCallback done);

  /// Asks storage only for what has changed, and makes do with a stale copy when that fails.
  void DownloadCachedFile(const RemoteFile& file, Freshness freshness, DownloadFileCallback done);
  void DownloadCachedFileCloudFront(const std::string& cloudFrontDomain, const RemoteFile& file,
                                    bool forceS3, Freshness freshness, DownloadFileCallback done);

  /// Works without a login too.
  void UploadLogsToS3(const Path& path, QV::UploadedLogsCallback done);

 private:
  void DoUploadLogsToS3(const Path& path, QV::UploadedLogsCallback done);
  std::string NewLogPackageKey();
};
