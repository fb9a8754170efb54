#include "platform/host/profile.h"

#include <atomic>
#include <cstdlib>

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/base/files.h"
#include "platform/base/text.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view AppFolderName = "quorvel";

std::atomic<Profile*> current;

Profile& Current() {
  if (Profile* profile = current) return *profile;
  throw std::logic_error("There is no profile");
}

std::optional<Path> FolderFromVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && Path(value).is_absolute() ? std::optional<Path>(value) : std::nullopt;
}

Path HomeFolder() {
  if (const auto home = FolderFromVariable("HOME")) return *home;
  if (const passwd* user = getpwuid(getuid())) return user->pw_dir;
  throw std::runtime_error("There is no home folder; name a data folder with --data");
}

/// The desktop keeps the folder's translated name in a line `XDG_PICTURES_DIR="$HOME/Bilder"`.
Path PicturesFolder(const Path& home, const Path& configuration) {
  constexpr std::string_view Start = "XDG_PICTURES_DIR=\"";
  const std::string text = ReadTextFile(configuration / "user-dirs.dirs").value_or("");
  for (std::string_view line : SplitLines(text)) {
    line = Trim(line);
    if (!line.starts_with(Start)) continue;
    line.remove_prefix(Start.size());
    Path folder = ReplaceAll(line.substr(0, line.rfind('"')), "$HOME", home.string());
    if (folder.is_absolute()) return folder;
  }
  return home / "Pictures";
}

/// The gallery is left to the first export: it is the user's folder, and may not be wanted.
Folders Created(Folders folders) {
  for (const Path& folder : {folders.files, folders.cache, folders.backend}) {
    std::error_code error;
    if (fs::create_directories(folder, error)) fs::permissions(folder, fs::perms::owner_all, error);
    if (!error && access(folder.c_str(), W_OK) != 0) error.assign(errno, std::generic_category());
    if (error) {
      throw std::runtime_error(
          fmt::format("Cannot use the folder {}: {}", folder.string(), error.message()));
    }
  }
  return folders;
}

}  // namespace

Folders Folders::OfUser() {
  const Path home = HomeFolder();
  const Path data = FolderFromVariable("XDG_DATA_HOME").value_or(home / ".local/share");
  const Path cache = FolderFromVariable("XDG_CACHE_HOME").value_or(home / ".cache");
  const Path configuration = FolderFromVariable("XDG_CONFIG_HOME").value_or(home / ".config");

  Folders folders = Inside(data / AppFolderName);
  folders.cache = cache / AppFolderName;
  folders.gallery = PicturesFolder(home, configuration);
  folders.settingsFile = configuration / AppFolderName / folders.settingsFile.filename();
  return folders;
}

Folders Folders::Inside(const Path& root) {
  const Path base = fs::absolute(root);
  return {.files = base / "files",
          .cache = base / "cache",
          .gallery = base / "gallery",
          .backend = base / "backend",
          .preferencesFile = base / "preferences.json",
          .settingsFile = base / "settings.toml",
          .deviceIdFile = base / "device-id"};
}

Profile::Profile(Folders folders, std::span<const std::string> assignments)
    : _folders(Created(std::move(folders))), _preferences(_folders.preferencesFile) {
  _settings.ReadFile(_folders.settingsFile);
  for (const std::string& assignment : assignments) _settings.Assign(assignment);
  _outer = current.exchange(this);
}

Profile::~Profile() { current = _outer; }

const Folders& CurrentFolders() { return Current()._folders; }
Settings& CurrentSettings() { return Current()._settings; }
Preferences& Prefs() { return Current()._preferences; }

}  // namespace host
