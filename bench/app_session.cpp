/*
 * Runs scripts against the real app by parsing each one and handing its commands to the driver one
 * at a time.
 */
#include "bench/app_session.h"

#include "platform/command_line/program.h"
#include "tools/drive/script.h"

namespace bench {

// Members are made in the order the header declares them, so the temporary folder exists before
// the profile opens inside it.
AppSession::AppSession(Path photo, std::vector<std::string> assignments)
    : _photo(std::move(photo)),
      _profile(command_line::ProfileOptions{.data = (_data / "data").string(),
                                            .assignments = std::move(assignments)}
                   .Open()) {
  // As a user who has passed every tutorial, whose steps would otherwise hold the controls.
  _driver.Start(drive::ParseScript("set tutorials.show false", "start", {}));
}

// This body runs before the members are destroyed, so the driver closes while the lock, the app
// and the profile still exist.
AppSession::~AppSession() {
  Log::Guarded([&] {
    if (!_driver.HasQuit()) _driver.Close();
  });
}

void AppSession::Do(std::string_view script, std::string_view origin) {
  for (const drive::Command& command : drive::ParseScript(script, origin, _photo.string())) {
    _driver.Do(command);
  }
}

void AppSession::StartNewScene() {
  Do(drive::SignUpScript, "sign-up");
  Do(drive::NewSceneScript, "the new scene");
}

void AppSession::SavePrivately() {
  Do(drive::SaveOptionsScript, "the save's options");
  Do(drive::SavePrivatelyScript, "saving");
}

}  // namespace bench
