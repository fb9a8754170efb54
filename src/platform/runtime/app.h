// An app, and how to run it in a window.
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"
#include "platform/engine/world.h"

namespace runtime {

/// What a window or the driver needs to know of an app.
struct App {
  std::string name;
  std::string description;
  Path icon;  ///< The window's: a picture file, or empty.

  /// Defines the scenes and loads the first. The profile, the desktop and the world exist by then.
  /// An exception ends the program, and its message is shown to the user.
  std::function<void()> start;

  /// The name of the state that the app is in, for scripts to wait for.
  std::function<std::string()> state;

  /// Hears a link that a later start was given, once the running app has been shown. The link
  /// setting already holds it. May be empty.
  std::function<void(const std::string& link)> openLink;
};

/// What an app asks of its window. The window, or the driver, listens.
struct WindowRequests {
  static WindowRequests& Current() { return engine::World::Current().Service<WindowRequests>(); }

  engine::Signal<> minimise;
};

/// The setting that holds the link with which the app was opened, if any.
inline constexpr char LinkSetting[] = "app.link";

/// All of main() for an app in a window: reads the command line, runs frames until the user
/// leaves, and answers the exit status. Whatever keeps it from starting is told in one line.
int RunInWindow(const App& app, int argc, char** argv);

}  // namespace runtime
