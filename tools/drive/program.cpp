#include "tools/drive/program.h"

#include <csignal>
#include <cstring>

#include <CLI/CLI.hpp>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/command_line/program.h"
#include "platform/host/data_lock.h"
#include "tools/drive/driver.h"

namespace drive {
namespace {

struct Options {
  command_line::ProfileOptions profile;
  std::string photo;
  std::string shots;
  std::string script;
};

/// One run of the app, from its start to a restart or the end of the script.
struct Launch {
  std::span<const Command> earlier;
  std::span<const Command> commands;
};

std::vector<Launch> SplitAtRestarts(std::span<const Command> script) {
  std::vector<Launch> launches;
  for (auto first = script.begin();;) {
    const auto last = std::ranges::find(first, script.end(), Verb::Restart, &Command::verb);
    launches.push_back({{script.begin(), first}, {first, last}});
    if (last == script.end()) return launches;
    first = last + 1;
  }
}

void Drive(const runtime::App& app, const Options& options, const Launch& launch) {
  const auto profile = options.profile.Open();
  const host::DataLock lock(app.name);
  Driver driver(app, options.shots);
  for (const Command& command : launch.earlier) driver.Remember(command);
  driver.Run(launch.commands);
}

/// Gives each launch but the last a process of its own, so that only files outlast a restart.
/// Returns in that process too, when it is done.
int DriveAll(const runtime::App& app, const Options& options) {
  const std::vector<Command> script = ReadScript(options.script, options.photo);
  const std::vector<Launch> launches = SplitAtRestarts(script);

  for (const Launch& launch : launches) {
    const pid_t child = &launch == &launches.back() ? 0 : fork();
    if (child < 0) throw std::system_error(errno, std::generic_category(), "Cannot start the app");
    if (child == 0) {
      if (&launch != &launches.back()) prctl(PR_SET_PDEATHSIG, SIGKILL);
      Drive(app, options, launch);
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
      throw std::runtime_error(fmt::format("The app died: {}", strsignal(WTERMSIG(status))));
    }
    if (WEXITSTATUS(status) != EXIT_SUCCESS) return WEXITSTATUS(status);
  }
  return EXIT_SUCCESS;
}

}  // namespace

int RunScripted(const runtime::App& app, int argc, char** argv) {
  Options options;
  CLI::App parser(fmt::format("Runs {} with no display and works it by script.", app.name));
  options.profile.AddTo(parser);
  parser.get_option("--data")->required();
  parser.add_option("--photo", options.photo, "What $PHOTO stands for")->type_name("FILE");
  parser.add_option("--shots", options.shots, "Keep screenshots here")->type_name("DIR");
  parser.add_option("SCRIPT", options.script, "The script; - reads standard input")->required();

  return command_line::RunProgram(parser, argc, argv, [&] { return DriveAll(app, options); });
}

}  // namespace drive
