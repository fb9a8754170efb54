#include "tools/tapper/launches.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/command_line/program.h"
#include "platform/host/data_lock.h"
#include "tools/drive/script.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tapper {
namespace {

/// In the new process: the whole launch. Answers its exit status.
int RunLaunch(const runtime::App& app, const Plan& plan, const Work& work, const Report& report) {
  try {
    const command_line::ProfileOptions options{.data = plan.data.string()};
    const auto profile = options.Open();
    const host::DataLock lock(app.name);
    drive::Driver driver(app, plan.shots);
    driver.Start({});
    work(driver, report);
    if (!driver.HasQuit()) driver.Close();
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    report.Send("fail", error.what());
    return EXIT_FAILURE;
  }
}

/// In the new process, after the launch: checks for leaks where the sanitizers are built in, then
/// ends the process. The check runs here rather than at exit so that the program that started the
/// launch can tell a leak (a line says so) from a check that could not finish (no line at all).
[[noreturn]] void EndLaunch(int status, const Report& report) {
#if defined(__SANITIZE_ADDRESS__)
  if (status == EXIT_SUCCESS) {
    report.Send("closed");
    const bool leaked = __lsan_do_recoverable_leak_check() != 0;
    report.Send("leak-check", leaked ? "leaked" : "clean");
    // The leaks were reported above; the check at exit would only run the same one again.
    std::_Exit(leaked ? EXIT_FAILURE : EXIT_SUCCESS);
  }
#else
  (void)report;
#endif
  std::exit(status);
}

Ending Collect(FILE* stream, pid_t child, const Listener& listener) {
  Ending ending;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  for (ssize_t length; (length = getline(&buffer, &capacity, stream)) > 0;) {
    std::string_view text(buffer, static_cast<std::size_t>(length));
    if (text.ends_with('\n')) text.remove_suffix(1);
    const std::size_t blank = text.find(' ');
    Line line{std::string(text.substr(0, blank)),
              blank == text.npos ? std::string() : std::string(text.substr(blank + 1))};
    if (listener) listener(line, child);
    ending.lines.push_back(std::move(line));
  }
  std::free(buffer);
  std::fclose(stream);

  int status = 0;
  waitpid(child, &status, 0);
  ending.clean = WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
  ending.how = WIFSIGNALED(status) ? fmt::format("killed by {}", strsignal(WTERMSIG(status)))
                                   : fmt::format("exit status {}", WEXITSTATUS(status));
  ending.leakCheckLost =
      !ending.clean && ending.Has("closed") && !ending.Has("leak-check") && !ending.Has("fail");
  return ending;
}

}  // namespace

void Report::Send(std::string_view kind, std::string_view text) const {
  // One write a line, so that a line is whole even when the process dies right after it.
  std::string line = fmt::format("{} {}", kind, text);
  std::ranges::replace(line, '\n', ' ');
  line += '\n';
  for (std::string_view rest = line; !rest.empty();) {
    const ssize_t written = write(_pipe, rest.data(), rest.size());
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string Ending::Last(std::string_view kind) const {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->kind == kind) return line->text;
  }
  return {};
}

Ending Launch(const runtime::App& app, const Plan& plan, const Work& work,
              const Listener& listener) {
  int ends[2];
  if (pipe(ends) != 0) throw std::system_error(errno, std::generic_category(), "No pipe");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "Cannot start the app");
  if (child == 0) {
    close(ends[0]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const Report report(ends[1]);
    EndLaunch(RunLaunch(app, plan, work, report), report);
  }
  close(ends[1]);
  return Collect(fdopen(ends[0], "r"), child, listener);
}

bool Ending::Has(std::string_view kind) const {
  return std::ranges::any_of(lines, [&](const Line& line) { return line.kind == kind; });
}

void SignUp(drive::Driver& driver) {
  for (const drive::Command& command : drive::ParseScript(drive::SignUpScript, "sign-up", {})) {
    driver.Do(command);
  }
}

drive::Command Command(std::string_view line, const std::string& origin, const std::string& photo) {
  std::vector<drive::Command> commands = drive::ParseScript(line, origin, photo);
  if (commands.size() != 1) throw std::logic_error(fmt::format("not one command: {}", line));
  commands.front().origin = fmt::format("{}: {}", origin, line);
  return std::move(commands.front());
}

}  // namespace tapper
