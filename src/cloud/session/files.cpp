/*
 * Copies files between S3 and the local disk and answers through callbacks. The cached downloads
 * first ask IsFresh whether the local copy will do. Contents then come from CloudFront or from
 * storage, and Keep checks and writes them; what CloudFront can't deliver is fetched from storage
 * instead. CacheNotes holds the tag and the time of the last check, by which DownloadCachedFile
 * avoids needless transfers. Log packages go up through UploadFile, after a temporary login if the
 * session has no storage. A callback may run before the method returns, as when the copy is fresh.
 */
#include "cloud/session/files.h"

#include "cloud/session/aws_constants.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/session.h"
#include "core/checksum.h"
#include "core/long_time.h"
#include "core/native_share.h"
#include "core/storage.h"
#include "core/www_downloader.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

using RemoteFile = CloudFiles::RemoteFile;
using Freshness = CloudFiles::Freshness;
using enum CloudFiles::FileResults;

// The paths are passed on failure too, so a local path in the answer does not promise that the
// file exists.
void Answer(const CloudFiles::DownloadFileCallback& done, const RemoteFile& file, bool success) {
  done(success ? Success : Error, file.s3path, file.localPath);
}

void LogFailedDownload(const RemoteFile& file, const std::exception_ptr& error) {
  Log::Error("Error downloading file: {}", file.s3path);
  Log::Error("{}", CloudFacet::OutputFlattenedExceptions(error));
}

void LogUnkeptResponse(const RemoteFile& file, bool hasCopy) {
  if (hasCopy) {
    Log::Error("Error streaming file after AWS response received: {}", file.s3path);
  } else {
    Log::Error("Error downloading file after successful AWS response: {}", file.s3path);
  }
}

// Turns a failed write into false, so Keep can report it like a failed download. Only
// std::system_error and its descendants, such as std::filesystem::filesystem_error, are caught.
bool StreamToFile(ByteSpan contents, const Path& filePath) {
  try {
    ReplaceFile(filePath, contents);
    return true;
  } catch (const std::system_error& error) {
    Log::Error("Failed to write file:{} with exception: {}", filePath.string(), error.what());
    // With an error code to fill, is_directory reports trouble without throwing, so this look at
    // the directory can't raise a second error.
    std::error_code ignored;
    Log::Info("Directory existed: {}",
              is_directory(filePath.parent_path(), ignored) ? "True" : "False");
    return false;
  }
}

/// A photo's file is named "checksum.jpg" or "checksum-suffix.jpg".
bool IsGenuine(const RemoteFile& file, ByteSpan contents) {
  // Files of other buckets pass without a check.
  if (file.s3bucket != QV::AwsConstants::ZemblorUserImagesS3Bucket) return true;
  const std::string name = file.localPath.stem().string();
  // For "ab12-small.jpg" the stem is "ab12-small" and "ab12" is compared. Without a hyphen, find
  // gives npos and substr keeps the whole stem. It is the local name that counts, not the S3 path.
  return name.substr(0, name.find('-')) == QV::Storage::ChecksumBytes(contents);
}

/// Makes what was downloaded the local copy, if it is sound.
bool Keep(const RemoteFile& file, ByteSpan contents) {
  // Both checks come before the write, so contents that fail them leave an older copy as it was.
  // An empty body is a failure even when the request succeeded.
  if (contents.empty()) {
    Log::Error("Error downloading file: {}", file.s3path);
    return false;
  }
  if (!IsGenuine(file, contents)) {
    Log::Error("Image from S3 {}/{} failed checksum, deleting local file", file.s3bucket,
               file.s3path);
    return false;
  }
  return StreamToFile(contents, file.localPath);
}

/// What the preferences remember of a cached file.
class CacheNotes {
 public:
  // Slashes of both kinds become underscores: bucket "b" and path "u/1.jpg" give "b_u_1.jpg".
  // Changing this form would lose touch with the notes already stored.
  explicit CacheNotes(const RemoteFile& file)
      : _key(file.s3bucket + "_" + ReplaceAll(ReplaceAll(file.s3path, "\\", "_"), "/", "_")) {}

  std::string ETag() const { return host::Prefs().GetString("ETag_" + _key); }
  void SetETag(std::string_view tag) const { host::Prefs().SetString("ETag_" + _key, tag); }

  /// When storage was last asked about the local copy without replacing it, or 0.
  std::int64_t LastCheck() const {
    return ParseNumber<std::int64_t>(host::Prefs().GetString("Time_" + _key)).value_or(0);
  }
  void SetLastCheck(std::int64_t time) const {
    host::Prefs().SetString("Time_" + _key, std::to_string(time));
  }
  void ClearLastCheck() const { host::Prefs().DeleteKey("Time_" + _key); }

 private:
  std::string _key;
};

// A server time, if given, decides alone: with a second's tolerance, a copy written at second 99
// is fresh for a server time of 100, and one written at 98 is not. Otherwise the age counts from
// the later of the write and the last check: with a limit of 10 minutes, a copy written 30 minutes
// ago but checked 4 minutes ago is fresh. With neither limit set, or without a copy, the answer is
// false.
bool IsFresh(const Path& localPath, Freshness freshness, std::int64_t lastCheck = 0) {
  constexpr std::int64_t Tolerance = QV::LongTime::PerSecond;
  const std::optional<std::int64_t> writeTime = QV::Storage::GetLastWriteTime(localPath);
  if (!writeTime) return false;
  const std::int64_t time = *writeTime + Tolerance;
  if (freshness.serverFileTime != 0) return time >= freshness.serverFileTime;
  return freshness.ttlMinutes != 0 &&
         QV::LongTime::MinutesSince(std::max(time, lastCheck)) < freshness.ttlMinutes;
}

bool UsesCloudFront(bool forceS3) { return !forceS3 && Tuner::Data.UseCloudFront; }

}  // namespace

// Downloads

void CloudFiles::DownloadCachedFileCloudFront(const std::string& cloudFrontDomain,
                                              const RemoteFile& file, bool forceS3,
                                              Freshness freshness, DownloadFileCallback done) {
  if (!UsesCloudFront(forceS3)) return DownloadCachedFile(file, freshness, std::move(done));
  // No last check is passed, so the age here is that of the local file alone.
  if (IsFresh(file.localPath, freshness)) return Answer(done, file, true);
  DownloadFileCloudFront(cloudFrontDomain, file, false, std::move(done));
}

void CloudFiles::DownloadFileCloudFront(const std::string& cloudFrontDomain, const RemoteFile& file,
                                        bool forceS3, DownloadFileCallback done) {
  if (!UsesCloudFront(forceS3)) return DownloadFile(file, std::move(done));
  QV::WWWDownloader::DownloadBytes(QV::AwsUtils::GetCloudFrontWWWUrl(cloudFrontDomain, file.s3path),
                                   WhileAlive([=, this](const std::optional<Bytes>& contents) {
                                     // A failed transfer and contents that Keep rejects both lead
                                     // to storage, so `done` hears of an error only if that fails
                                     // as well.
                                     if (!contents || !Keep(file, *contents)) {
                                       return DownloadFile(file, done);
                                     }
                                     Answer(done, file, true);
                                   }));
}

void CloudFiles::DownloadFile(const RemoteFile& file, DownloadFileCallback done) {
  Await(Facet<CloudSession>().Storage().GetObject({file.s3bucket, file.s3path}),
        [=](const cloud::GetObjectResponse* response, const std::exception_ptr& error) {
          if (!response) {
            LogFailedDownload(file, error);
            return Answer(done, file, false);
          }
          Log::Info("Downloaded file s3: {}/{}", file.s3bucket, file.s3path);
          Answer(done, file, Keep(file, response->body));
        });
}

void CloudFiles::DownloadCachedFile(const RemoteFile& file, Freshness freshness,
                                    DownloadFileCallback done) {
  const CacheNotes notes(file);
  if (IsFresh(file.localPath, freshness, notes.LastCheck())) return Answer(done, file, true);

  // Taken before the request, so the time noted is never later than the moment when storage was
  // asked.
  const std::int64_t start = QV::LongTime::GetNow();
  const bool hasCopy = QV::Storage::GetLastWriteTime(file.localPath).has_value();
  const bool goesByTag = freshness.serverFileTime == 0;
  // The tag is sent only if there is a copy, since "not modified" would otherwise leave nothing to
  // use. Under a server time, a copy that gets this far is already known to be too old, so its tag
  // is of no use.
  const cloud::GetObjectRequest request{file.s3bucket, file.s3path,
                                        hasCopy && goesByTag ? notes.ETag() : ""};
  Await(Facet<CloudSession>().Storage().GetObject(request),
        [=](const cloud::GetObjectResponse* response, const std::exception_ptr& error) {
          if (response) {
            // The notes change only once Keep has succeeded. A tag stored for contents that never
            // reached the disk would make storage call the old copy current.
            if (!Keep(file, response->body)) {
              LogUnkeptResponse(file, hasCopy);
              return Answer(done, file, false);
            }
            Log::Info("Downloaded file: {}/{}", file.s3bucket, file.s3path);
            notes.ClearLastCheck();
            if (goesByTag) notes.SetETag(response->etag);
            return Answer(done, file, true);
          }
          // NotModifiedError is the expected answer to a matching tag, so it isn't logged as a
          // failure. After any other error an existing copy still serves and the answer is
          // Success, for instance without a network.
          if (!ErrorAs<cloud::NotModifiedError>(error)) LogFailedDownload(file, error);
          Log::Info("GetObjectAsync response null{}", hasCopy ? "" : "2");
          if (!hasCopy) return Answer(done, file, false);
          // Starts the limit again: with 60 minutes and a request at 12:00, IsFresh accepts the
          // copy until about 13:00.
          if (goesByTag && freshness.ttlMinutes != 0) notes.SetLastCheck(start);
          Log::Info("Local file {} was up to date with S3 file {}", file.localPath.string(),
                    file.s3path);
          Answer(done, file, true);
        });
}

// Changes

void CloudFiles::UploadFile(const RemoteFile& file, cloud::CannedAcl acl, UploadFileCallback done) {
  // The whole file is read into memory before the request is made.
  std::optional<Bytes> contents = ReadFile(file.localPath);
  if (!contents) {
    Log::Info("File doesn't exist: {}", file.localPath.string());
    return done(Error);
  }
  cloud::PutObjectRequest request{file.s3bucket, file.s3path, std::move(*contents), acl};
  Await(Facet<CloudSession>().Storage().PutObject(std::move(request)),
        [=](const cloud::PutObjectResponse* response, const std::exception_ptr& error) {
          if (!response) {
            Log::Error("Exception uploading file bucket: {} path: {} msg: {}", file.s3bucket,
                       file.s3path, OutputFlattenedExceptions(error));
            return done(Error);
          }
          Log::Info("Uploaded file bucket: {} path: {}", file.s3bucket, file.s3path);
          done(Success);
        });
}

// Removes the stored object only; a local copy and its CacheNotes stay.
void CloudFiles::DeleteFile(const std::string& s3bucket, const std::string& s3path,
                            DeleteFileCallback done) {
  Await(Facet<CloudSession>().Storage().DeleteObjects(s3bucket, {s3path}),
        [=](const Nothing* deleted, const std::exception_ptr& error) {
          if (!deleted) {
            Log::Error("Exception deleting file: {}", OutputFlattenedExceptions(error));
            return done(Error);
          }
          Log::Info("Deleted s3 file {} in bucket {}", s3path, s3bucket);
          done(Success);
        });
}

// Log packages

void CloudFiles::UploadLogsToS3(const Path& path, QV::UploadedLogsCallback done) {
  CloudSession& session = Facet<CloudSession>();
  if (session.HasStorage()) return DoUploadLogsToS3(path, std::move(done));

  Log::Info("Trying to get temp credentials to upload logs...");
  session.LoginTempCredentialsForS3([=, this](bool loggedIn) {
    if (!loggedIn) return done(std::nullopt);
    DoUploadLogsToS3(path, [=, this](const std::optional<std::string>& key) {
      // Runs before `done`, whether or not the upload worked, so the callback finds the temporary
      // credentials already given up. After a failed login it is not called.
      Facet<CloudSession>().DoneWithTempCredentialsForS3();
      done(key);
    });
  });
}

void CloudFiles::DoUploadLogsToS3(const Path& path, QV::UploadedLogsCallback done) {
  Log::Info("Uploading logs...");
  const std::string key = NewLogPackageKey();
  UploadFile(
      {QV::AwsConstants::VelvaneLogsBucket, key, path}, cloud::CannedAcl::AuthenticatedRead,
      [=](FileResults result) { done(result == Success ? std::optional(key) : std::nullopt); });
}

// Sorts packages by day, version and platform, with the time and the user in the file's name.
// Version "1.2 b" becomes "1_2_b" and user "x:y" becomes "x_y". The time comes from GetServerTime,
// not from the device's clock.
std::string CloudFiles::NewLogPackageKey() {
  const QV::DateTime now = QV::LongTime::ToDateTime(QV::VelvaneAuthCredentials::GetServerTime());
  const std::string version =
      ReplaceAll(ReplaceAll(NativeShare::GetFullBuildVersion(), " ", "_"), ".", "_");
  // Without a user id the device's id stands in, marked by "did_".
  const std::string user = MyId().empty() ? "did_" + Facet<CloudSession>().GetDeviceId() : MyId();
  return fmt::format("{}/{}/{}/{}_{}.wlp", QV::LongTime::Format(now, "%Y/%m/%d"), version,
                     NativeShare::GetPlatform(), QV::LongTime::Format(now, "%Y%m%d_%H%M%S"),
                     ReplaceAll(user, ":", "_"));
}
