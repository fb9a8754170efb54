// quorvel-backend: one backend for several users. docs/backend.md says how to run it.
#include <csignal>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "backend/server.h"
#include "platform/base/package.h"

namespace {

constexpr int DefaultPort = 8640;

struct Arguments {
  Path data;
  int port = DefaultPort;
  std::vector<std::string> assignments;
};

/// Keeps the signals that end the program from every thread started later, for sigwait.
sigset_t HoldStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

void Serve(const Arguments& arguments) {
  host::Settings settings;
  settings.ReadFile(arguments.data / "settings.toml");
  for (const std::string& assignment : arguments.assignments) settings.Assign(assignment);

  const sigset_t stopSignals = HoldStopSignals();
  const backend::Server server(arguments.data, settings, arguments.port,
                               backend::Server::Audience::AsConfigured);
  const Path clientFile = arguments.data / "client-settings.toml";
  host::WriteSettingsFile(clientFile, server.ClientSettings(),
                          "Whoever has this as the app's settings.toml can join the backend.");
  fmt::print("Listening at {}\nSettings for its users are in {}\n", server.Url(),
             clientFile.string());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stopSignals, &received);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  CLI::App app("Quorvel's backend: accounts, the gallery and its files.");
  app.set_version_flag("--version", std::string(AppVersion()));
  app.add_option("--data", arguments.data, "The folder of its settings.toml and all that it keeps")
      ->type_name("DIR")
      ->required();
  app.add_option("--port", arguments.port, "The port to listen on; 0 takes a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--set", arguments.assignments, "A setting, such as place.country=NL")
      ->type_name("KEY=VALUE");
  CLI11_PARSE(app, argc, argv);

  try {
    Serve(arguments);
    return 0;
  } catch (const std::exception& error) {
    fmt::print(stderr, "quorvel-backend: {}\n", error.what());
    return 1;
  }
}
