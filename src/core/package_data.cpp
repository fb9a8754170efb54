/*
 * Serves the package's data files from copies in the cache folder. The readers build on one
 * another, from lines to text to bytes, and end in GetStreamingAsset, which checks the name and
 * has CopyFromPackage renew a copy that IsCopyCurrent turns down. A stamp in the preferences, one
 * for each file, records which version a copy was made from.
 */
#include "core/package_data.h"

#include <stdexcept>

#include "core/csv.h"
#include "core/hooks.h"
#include "core/native_share.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/package.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace QV::Storage {
namespace {

namespace fs = std::filesystem;

/// What a copy should leave free.
constexpr std::int64_t SpareBytes = 5'000'000;

std::string StampKey(std::string_view filename) {
  return fmt::format("StreamingAsset_{}", filename);
}

// For version 2.0.76 and a StreamingAssetVersion of -2 this is "2.0.76 -2"; a change in either
// part makes the copies out of date.
std::string CurrentStamp() { return fmt::format("{} {}", AppVersion(), StreamingAssetVersion); }

bool IsCopyCurrent(std::string_view filename, const Path& copy) {
  if (host::Prefs().GetString(StampKey(filename)) != CurrentStamp() || !fs::exists(copy)) {
    return false;
  }
  // A build from source changes its data without changing its version.
  std::error_code missing;
  // An asset whose time cannot be read counts as the oldest possible, so the existing copy is
  // kept.
  return fs::last_write_time(AssetPath(filename), missing) <= fs::last_write_time(copy);
}

void CheckFreeSpace(std::string_view filename, std::int64_t needed) {
  // Can be negative on a full disk. With 8,000,000 bytes free, 3,000,000 are usable. A shortage
  // brings up the dialog at most; the copy is tried all the same.
  const std::int64_t usable =
      NativeShare::GetAvailableDeviceStorageSize(GetStreamingAssetDir()) - SpareBytes;
  Log::Info("{} unpacking while trying to use {} / {} bytes", filename, needed, usable);
  if (usable < needed && Tuner::Data.ShouldTestDiskSpace) {
    Hooks::Current().showDialog("Out of storage space", "ok");
  }
}

void CopyFromPackage(std::string_view filename, const Path& copy) {
  if (fs::create_directories(GetStreamingAssetDir())) {
    Log::Info("Target streaming directory didn't exist when needed... creating now: {}",
              GetStreamingAssetDir().string());
  }
  fs::remove(copy);  // Should the copying fail, no stale data is served.

  if (const std::optional<Bytes> bytes = ReadFile(AssetPath(filename))) {
    CheckFreeSpace(filename, std::ssize(*bytes));
    try {
      ReplaceFile(copy, *bytes);
    } catch (const std::system_error&) {
      Log::Error("Failed to complete writing file {}", copy.string());
    }
  }

  const bool copied = fs::exists(copy);
  Log::Info("{} copied from apk to cache? : {}", filename, copied ? "True" : "False");
  // Stamped last and only when the file is there, so after a failure the next call copies again.
  if (copied) host::Prefs().SetString(StampKey(filename), CurrentStamp());
}

}  // namespace

Path GetStreamingAssetDir() { return host::CurrentFolders().cache / "SteamingAssets"; }

Path GetStreamingAsset(std::string_view filename) {
  if (!IsPlainFileName(filename)) {
    throw std::invalid_argument(fmt::format("Not a file name: \"{:.80}\"", filename));
  }
  Path copy = GetStreamingAssetDir() / filename;
  if (!IsCopyCurrent(filename, copy)) CopyFromPackage(filename, copy);
  return copy;
}

Bytes GetStreamingAssetBytes(std::string_view filename) {
  std::optional<Bytes> bytes = ReadFile(GetStreamingAsset(filename));
  // Reached when the asset is missing as well as when its copy could not be written.
  if (!bytes) throw std::runtime_error(fmt::format("Cannot read the package's {}", filename));
  return std::move(*bytes);
}

std::string GetStreamingAssetText(std::string_view filename) {
  // The bytes are a temporary that ends with this statement, so the text is copied into a string
  // of its own.
  return std::string(AsText(GetStreamingAssetBytes(filename)));
}

std::vector<std::string> GetStreamingAssetLines(std::string_view filename) {
  return TextToLines(GetStreamingAssetText(filename));
}

}  // namespace QV::Storage
