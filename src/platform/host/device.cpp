#include "platform/host/device.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/base/crypto.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"

namespace host::Device {
namespace {

constexpr int AssumedClockMHz = 2000;  ///< For a machine that does not tell.
constexpr std::size_t IdBytes = 16;

/// The first line of a file, or `fallback` when there is none.
std::string FirstLine(const Path& file, std::string_view fallback = {}) {
  const std::string text = ReadTextFile(file).value_or("");
  const std::string_view line = Trim(Split(text, '\n').front());
  return std::string(line.empty() ? fallback : line);
}

/// What follows `separator` on the first line of `file` that has `name` before it.
std::string Field(const Path& file, std::string_view name, char separator) {
  const std::string text = ReadTextFile(file).value_or("");
  for (const std::string_view line : SplitLines(text)) {
    const std::size_t at = line.find(separator);
    if (at != std::string_view::npos && Trim(line.substr(0, at)) == name) {
      return std::string(Trim(line.substr(at + 1)));
    }
  }
  return {};
}

int PositiveSetting(std::string_view key, std::int64_t measured) {
  const std::int64_t value = CurrentSettings().Integer(key, measured);
  if (value < 1 || value > std::numeric_limits<int>::max()) {
    throw SettingsError(fmt::format("The setting {} must be a positive number", key));
  }
  return static_cast<int>(value);
}

int MeasureClockMHz() {
  const auto peakKHz =
      ParseNumber<int>(FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  const int rate =
      peakKHz ? *peakKHz / 1000
              : static_cast<int>(
                    ParseNumber<double>(Field("/proc/cpuinfo", "cpu MHz", ':')).value_or(0));
  return rate > 0 ? rate : AssumedClockMHz;
}

/// Such as "de_DE.UTF-8", found in the order that translated programs use.
std::string LocaleName() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return {};
}

utsname Kernel() {
  utsname kernel{};
  uname(&kernel);
  return kernel;
}

}  // namespace

int MemoryMB() {
  return PositiveSetting("device.memory_mb", sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) >> 20);
}

int ProcessorCount() {
  return PositiveSetting("device.cores", std::max(1u, std::thread::hardware_concurrency()));
}

int ProcessorFrequencyMHz() {
  static const int measured = MeasureClockMHz();
  return PositiveSetting("device.clock_mhz", measured);
}

bool HasDepthCamera() { return CurrentSettings().Flag("device.depth_camera", false); }

std::string Language() {
  const std::string locale = CurrentSettings().Text("device.language", LocaleName());
  const std::string code = ToLowerAscii(locale.substr(0, locale.find_first_of("_-.@:")));
  return code.size() == 2 || code.size() == 3 ? code : "en";  // Not for "C" and "POSIX".
}

std::string Model() {
  return CurrentSettings().Text("device.model", FirstLine("/sys/class/dmi/id/product_name", "PC"));
}

std::string Manufacturer() {
  return CurrentSettings().Text("device.manufacturer",
                                FirstLine("/sys/class/dmi/id/sys_vendor", "Unknown"));
}

std::string OperatingSystem() {
  const std::string name = ReplaceAll(Field("/etc/os-release", "PRETTY_NAME", '='), "\"", "");
  return CurrentSettings().Text("device.system", name.empty() ? Kernel().sysname : name);
}

std::string Architecture() { return Kernel().machine; }

std::string UniqueId() {
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  const Path& file = CurrentFolders().deviceIdFile;
  std::string id = FirstLine(file);
  if (id.size() != 2 * IdBytes) {
    id = ToHex(SecureRandomBytes(IdBytes));
    ReplaceFile(file, AsBytes(id + '\n'), FileAccess::OwnerOnly);
  }
  return id;
}

std::int64_t ResidentBytes() {
  const std::string pages = FirstLine("/proc/self/statm");  // Total, resident, ...
  const auto counts = Split(pages, ' ');
  if (counts.size() < 2) return 0;
  return ParseNumber<std::int64_t>(counts[1]).value_or(0) * sysconf(_SC_PAGESIZE);
}

}  // namespace host::Device
