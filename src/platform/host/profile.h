// Where the app keeps one user's things, with their settings and preferences.
#pragma once

#include <span>
#include <string>

#include "platform/host/preferences.h"
#include "platform/host/settings.h"

namespace host {

struct Folders {
  Path files;    ///< What must last.
  Path cache;    ///< What can be made or fetched again.
  Path gallery;  ///< Where albums of exports go.
  Path backend;  ///< The data of the backend inside the app.
  Path preferencesFile;
  Path settingsFile;
  Path deviceIdFile;

  /// The user's XDG folders; the gallery is their Pictures folder.
  static Folders OfUser();
  /// Everything inside one folder.
  static Folders Inside(const Path& root);
};

/// The process's profile, from its construction to its destruction. A program makes one at its
/// start; a test makes one in a temporary folder.
class Profile {
 public:
  /// Creates the folders and reads the files. `assignments` are "section.key=value". Throws an
  /// error whose message is one line, fit for the user.
  explicit Profile(Folders folders, std::span<const std::string> assignments = {});
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

 private:
  friend const Folders& CurrentFolders();
  friend Settings& CurrentSettings();
  friend Preferences& Prefs();

  Folders _folders;
  Settings _settings;
  Preferences _preferences;
  Profile* _outer;  ///< Becomes current again when this one goes.
};

/// Of the current profile. They throw std::logic_error when there is none.
const Folders& CurrentFolders();
Settings& CurrentSettings();
Preferences& Prefs();

}  // namespace host
