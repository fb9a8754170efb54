// The real app on a new data folder, in this process, and the user who works it through the
// driver, for the goals on the whole app's memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/main/quorvel.h"
#include "platform/host/data_lock.h"
#include "platform/host/profile.h"
#include "tests/support/temp_folder.h"
#include "tools/drive/driver.h"

namespace bench {

class AppSession {
 public:
  /// `assignments` are settings, each "section.key=value". The user has passed every tutorial.
  explicit AppSession(Path photo, std::vector<std::string> assignments = {});
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  /// Throws when the script fails.
  void Do(std::string_view script, std::string_view origin);
  /// Signs up as a guest, and opens the editing screen of a new scene made from the photo.
  void StartNewScene();
  /// Saves the scene on the editing screen on this computer only, up to its export dialog.
  void SavePrivately();

 private:
  const Path _photo;
  const test::TempFolder _data;
  const std::unique_ptr<host::Profile> _profile;
  const runtime::App _app = QuorvelApp();
  const host::DataLock _lock{_app.name};
  drive::Driver _driver{_app, {}};
};

}  // namespace bench
