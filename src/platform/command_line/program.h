// What the command lines of all our programs have in common.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/profile.h"

namespace CLI {
class App;
}

namespace command_line {

/// The options --data and --set.
struct ProfileOptions {
  std::string data;
  std::vector<std::string> assignments;

  void AddTo(CLI::App& parser);

  /// The profile that they describe. Also applies the setting log.verbose.
  std::unique_ptr<host::Profile> Open() const;
};

/// All of main(): adds --version, parses, and answers the exit status of `run`. A bad option gives
/// one line and status 2; an exception gives its message as one line and status 1.
int RunProgram(CLI::App& parser, int argc, char** argv, const std::function<int()>& run);

}  // namespace command_line
