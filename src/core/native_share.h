// The app's one gateway to the system around it: sharing, pages, permissions and facts about the
// device. An operation that answers a bool tells whether it was done. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace NativeShare {

// Sharing. Only the app's own files are handed on.

inline constexpr char FileTypeJpg[] = "jpg";
inline constexpr char FileTypeGif[] = "gif";
inline constexpr char FileTypePng[] = "png";
inline constexpr char FileTypeMov[] = "mov";
inline constexpr char FileTypeMP4[] = "mov";

bool ShareFile(const Path& filePath);
/// A desktop has no text messages: the file is offered as by ShareFile.
bool ShareSms(const Path& filePath);
/// `filePath` is empty for a mail without an attachment.
bool ShareMail(const std::string& subject, const std::string& body, const Path& filePath,
               const std::string& fileType, const std::string& mailTo);
/// Copies the text; without one, the file's address.
bool CopyToClipboard(const std::string& text, const Path& filePath = {});
/// Keeps a copy, under a name of its own, in the app's album. A failure is logged.
bool SaveToCameraRoll(const Path& filePath);
/// The same under `name`, such as "Quorvel_03052024140709.gif", or "Quorvel_03052024140709_2.gif"
/// when that is taken: an earlier copy is never replaced. Gives the copy, or nothing on failure.
std::optional<Path> SaveToCameraRoll(const Path& filePath, const std::string& name);
/// The word for the user that a copy was kept, naming the folder that it went to (the home folder
/// as "~").
std::string SavedToCameraRollMessage(const Path& copy);

inline bool CanSendSms() { return true; }
inline bool CanSendEmail() { return true; }

// Other apps and the product's pages

/// `name` is one of the known apps, such as "Instagram"; another is logged as an error.
bool IsAppInstalled(std::string_view name);
/// Their names with commas between, as found at the first call.
const std::string& GetInstalledApps();

/// Whether there is a store page to review the app on.
bool CanAskForReview();
bool AskForPlayStoreReview();
bool AskForImmediateUpdate();
bool OpenTwitter();
bool OpenInstagram();
bool OpenFacebook();
bool YouTubeOpenChannel();
/// Opens the page and reports the follow. False when no program opened it.
bool AddTwitterFollow();
/// The setting links.twitter_name.
std::string AppTwitterScreenName();

// Permissions and notifications

enum class Permissions { camera, microphone, cameraroll };
using PermissionCallback = std::function<void(bool granted)>;

/// The answer comes in a later frame. A second request before then takes the place of the first.
void RequestCameraAuth(PermissionCallback callback);
void RequestMicAuth(PermissionCallback callback);
void RequestCameraRollAuth(PermissionCallback callback);
/// Answers the open request. Of a refusal the caller hears only when the user has blocked it.
void onPermissionGranted(bool granted);
bool HasUserBlockedAndroidPermission(Permissions kind);

inline constexpr int Authorized = 1;
inline int IsCameraAuthorized() { return Authorized; }
inline int IsMicAuthorized() { return Authorized; }
inline int IsCameraRollAuthorized() { return Authorized; }

bool NotificationsEnabled();
/// Whether the system has a page of the app's settings, such as its permissions, to open.
bool CanOpenApplicationSettings();
bool OpenApplicationSettings();
void CreateNotificationChannelAndroid(std::string id, std::string name, std::string desc,
                                      int importance, int audioVal);

// Facts

/// The backend knows this client's family by this name.
inline std::string GetPlatform() { return "Android"; }
std::string GetBuildNumber();
/// Such as "2.0.76 (20076)".
std::string GetFullBuildVersion();
/// In upper case.
std::optional<std::string> GetCarrierCountryCode();
/// "LAN" or "NotReachable".
std::string GetNetReachability();

std::string GetAndroidAPIVersion();
std::string GetAndroidModel();
std::string GetAndroidBrand();
std::string GetAndroidCPUABI();
std::string GetAndroidHardware();
std::string GetAndroidManufacturer();

/// The share of the device's memory that the app occupies.
float GetUsedMem();
/// In MB: a count of bytes would not fit.
int GetDeviceStorageSize();
/// In bytes.
std::int64_t GetAvailableDeviceStorageSize(const Path& path);
Path GetAndroidExternalFilesDir();

// The app's state

void AndroidHaptic(int index);
void SuspendToBackground();
/// Only logged.
void AudioSessionSetup(bool allowBackgroundAudio, bool duckBackgroundAudio,
                       bool activateEngineAudio);

// What the screens ask on every platform, and this one has nothing behind

void FbShareImage(const Path& filePath);
inline void FbShareVideo(const Path& /*filePath*/, std::string_view /*hashTag*/) {}
inline void FbOverrideDoneSharing() {}
inline bool FbIsDoneSharing() { return true; }
inline bool FbIsDoneSharingSuccess() { return true; }
inline bool FbIsDoneSharingError() { return false; }
inline bool FbIsDoneSharingCancelled() { return false; }
inline bool TwitShareLastVideo() { return false; }
inline bool IgShareLastVideo() { return false; }
inline void Ios103RequestReview() {}

/// Shows the app's album in the file manager, or the pictures folder while the album is empty.
void OpenCameraRoll();
/// The user's library is the JPEG and PNG files of the Pictures folder and of the app's album,
/// newest first.
int GetCameraRollPhotos();
inline int GetCameraRollSelfiePhotos() { return 0; }
/// Writes thumbnails `thumbSize` high of the library's photos from position `pos` into the folder
/// `path`, and gives their files. A photo that does not decode is passed over.
std::vector<std::string> CameraRollRetreiveThumbs(int pos, int count, int thumbSize,
                                                  const Path& path);
/// Writes the photo at `pos`, upright, at most `maxSize` on its longer side, as a PNG at `path`;
/// nothing when there is none or it does not decode.
void CameraRollRetreivePhoto(int pos, int maxSize, const Path& path);

inline bool IsBackgroundAudioPlaying() { return false; }
inline void PrepareToRecordMic(const Path& /*filename*/) {}
inline void StartRecordingMic() {}
inline void StopRecordingMic() {}
inline float GetRecordingTime() { return 0; }

}  // namespace NativeShare
