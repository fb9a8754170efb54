#pragma once

#include <string>
#include <vector>

#include "platform/host/profile.h"
#include "platform/host/scripted_desktop.h"
#include "tests/support/temp_folder.h"

namespace test {

/// The current profile, in a temporary folder, and a scripted desktop with no display.
class TempProfile {
 public:
  /// `assignments` are settings, each "section.key=value".
  explicit TempProfile(std::vector<std::string> assignments = {})
      : _assignments(std::move(assignments)) {
    Restart();
  }

  const Path& Root() const { return _folder.Root(); }
  host::ScriptedDesktop& Desktop() { return _desktop; }

  /// Forgets what is only in memory and reads the folder again, as the next run would.
  void Restart() {
    _profile.reset();
    _profile.emplace(host::Folders::Inside(Root()), _assignments);
  }

 private:
  TempFolder _folder;
  std::vector<std::string> _assignments;
  std::optional<host::Profile> _profile;
  host::ScriptedDesktop _desktop;
};

}  // namespace test
