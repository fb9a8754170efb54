#include "cloud/session/avatars.h"

#include "cloud/session/auth_credentials.h"
#include "cloud/session/aws_settings.h"
#include "cloud/session/database.h"
#include "cloud/session/files.h"
#include "cloud/session/propagation.h"
#include "cloud/session/users.h"
#include "core/checksum.h"
#include "core/image_tools.h"
#include "core/long_time.h"
#include "core/storage.h"
#include "core/www_downloader.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/media/picture_codec.h"
#include "tuning/record/tunables.h"

namespace {

using QV::AwsUtils::Avatar;
using QV::AwsUtils::AvatarFormat;
using QV::Storage::Folder;
using PathCallback = std::function<void(const std::optional<Path>&)>;

CloudFiles::RemoteFile AvatarFileOf(std::string_view userId) {
  return {QV::AwsConstants::QuorvelAvatarsS3Bucket,
          QV::AwsUtils::GetS3AvatarPath(userId, AvatarFormat),
          CloudAvatars::GetLocalAvatarPath(userId, AvatarFormat)};
}

/// The cache keeps longest what was shown last: reading a file does not count as using it.
PathCallback TouchedOnUse(PathCallback done) {
  return [done = std::move(done)](const std::optional<Path>& path) {
    if (path && exists(*path)) QV::Storage::TouchFile(*path);
    done(path);
  };
}

/// A picture that is known only by its address is taken never to change. It is fetched only from
/// the backend's storage: any other address would learn who looks at it, and when.
void DownloadOnce(const std::string& userId, const std::string& url, const PathCallback& done) {
  if (!QV::AwsConstants::IsStorageAddress(url)) return done(std::nullopt);
  const Path path = AvatarFileOf(userId).localPath;
  if (exists(path)) return done(path);
  QV::WWWDownloader::DownloadFile(url, path, [=](bool downloaded) {
    if (downloaded) return done(path);
    Log::Warning("Error downloading avater from user:{} from URL:{}", userId, url);
    done(std::nullopt);
  });
}

struct SquareJpeg {
  Bytes file;
  int side = 0;
};

/// The file at no more than an avatar's size. Logs why when it is not fit to be one.
std::optional<SquareJpeg> ReadAvatarPicture(const Path& path) {
  const auto refuse = [&](std::string_view reason) {
    Log::Error("{}: {}", reason, path.string());
    return std::nullopt;
  };
  std::optional<Bytes> file = ReadFile(path);
  if (!file) return refuse("Tried to set avatar image from non-existant path");
  if (path.extension() != ".jpg") return refuse("Invalid avatar extension");
  const std::optional<Picture> picture = media::DecodePicture(*file);
  if (!picture) return refuse("Couldn't load image");
  const IVec2 size = picture->Size();
  if (size.x != size.y) return refuse("Note a square image");

  const int side = Tuner::Data.AvatarImageSize;
  if (size.x <= side) return SquareJpeg{std::move(*file), size.x};
  const Picture reduced = QV::ImageStore::ResampleImage(*picture, IVec2(side));
  return SquareJpeg{media::EncodeJpeg(reduced, Tuner::Data.ThumbnailJpgQuality), side};
}

}  // namespace

void CloudAvatars::DownloadCachedAvatar(const std::string& userId, std::string_view avatarString,
                                        PathCallback done) {
  const std::optional<Avatar> avatar = QV::AwsUtils::SplitAvatarString(avatarString);
  if (!avatar || avatar->format != AvatarFormat || !QV::AwsUtils::IsUserId(userId)) {
    return done(std::nullopt);
  }
  done = TouchedOnUse(std::move(done));
  if (avatar->modtime == 0) return DownloadOnce(userId, avatar->url, WhileAlive(done));

  // The avatar's time is on the server's clock, and the copy's on this device's.
  const std::int64_t changed = avatar->modtime - QV::VelvaneAuthCredentials::GetServerTimeOffset();
  Facet<CloudFiles>().DownloadCachedFileCloudFront(
      QV::AwsConstants::QuorvelAvatarsCFDomain(), AvatarFileOf(userId), false,
      {.serverFileTime = std::max<std::int64_t>(changed, 1)},
      [=](CloudFiles::FileResults result, const std::string& key, const Path& path) {
        if (result == CloudFiles::FileResults::Success) return done(path);
        Log::Error("Error downloading avater from user:{} from S3:{}", userId, key);
        done(std::nullopt);
      });
}

void CloudAvatars::SetAvatarImage(const Path& path, int maxUpdatesPerCall) {
  if (MyId().empty()) return Log::Error("Tried to set avatar image without a login");
  const std::optional<SquareJpeg> picture = ReadAvatarPicture(path);
  if (!picture) return;
  if (!Log::Guarded([&] { ReplaceFile(AvatarFileOf(MyId()).localPath, picture->file); })) return;

  const Avatar avatar{.width = picture->side,
                      .height = picture->side,
                      .modtime = QV::VelvaneAuthCredentials::GetServerTime(),
                      .checksum = QV::Storage::ChecksumBytes(picture->file)};
  UploadAvatar(MyId(), avatar, [=, this, userId = MyId()](const auto& avatarString) {
    if (avatarString && userId == MyId()) PublishAvatar(*avatarString, maxUpdatesPerCall);
  });
}

void CloudAvatars::PublishAvatar(const std::string& avatarString, int maxUpdatesPerCall) {
  const auto store = [&]<class Record>(const std::shared_ptr<Record>& record) {
    if (!record) return;
    record->AvatarThumb = avatarString;
    Facet<CloudDatabase>().DDBUpdateAsync(
        QV::UpdateOf<Record>(record->Id).Set("AvatarThumb", avatarString), Ignore);
  };
  store(Facet<CloudUsers>().GetVelvaneUser());
  store(Facet<CloudUsers>().GetZemblorUser());
  Facet<CloudPropagation>().UpdateUserDataOnFollowRows(maxUpdatesPerCall, Ignore);
}

void CloudAvatars::UpdateFacebookAvatar(const std::shared_ptr<SocialLogin::FBUserData>& fbUserData,
                                        Action fnDone) {
  const CloudUsers::Account account = Facet<CloudUsers>().GetVelvaneUser();
  if (!fbUserData || !account) return fnDone();
  fbUserData->avatarString = fbUserData->HasAvatar() ? account->AvatarThumb : "";
  if (!fbUserData->HasAvatar()) return fnDone();

  const SocialLogin::FBImageData picture = *fbUserData->thumbImg;
  const Avatar previous = QV::AwsUtils::SplitAvatarString(account->AvatarThumb).value_or(Avatar());
  const Path path = AvatarFileOf(account->Id).localPath;
  if (exists(path) && previous.url == picture.url && previous.width == picture.width &&
      previous.height == picture.height) {
    return fnDone();
  }

  const auto onDownloaded = [=, this](const std::optional<std::string>& checksum) {
    if (!checksum || checksum == previous.checksum) return fnDone();
    const Avatar avatar{
        .width = picture.width,
        .height = picture.width,
        .url = picture.url,
        .modtime = QV::VelvaneAuthCredentials::GetServerTime() + QV::LongTime::PerSecond,
        .checksum = *checksum};
    UploadAvatar(account->Id, avatar, [=](const std::optional<std::string>& avatarString) {
      if (avatarString) fbUserData->avatarString = *avatarString;
      fnDone();
    });
  };
  QV::WWWDownloader::DownloadAndChecksumFile(picture.url, path, WhileAlive(onDownloaded));
}

void CloudAvatars::UploadAvatar(const std::string& userId, const Avatar& avatar,
                                std::function<void(const std::optional<std::string>&)> done) {
  const CloudFiles::RemoteFile file = AvatarFileOf(userId);
  const auto onUploaded = [=](CloudFiles::FileResults result) {
    if (result == CloudFiles::FileResults::Success) {
      return done(QV::AwsUtils::BuildAvatarString(avatar));
    }
    // Left in the cache, it would pass for a fresh copy of the avatar that the user still has.
    Log::Guarded([&] { QV::Storage::Delete(file.localPath); });
    done(std::nullopt);
  };
  Facet<CloudFiles>().UploadFile(file, cloud::CannedAcl::AuthenticatedRead, onUploaded);
}

void CloudAvatars::PruneAvatarCache() {
  QV::Storage::DeleteOldestAccessed(Folder::AvatarCache, Tuner::Data.MaxAvatarCache);
}

Path CloudAvatars::GetLocalAvatarPath(std::string_view userId, std::string_view format) {
  const std::string name = ReplaceAll(QV::AwsUtils::CheckedUserId(userId), ":", "_");
  return QV::Storage::GetFilePath(Folder::AvatarCache, fmt::format("{}.{}", name, format));
}
