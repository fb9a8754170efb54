/*
 * Sets up the options that programs share, opens the profile they describe, and turns exceptions
 * into messages and exit statuses.
 */
#include "platform/command_line/program.h"

#include <CLI/CLI.hpp>

#include "platform/base/log.h"
#include "platform/base/package.h"

namespace command_line {

void ProfileOptions::AddTo(CLI::App& parser) {
  // The parser keeps references to these members, so this object must stay in place until parsing
  // is done. Each --set takes one value; otherwise it would swallow the positional arguments after
  // it.
  parser.add_option("--data", data, "Keep all files in this folder")->type_name("DIR");
  parser.add_option("--set", assignments, "Override a setting; may be repeated")
      ->type_name("SECTION.KEY=VALUE")
      ->allow_extra_args(false);
}

std::unique_ptr<host::Profile> ProfileOptions::Open() const {
  auto profile = std::make_unique<host::Profile>(
      data.empty() ? host::Folders::OfUser() : host::Folders::Inside(data), assignments);
  // Read only after the profile is made, since that is what receives the overrides from --set.
  if (host::CurrentSettings().Flag("log.verbose", false)) Log::SetConsole(Log::Console::Everything);
  return profile;
}

int RunProgram(CLI::App& parser, int argc, char** argv, const std::function<int()>& run) {
  constexpr int UsageError = 2;
  const std::string program = Path(argv[0]).filename();
  parser.name(program);
  parser.set_version_flag("--version", fmt::format("{} {}", program, AppVersion()));

  try {
    parser.parse(argc, argv);
    return run();
  } catch (const CLI::Success& request) {
    // Both --help and --version arrive here. Success derives from ParseError, so its handler must
    // come first.
    return parser.exit(request);
  } catch (const CLI::ParseError& error) {
    fmt::print(stderr, "{0}: {1} (see {0} --help)\n", program, error.what());
    return UsageError;
  } catch (const std::exception& error) {
    fmt::print(stderr, "{}: {}\n", program, error.what());
    return EXIT_FAILURE;
  }
}

}  // namespace command_line
