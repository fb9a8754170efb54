// The desktop's answers to what the app asks of a phone's system. An operation that answers a bool
// tells whether anything was opened. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

namespace QVAndroidUtils {

// Sharing

struct Mail {
  std::string subject;
  std::string body;
  Path filePath;  ///< Empty for no attachment.
  std::string fileType;
  std::string mailTo;
};

/// Opens the user's mail program. A link cannot carry an attachment, so the file is shown in the
/// file manager, ready to be dragged in.
bool AndroidShare(const Mail& mail);
/// Shows one of the app's files in the file manager.
bool AndroidShare(const Path& filePath);

// Pages. Each is a setting of the section "links"; one that is not set opens nothing.

bool HasPlayStorePage();   ///< Whether links.store is set.
bool OpenPlayStorePage();  ///< links.store
bool DoImmediateUpdate();  ///< links.update
bool OpenTwitter();        ///< links.twitter
bool OpenInstagram();      ///< links.instagram
bool OpenFacebook();       ///< links.facebook
bool OpenVideoChannel();   ///< links.video_channel

// What a desktop lacks: phone apps, permissions to refuse, a system page for the app, channels of
// notifications, and a motor.

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 0;
  int audioVal = 0;
};

inline bool CheckForApplication(std::string_view /*packageId*/) { return false; }
inline bool UserHasBlockedPermission(int /*kind*/) { return false; }
inline bool CanOpenSettings() { return false; }
inline bool OpenSettings() { return false; }
inline void CreateNotificationChannelAndroid(const NotificationChannel& /*channel*/) {}
inline void PerformAndroidHaptic(int /*type*/) {}

// Facts

bool CheckNotificationsEnabled();
/// The version as one number: 20076 for "2.0.76".
int GetAndroidVersionNumber();
/// The setting device.country, as there is no SIM card.
std::optional<std::string> getCarrierCountryCodeAndroid();
/// Whether any network but the loopback is up.
bool HasNetwork();

/// In KB.
int getUsedMemAndroid();
/// In bytes, of the disk that holds the app's files or the path; 0 when that cannot be told.
std::int64_t getTotalInternalMemorySize();
std::int64_t GetBytesAvailable(const Path& path);

float GetDeviceScreenPointWidth();
float GetDeviceScreenPointHeight();

/// The kernel's release.
std::string GetAndroidAPILevel();
std::string GetAndroidModel();
std::string GetAndroidCPUABI();
/// These three are empty where the firmware does not tell.
std::string GetAndroidBrand();
std::string GetAndroidHardware();
std::string GetAndroidManufacturer();

}  // namespace QVAndroidUtils
