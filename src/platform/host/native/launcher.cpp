#include "platform/host/native/launcher.h"

#include <gio/gio.h>

#include "platform/base/log.h"

namespace host::native::Launcher {
namespace {

constexpr const char* FileManager = "org.freedesktop.FileManager1";
constexpr const char* FileManagerPath = "/org/freedesktop/FileManager1";
constexpr int AnswerLimitMs = 3000;

bool AskFileManagerToSelect(const std::string& fileAddress) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  const char* addresses[] = {fileAddress.c_str(), nullptr};
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) answer =
      g_dbus_connection_call_sync(bus, FileManager, FileManagerPath, FileManager, "ShowItems",
                                  g_variant_new("(^ass)", addresses, ""), nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, AnswerLimitMs, nullptr, &error);
  // One that is slow to start still has the request, and will show the file.
  return answer || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
}

}  // namespace

bool Open(const std::string& address) {
  g_autoptr(GError) error = nullptr;
  if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return true;
  Log::Warning("No program could be opened: {}", error ? error->message : "there is none for it");
  return false;
}

bool ShowInFolder(const std::string& fileAddress) {
  return AskFileManagerToSelect(fileAddress) || Open(fileAddress.substr(0, fileAddress.rfind('/')));
}

}  // namespace host::native::Launcher
