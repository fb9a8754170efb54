// One launch of the app in a process of its own, and what it tells the program that started it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tools/drive/driver.h"
#include "tools/tapper/tapper.h"

namespace tapper {

/// The lines that a launch sends back, each a kind and a text.
class Report {
 public:
  explicit Report(int pipe) : _pipe(pipe) {}
  void Send(std::string_view kind, std::string_view text = {}) const;

 private:
  int _pipe;
};

struct Line {
  std::string kind, text;
};

/// How a launch ended, and all that it sent.
struct Ending {
  bool clean = false;  ///< It exited with status 0.
  std::string how;     ///< Otherwise the signal or the status.
  /// The launch closed the app cleanly, and then the leak sanitizer's own check died before it
  /// could say whether anything leaked (its tracer is known to fail now and then under load).
  bool leakCheckLost = false;
  std::vector<Line> lines;

  /// The text of the last line of that kind, or empty.
  std::string Last(std::string_view kind) const;
  /// Whether a line of that kind came.
  bool Has(std::string_view kind) const;
};

/// What a launch does with the app once it has started. Closing the app is left to the launch.
using Work = std::function<void(drive::Driver& driver, const Report& report)>;
/// Hears each line as it comes, with the launch's process.
using Listener = std::function<void(const Line& line, pid_t launch)>;

/// Starts the app on `plan.data` in a new process, does `work` with it and closes it. A failure
/// is sent as a line of the kind "fail".
Ending Launch(const runtime::App& app, const Plan& plan, const Work& work,
              const Listener& listener = {});

/// Signs up as a guest with the name that is offered, from a new data folder to the home screen.
void SignUp(drive::Driver& driver);

/// A command of a drive script, blamed on `origin`.
drive::Command Command(std::string_view line, const std::string& origin,
                       const std::string& photo = {});

}  // namespace tapper
