#include "platform/host/desktop.h"

#include <algorithm>
#include <utility>

#include "platform/base/log.h"
#include "platform/host/profile.h"
#include "platform/net/url.h"

namespace host {
namespace {

namespace fs = std::filesystem;

Desktop* current = nullptr;

bool IsInside(const Path& file, const Path& folder) {
  std::error_code error;
  const Path root = fs::canonical(folder, error);
  return !error && std::ranges::mismatch(root, file).in1 == root.end();
}

enum class Kind { File, Folder };

/// The file's address if, with every link followed, it lies in one of the profile's folders.
std::optional<std::string> AddressOfOwnFile(const Path& file, Kind kind = Kind::File) {
  const Folders& folders = CurrentFolders();
  std::error_code error;
  const Path real = fs::canonical(file, error);
  const bool isWanted =
      kind == Kind::File ? fs::is_regular_file(real, error) : fs::is_directory(real, error);
  if (!error && isWanted) {
    for (const Path& folder : {folders.files, folders.cache, folders.gallery}) {
      if (IsInside(real, folder)) return "file://" + net::PercentEncodePath(real.string());
    }
  }
  Log::Warning("{} is not one of the app's files", file.string());
  return std::nullopt;
}

}  // namespace

Desktop::Desktop() : _outer(std::exchange(current, this)) {}

Desktop::~Desktop() { current = _outer; }

bool Desktop::CopyFile(const Path& file) {
  const auto address = AddressOfOwnFile(file);
  return address && CopyAddress(*address);
}

bool Desktop::OpenLink(const std::string& link) {
  if (net::IsHttpUrl(link) || net::IsMailUrl(link)) return Launch(link);
  Log::Warning("Only web and mail links are opened, not {:?}", link);
  return false;
}

bool Desktop::OpenFile(const Path& file) {
  const auto address = AddressOfOwnFile(file);
  return address && Launch(*address);
}

bool Desktop::ShowFile(const Path& file) {
  const auto address = AddressOfOwnFile(file);
  return address && Reveal(*address);
}

bool Desktop::ShowFolder(const Path& folder) {
  const auto address = AddressOfOwnFile(folder, Kind::Folder);
  return address && Reveal(*address);
}

bool Desktop::Notify(Notification notification) {
  notification.onClick = [this, onClick = std::move(notification.onClick)] {
    if (onClick) Log::Guarded(onClick);
    if (afterNotificationClick) afterNotificationClick();
  };
  return Post(std::move(notification));
}

Desktop& CurrentDesktop() {
  if (!current) throw std::logic_error("There is no desktop");
  return *current;
}

}  // namespace host
