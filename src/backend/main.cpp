// quorvel-backend: one backend for several users. docs/backend.md says how to run it.
#include <csignal>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "backend/server.h"
#include "platform/command_line/program.h"

namespace {

constexpr int DefaultPort = 8640;
constexpr int HighestPort = 65535;

/// Keeps the signals that end the program from every thread started later, for sigwait.
sigset_t HoldStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

int Serve(const command_line::ProfileOptions& options, int port) {
  const Path data = options.data;
  host::Settings settings;
  settings.ReadFile(data / "settings.toml");
  // Applied after the file, so an assignment on the command line wins over the same setting there.
  for (const std::string& assignment : options.assignments) settings.Assign(assignment);

  // Has to come before the server: threads inherit the mask of the thread that starts them, and a
  // signal delivered to an unmasked one would end the program without any cleanup.
  const sigset_t stopSignals = HoldStopSignals();
  const backend::Server server(data, settings, port, backend::Server::Audience::AsConfigured);
  const Path clientFile = data / "client-settings.toml";
  host::WriteSettingsFile(clientFile, server.ClientSettings(),
                          "Whoever has this as the app's settings.toml can join the backend.");
  fmt::print("Listening at {}\nSettings for its users are in {}\n", server.Url(),
             clientFile.string());
  // Piped output is buffered in full, and the wait below could hold these lines back until the
  // program ends.
  std::fflush(stdout);

  int received = 0;
  // A signal that came during startup is still pending and ends this wait at once.
  sigwait(&stopSignals, &received);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) try {
  CLI::App parser("Quorvel's backend: accounts, the gallery and its files.");
  command_line::ProfileOptions options;
  options.AddTo(parser);
  // Looks the option up by name, so it has to follow AddTo.
  parser.get_option("--data")->required();
  int port = DefaultPort;
  parser.add_option("--port", port, "Listen on this port; 0 takes a free one")
      ->check(CLI::Range(0, HighestPort))
      ->capture_default_str();
  // The lambda captures by reference to see the parsed values instead of the defaults.
  return command_line::RunProgram(parser, argc, argv, [&] { return Serve(options, port); });
} catch (const std::exception& error) {
  // Only a mistake in the options above gets here.
  fmt::print(stderr, "quorvel-backend: {}\n", error.what());
  return EXIT_FAILURE;
}
