// Deployment settings, named "section.key". A value comes from the command line's --set, then
// from the environment variable QUORVEL_SECTION_KEY, then from the settings file (TOML).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace host {

/// A settings file, assignment or value is malformed. The message is one line, fit for the user.
struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Values by "section.key".
using SettingValues = std::map<std::string, std::string, std::less<>>;

/// Any thread may read and set.
class Settings {
 public:
  /// Only the environment, until a file is read.
  Settings();

  /// A missing file is an empty one. Of several files, the one read last holds.
  void ReadFile(const Path& file);

  /// Overrides the environment and the file for this run.
  void Set(std::string_view key, std::string value);
  /// The same from "section.key=value".
  void Assign(std::string_view assignment);

  std::optional<std::string> Find(std::string_view key) const;

  /// These throw SettingsError for a value of another kind.
  std::string Text(std::string_view key, std::string_view fallback = {}) const;
  std::int64_t Integer(std::string_view key, std::int64_t fallback) const;
  double Number(std::string_view key, double fallback) const;
  bool Flag(std::string_view key, bool fallback) const;

 private:
  SettingValues _environment;  ///< By the variable's name.
  mutable std::mutex _mutex;
  SettingValues _overrides;
  SettingValues _fromFiles;
};

/// The values in a settings file, each as text. A missing file has none. Throws SettingsError.
SettingValues ReadSettingsFile(const Path& file);

/// Replaces a settings file. It is owner-only, since settings hold secrets. `heading` becomes a
/// comment at its top. Throws SettingsError for a malformed key, and std::system_error.
void WriteSettingsFile(const Path& file, const SettingValues& values,
                       std::string_view heading = {});

}  // namespace host
