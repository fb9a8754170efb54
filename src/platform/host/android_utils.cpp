#include "platform/host/android_utils.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/engine/screen.h"
#include "platform/host/desktop.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"
#include "platform/net/url.h"

namespace QVAndroidUtils {
namespace {

bool OpenPage(std::string_view setting) {
  const std::string link = host::CurrentSettings().Text(setting);
  if (link.empty()) Log::Info("Nothing to open: the setting {} is not set", setting);
  return !link.empty() && host::CurrentDesktop().OpenLink(link);
}

std::string MailLink(const Mail& mail) {
  const std::string body = ReplaceAll(ReplaceAll(mail.body, "\r", ""), "\n", "\r\n");
  return fmt::format("mailto:{}?subject={}&body={}",
                     ReplaceAll(net::PercentEncode(mail.mailTo), "%40", "@"),
                     net::PercentEncode(mail.subject), net::PercentEncode(body));
}

std::filesystem::space_info DiskSpace(const Path& path) {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(path, error);
  return error ? std::filesystem::space_info{} : space;
}

utsname Kernel() {
  utsname kernel{};
  uname(&kernel);
  return kernel;
}

std::string FirmwareFact(std::string_view name) {
  return std::string(Trim(ReadTextFile(Path("/sys/class/dmi/id") / name).value_or("")));
}

}  // namespace

bool AndroidShare(const Mail& mail) {
  if (!host::CurrentDesktop().OpenLink(MailLink(mail))) return false;
  return mail.filePath.empty() || AndroidShare(mail.filePath);
}

bool AndroidShare(const Path& filePath) { return host::CurrentDesktop().ShowFile(filePath); }

bool HasPlayStorePage() { return !host::CurrentSettings().Text("links.store").empty(); }
bool OpenPlayStorePage() { return OpenPage("links.store"); }
bool DoImmediateUpdate() { return OpenPage("links.update"); }
bool OpenTwitter() { return OpenPage("links.twitter"); }
bool OpenInstagram() { return OpenPage("links.instagram"); }
bool OpenFacebook() { return OpenPage("links.facebook"); }
bool OpenVideoChannel() { return OpenPage("links.video_channel"); }

bool CheckNotificationsEnabled() { return host::CurrentDesktop().CanNotify(); }

int GetAndroidVersionNumber() {
  int number = 0;
  for (const std::string_view part : Split(AppVersion(), '.')) {
    number = 100 * number + ParseNumber<int>(part).value_or(0);
  }
  return number;
}

std::optional<std::string> getCarrierCountryCodeAndroid() {
  return host::CurrentSettings().Find("device.country");
}

bool HasNetwork() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return false;
  bool found = false;
  for (const ifaddrs* entry = first; entry && !found; entry = entry->ifa_next) {
    found = (entry->ifa_flags & IFF_RUNNING) && !(entry->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(first);
  return found;
}

int getUsedMemAndroid() { return static_cast<int>(host::Device::ResidentBytes() / 1024); }

std::int64_t getTotalInternalMemorySize() {
  return static_cast<std::int64_t>(DiskSpace(host::CurrentFolders().files).capacity);
}

std::int64_t GetBytesAvailable(const Path& path) {
  return static_cast<std::int64_t>(DiskSpace(path).available);
}

float GetDeviceScreenPointWidth() { return engine::Screen::Points.x; }
float GetDeviceScreenPointHeight() { return engine::Screen::Points.y; }

std::string GetAndroidAPILevel() { return Kernel().release; }
std::string GetAndroidModel() { return host::Device::Model(); }
std::string GetAndroidCPUABI() { return Kernel().machine; }
std::string GetAndroidBrand() { return FirmwareFact("product_family"); }
std::string GetAndroidHardware() { return FirmwareFact("board_name"); }
std::string GetAndroidManufacturer() { return FirmwareFact("sys_vendor"); }

}  // namespace QVAndroidUtils
