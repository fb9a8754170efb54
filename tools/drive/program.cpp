#include "tools/drive/program.h"

#include <array>
#include <csignal>
#include <cstring>

#include <CLI/CLI.hpp>
#include <execinfo.h>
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

#if !defined(__SANITIZE_ADDRESS__)
/// Safe in a signal handler.
void WriteError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(written);
  }
}

/// A driven run leaves no core behind, so a crash shows where it happened. The handler makes only
/// calls that are safe in one and that do not allocate: the heap may be what failed.
void ShowStackOnCrash() {
  void* first = nullptr;
  backtrace(&first, 1);  // Loads the unwinder now rather than in the handler.
  struct sigaction action {};
  action.sa_handler = [](int signal) {
    constexpr int MaxFrames = 64;
    WriteError("quorvel-drive: SIG");
    WriteError(sigabbrev_np(signal));
    WriteError("; the stack:\n");
    std::array<void*, MaxFrames> frames;
    backtrace_symbols_fd(frames.data(), backtrace(frames.data(), MaxFrames), STDERR_FILENO);
    raise(signal);
  };
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
    sigaction(signal, &action, nullptr);
  }
}
#else
/// The address checker reports crashes itself.
void ShowStackOnCrash() {}
#endif

}  // namespace

int RunScripted(const runtime::App& app, int argc, char** argv) {
  ShowStackOnCrash();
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
