/*
 * Passes the app's requests on to the QVAndroidUtils calls, the desktop and the app's hooks, and
 * adds what these leave to do: finding free file names, reading and scaling the photos of the
 * library, and pairing a permission request with its answer. Album and library functions work on
 * the gallery folder and the album inside it, and look at the disk afresh at each call. A
 * permission request waits in openRequest until onPermissionGranted empties it. Files are written
 * inside Log::Guarded, where a throw ends that one operation.
 */
#include "core/native_share.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "core/hooks.h"
#include "core/image_tools.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/long_time.h"
#include "platform/base/files.h"
#include "platform/base/package.h"
#include "platform/host/android_utils.h"
#include "platform/host/desktop.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"

namespace NativeShare {
namespace {

constexpr char AlbumName[] = "Quorvel";

struct KnownApp {
  std::string_view name;
  std::string_view packageId;
};

// clang-format off
constexpr KnownApp KnownApps[] = {
    {"Facebook",  "com.facebook.katana"},
    {"Twitter",   "com.twitter.android"},
    {"Instagram", "com.instagram.android"},
    {"Snapchat",  "com.snapchat.android"},
    {"WeChat",    "com.tencent.mm"},
    {"WhatsApp",  "com.whatsapp"},
    {"Pinterest", "com.pinterest"},
    {"TikTok",    "com.zhiliaoapp.musically"},
    {"Facetune",  "com.lightricks.facetune.free"},
    {"YouTube",   "com.google.android.youtube"},
    {"Slack",     "com.Slack"},
};
// clang-format on

/// In the order of Permissions.
constexpr struct {
  std::string_view name;
  std::string_view blockedMessageKey;
} PermissionTexts[] = {
    {"camera", "DialogCameraAccess"},
    {"microphone", "DialogMicAccess"},
    {"cameraroll", "DialogCameraRollAccess"},
};

// The one slot for a request that waits for its answer. An empty callback means that none is open.
struct PermissionRequest {
  Permissions kind = Permissions::camera;
  PermissionCallback callback;
} openRequest;

/// A desktop grants everything.
void RequestPermission(Permissions kind, PermissionCallback callback) {
  // Two requests in one frame schedule two answers: the first goes to the second request's
  // callback, and the second finds the slot empty and does nothing.
  openRequest = {kind, std::move(callback)};
  QV::LambdaDelay::Frames(1, [] { onPermissionGranted(true); });
}

// The share call is this function's argument, so it has returned by the time the line is logged.
// Its answer passes through unchanged.
bool LogShare(bool shared) {
  Log::Info("Finished invoking mail client in Java");
  return shared;
}

// The type of the argument picks the overload: a Path is an extension with its dot, a std::string
// a whole file name. The stamp goes down to the second, so the number tells apart copies kept
// within the same second: _1, then _2.
Path UnusedAlbumPath(const Path& extension) {
  const Path album = host::CurrentFolders().gallery / AlbumName;
  const std::string stamp = QV::LongTime::Format(QV::LongTime::GetDateTimeNow(), "%Y%m%d_%H%M%S");
  for (int number = 1;; ++number) {
    Path path = album / fmt::format("{}_{}_{}{}", AlbumName, stamp, number, extension.string());
    if (!std::filesystem::exists(path)) return path;
  }
}

/// `name`, or the first of name_2, name_3 ... that is free.
Path UnusedAlbumPath(const std::string& name) {
  const Path album = host::CurrentFolders().gallery / AlbumName;
  const Path wanted(name);
  Path path = album / wanted;
  for (int number = 2; std::filesystem::exists(path); ++number) {
    // Built from the wanted name and not from the last try, so "a.gif" leads to "a_2.gif" and
    // "a_3.gif", never to "a_2_3.gif".
    path =
        album / fmt::format("{}_{}{}", wanted.stem().string(), number, wanted.extension().string());
  }
  return path;
}

}  // namespace

bool ShareFile(const Path& filePath) { return LogShare(QVAndroidUtils::AndroidShare(filePath)); }

bool ShareSms(const Path& filePath) { return QVAndroidUtils::AndroidShare(filePath); }

bool ShareMail(const std::string& subject, const std::string& body, const Path& filePath,
               const std::string& fileType, const std::string& mailTo) {
  return LogShare(QVAndroidUtils::AndroidShare({subject, body, filePath, fileType, mailTo}));
}

bool CopyToClipboard(const std::string& text, const Path& filePath) {
  host::Desktop& desktop = host::CurrentDesktop();
  // The text goes first: with both given, the file is ignored.
  return text.empty() ? desktop.CopyFile(filePath) : desktop.CopyText(text);
}

namespace {

/// Thumbnails are cut from a JPEG decoded at an eighth of its size when that is still this many
/// times their height.
constexpr int ReducedDecodeMargin = 2;

// Lists the two folders without going into others below them. Nothing is kept between calls, so a
// position holds only as long as the library stays the same: a photo added later takes position 0
// and moves the rest on by one.
std::vector<Path> LibraryPhotos() {
  struct Found {
    Path path;
    std::filesystem::file_time_type time;
  };
  std::vector<Found> found;
  const Path pictures = host::CurrentFolders().gallery;
  for (const Path& folder : {pictures, pictures / AlbumName}) {
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty loop instead of an
    // exception. The album may not be there yet.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::string extension = entry.path().extension().string();
      // Lower case lets ".JPG" match too. The lambda takes an unsigned char because std::tolower
      // is undefined for negative values.
      std::ranges::transform(extension, extension.begin(),
                             [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (extension != ".jpg" && extension != ".jpeg" && extension != ".png") continue;
      if (!entry.is_regular_file(error)) continue;
      // When the time cannot be read, the call gives the earliest possible one, so the photo is
      // still listed, at the end.
      found.push_back({entry.path(), entry.last_write_time(error)});
    }
  }
  // Stable, so photos of the same time keep the order in which they were found.
  std::ranges::stable_sort(found, std::ranges::greater{}, &Found::time);
  std::vector<Path> photos;
  photos.reserve(found.size());
  for (Found& photo : found) photos.push_back(std::move(photo.path));
  return photos;
}

/// The photo upright, decoded at a reduced size when it is much larger than `height` needs.
std::optional<Picture> LoadLibraryPhoto(const Path& file, int height) {
  const std::optional<Bytes> contents = ReadFile(file);
  if (!contents) return std::nullopt;
  const std::optional<media::PictureInfo> info = media::ReadPictureInfo(*contents);
  if (!info) return std::nullopt;
  // The shorter side is tested, so the margin holds whichever way the photo is turned below. For a
  // height of 200 the reduced decode needs 3200 pixels on that side, which leaves 400 to scale
  // down from.
  const int shorter = std::min(info->size.x, info->size.y);
  std::optional<Picture> picture =
      info->format == media::PictureFormat::Jpeg && shorter >= 8 * ReducedDecodeMargin * height
          ? media::DecodeJpegReduced(*contents, 8)
          : media::DecodePicture(*contents);
  if (!picture) return std::nullopt;
  return media::ApplyOrientation(std::move(*picture), info->orientation);
}

Picture ScaledToFit(const Picture& picture, IVec2 bounds) {
  // The 1 keeps small pictures from being enlarged. A picture of 4000 x 3000 in bounds of 1000 x
  // 1000 gets the scale 0.25 and comes out as 1000 x 750.
  const float scale = std::min({1.0f, static_cast<float>(bounds.x) / picture.width,
                                static_cast<float>(bounds.y) / picture.height});
  if (scale >= 1) return picture;
  // A very narrow picture could round to 0 on one side: 10 pixels at a scale of 0.01 are kept as
  // 1.
  const IVec2 size{std::max(1, static_cast<int>(std::lround(picture.width * scale))),
                   std::max(1, static_cast<int>(std::lround(picture.height * scale)))};
  return QV::ImageStore::ResampleImage(picture, size);
}

}  // namespace

int GetCameraRollPhotos() { return static_cast<int>(LibraryPhotos().size()); }

std::vector<std::string> CameraRollRetreiveThumbs(int pos, int count, int thumbSize,
                                                  const Path& path) {
  std::vector<std::string> thumbs;
  if (pos < 0 || count <= 0 || thumbSize <= 0) return thumbs;
  const std::vector<Path> photos = LibraryPhotos();
  // Added up as std::size_t, so a large `count` cannot overflow an int. A `pos` past the last
  // photo leaves the loop without a turn.
  const int end = static_cast<int>(std::min<std::size_t>(photos.size(), std::size_t(pos) + count));
  for (int i = pos; i < end; ++i) {
    // One guard for each photo: a failure drops that thumbnail and the loop goes on. The result
    // can then be shorter than `count`, so its index does not give the position; the number in the
    // file name does.
    Log::Guarded([&] {
      const std::optional<Picture> photo = LoadLibraryPhoto(photos[i], thumbSize);
      if (!photo) throw std::runtime_error("Cannot decode " + photos[i].string());
      const Path thumb = path / fmt::format("thumb{}.jpg", i);
      // The width follows from the photo's proportions, so that the height sets the scale: 4000 x
      // 3000 at a `thumbSize` of 150 gives bounds of 200 x 150.
      const int width = std::max(1, photo->width * thumbSize / std::max(photo->height, 1));
      ReplaceFile(thumb, media::EncodeJpeg(ScaledToFit(*photo, {width, thumbSize}), 85));
      thumbs.push_back(thumb.string());
    });
  }
  return thumbs;
}

void CameraRollRetreivePhoto(int pos, int maxSize, const Path& path) {
  const std::vector<Path> photos = LibraryPhotos();
  if (pos < 0 || pos >= std::ssize(photos) || maxSize <= 0) return;
  Log::Guarded([&] {
    // `maxSize` stands in for the height, so a reduced decode still leaves at least twice that
    // many pixels on the shorter side.
    const std::optional<Picture> photo = LoadLibraryPhoto(photos[pos], maxSize);
    // Thrown before anything is written, so a file already at `path` stays as it was.
    if (!photo) throw std::runtime_error("Cannot decode " + photos[pos].string());
    ReplaceFile(path, media::EncodePng(ScaledToFit(*photo, {maxSize, maxSize})));
  });
}

void OpenCameraRoll() {
  const Path pictures = host::CurrentFolders().gallery;
  const Path album = pictures / AlbumName;
  std::error_code error;
  host::CurrentDesktop().ShowFolder(std::filesystem::is_directory(album, error) ? album : pictures);
}

bool SaveToCameraRoll(const Path& filePath) {
  return Log::Guarded([&] {
    const std::optional<Bytes> contents = ReadFile(filePath);
    // The throw sends an unreadable file the same way out as any other failure inside the guard.
    if (!contents) throw std::runtime_error("Cannot read " + filePath.string());
    ReplaceFile(UnusedAlbumPath(filePath.extension()), *contents);
  });
}

std::optional<Path> SaveToCameraRoll(const Path& filePath, const std::string& name) {
  // Checked before the name is joined to the album's path: an absolute path would take the album's
  // place in that join.
  if (!IsPlainFileName(name)) {
    Log::Error("{:?} is no name for a file of the album", name);
    return std::nullopt;
  }
  std::optional<Path> copy;
  Log::Guarded([&] {
    const std::optional<Bytes> contents = ReadFile(filePath);
    if (!contents) throw std::runtime_error("Cannot read " + filePath.string());
    const Path path = UnusedAlbumPath(name);
    ReplaceFile(path, *contents);
    // Set last, so a throw in any step before it leaves the result empty.
    copy = path;
  });
  return copy;
}

std::string SavedToCameraRollMessage(const Path& copy) {
  std::string folder = copy.parent_path().string();
  const char* home = std::getenv("HOME");
  // The character after the home folder must be a slash or the end. With a HOME of "/home/u",
  // "/home/u/Pictures" becomes "~/Pictures", but "/home/u2/Pictures" stays whole. HOME may also be
  // unset or empty.
  if (home && *home && folder.starts_with(home) &&
      (folder.size() == std::strlen(home) || folder[std::strlen(home)] == '/')) {
    folder.replace(0, std::strlen(home), "~");
  }
  return fmt::format("{} {}", Localizer::LocalizeString("savedtocameraroll"), folder);
}

bool IsAppInstalled(std::string_view name) {
  // The match is exact, upper and lower case included: "instagram" is not found.
  const auto* app = std::ranges::find(KnownApps, name, &KnownApp::name);
  if (app != std::end(KnownApps)) return QVAndroidUtils::CheckForApplication(app->packageId);
  Log::Error("App {} not recognized", name);
  return false;
}

const std::string& GetInstalledApps() {
  // Worked out once for the life of the process, so the returned reference stays valid, and an app
  // installed later does not show up before a restart. The names keep the order of KnownApps.
  static const std::string installedApps = [] {
    std::vector<std::string_view> names;
    for (const KnownApp& app : KnownApps) {
      if (IsAppInstalled(app.name)) names.push_back(app.name);
    }
    return fmt::to_string(fmt::join(names, ","));
  }();
  return installedApps;
}

bool CanAskForReview() { return QVAndroidUtils::HasPlayStorePage(); }
bool AskForPlayStoreReview() { return QVAndroidUtils::OpenPlayStorePage(); }
bool AskForImmediateUpdate() { return QVAndroidUtils::DoImmediateUpdate(); }
bool OpenTwitter() { return QVAndroidUtils::OpenTwitter(); }
bool OpenInstagram() { return QVAndroidUtils::OpenInstagram(); }
bool OpenFacebook() { return QVAndroidUtils::OpenFacebook(); }
bool YouTubeOpenChannel() { return QVAndroidUtils::OpenVideoChannel(); }

bool AddTwitterFollow() {
  const bool opened = OpenTwitter();
  // Reported whether or not the page opened; the result tells about the opening alone.
  QV::Hooks::Current().eventAddSocialFollow("Twitter");
  return opened;
}

std::string AppTwitterScreenName() { return host::CurrentSettings().Text("links.twitter_name"); }

void RequestCameraAuth(PermissionCallback callback) {
  RequestPermission(Permissions::camera, std::move(callback));
}

void RequestMicAuth(PermissionCallback callback) {
  RequestPermission(Permissions::microphone, std::move(callback));
}

void RequestCameraRollAuth(PermissionCallback callback) {
  RequestPermission(Permissions::cameraroll, std::move(callback));
}

void onPermissionGranted(bool granted) {
  // The slot is emptied before the callback runs, so the callback can make a new request without
  // having it wiped afterwards. An answer with no open request ends at the next line.
  const auto [kind, callback] = std::exchange(openRequest, {});
  if (!callback) return;
  if (granted) return callback(true);

  // Each value of Permissions needs its row in PermissionTexts, or this index runs past the table.
  const auto& texts = PermissionTexts[static_cast<int>(kind)];
  // After a plain refusal the callback is dropped without a call, so a caller must not wait for
  // it. When the user has blocked the permission, the hook is told first and the callback then
  // gets false.
  if (!HasUserBlockedAndroidPermission(kind)) {
    return Log::Info("User denied permission: {}", texts.name);
  }
  QV::Hooks::Current().askForBlockedPermission(texts.blockedMessageKey);
  callback(false);
}

bool HasUserBlockedAndroidPermission(Permissions kind) {
  return QVAndroidUtils::UserHasBlockedPermission(static_cast<int>(kind));
}

bool NotificationsEnabled() { return QVAndroidUtils::CheckNotificationsEnabled(); }
bool CanOpenApplicationSettings() { return QVAndroidUtils::CanOpenSettings(); }
bool OpenApplicationSettings() { return QVAndroidUtils::OpenSettings(); }

void CreateNotificationChannelAndroid(std::string id, std::string name, std::string desc,
                                      int importance, int audioVal) {
  QVAndroidUtils::CreateNotificationChannelAndroid(
      {std::move(id), std::move(name), std::move(desc), importance, audioVal});
}

std::string GetBuildNumber() { return std::to_string(QVAndroidUtils::GetAndroidVersionNumber()); }

std::string GetFullBuildVersion() { return fmt::format("{} ({})", AppVersion(), GetBuildNumber()); }

std::optional<std::string> GetCarrierCountryCode() {
  std::optional<std::string> code = QVAndroidUtils::getCarrierCountryCodeAndroid();
  // No code stays no code. The lambda takes an unsigned char because toupper is undefined for
  // negative values.
  if (code)
    std::ranges::transform(*code, code->begin(), [](unsigned char c) { return toupper(c); });
  return code;
}

std::string GetNetReachability() { return QVAndroidUtils::HasNetwork() ? "LAN" : "NotReachable"; }

std::string GetAndroidAPIVersion() { return QVAndroidUtils::GetAndroidAPILevel(); }
std::string GetAndroidModel() { return QVAndroidUtils::GetAndroidModel(); }
std::string GetAndroidBrand() { return QVAndroidUtils::GetAndroidBrand(); }
std::string GetAndroidCPUABI() { return QVAndroidUtils::GetAndroidCPUABI(); }
std::string GetAndroidHardware() { return QVAndroidUtils::GetAndroidHardware(); }
std::string GetAndroidManufacturer() { return QVAndroidUtils::GetAndroidManufacturer(); }

float GetUsedMem() {
  // Converted to float first, so the divisions keep their fractions. The count is taken as KB:
  // 409600 is 400 MB, which on a device of 4000 MB gives 0.1.
  return static_cast<float>(QVAndroidUtils::getUsedMemAndroid()) / 1024 / host::Device::MemoryMB();
}

int GetDeviceStorageSize() {
  // Shifting by 20 divides by 1048576: 64 GB, or 68719476736 bytes, become 65536.
  return static_cast<int>(QVAndroidUtils::getTotalInternalMemorySize() >> 20);
}

std::int64_t GetAvailableDeviceStorageSize(const Path& path) {
  return QVAndroidUtils::GetBytesAvailable(path);
}

Path GetAndroidExternalFilesDir() { return host::CurrentFolders().files; }

void AndroidHaptic(int index) { QVAndroidUtils::PerformAndroidHaptic(index); }

void SuspendToBackground() { QV::Hooks::Current().minimiseWindow(); }

void AudioSessionSetup(bool allowBackgroundAudio, bool duckBackgroundAudio,
                       bool activateEngineAudio) {
  // The log spells flags with a capital, where fmt would write "true" and "false".
  const auto word = [](bool flag) { return flag ? "True" : "False"; };
  Log::Info("AudioSessionSetup {},{},{}", word(allowBackgroundAudio), word(duckBackgroundAudio),
            word(activateEngineAudio));
  Log::Info("AudioSessionSetup complete");
}

void FbShareImage(const Path& /*filePath*/) {
  Log::Warning("No FBShareImage() set up for this platform.");
}

}  // namespace NativeShare
