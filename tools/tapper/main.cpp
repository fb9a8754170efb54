/*
 * Parses the command line into one plan and hands it to either the killer or the random user,
 * whose result becomes the exit status. Options are bound to local variables first, and the
 * folders are turned into absolute paths just before the run.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/main/quorvel.h"
#include "platform/command_line/program.h"
#include "tools/tapper/tapper.h"

int main(int argc, char** argv) try {
  tapper::Plan plan;
  std::string data, pictures, shots;
  bool kills = false;
  CLI::App parser("Works Quorvel as a rough user would, and checks that it holds up.");
  parser.add_option("--data", data, "The data folder; best a new one")->required();
  parser.add_option("--pictures", pictures, "The folder of the test portraits")->required();
  parser.add_option("--seed", plan.seed, "What the choices follow")->capture_default_str();
  // One number bounds both modes: the random user's action indexes stop below it, and the killer
  // does that many rounds.
  parser.add_option("--actions", plan.actions, "How many random actions, or kills")
      ->capture_default_str();
  parser.add_flag("--kills", kills, "Kill the app while it saves, posts and exports");
  parser.add_option("--shots", shots, "Leave the screenshot of a failure here")->type_name("DIR");
  // With 50, shots follow the actions at index 49, 99 and so on; 0 turns them off, as does a
  // missing --shots.
  parser
      .add_option("--shot-every", plan.shotEvery,
                  "Also leave a screenshot every N actions of the random user")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  parser.add_flag("--verbose", plan.verbose, "Print each action");
  return command_line::RunProgram(parser, argc, argv, [&] {
    plan.data = std::filesystem::absolute(data);
    plan.pictures = std::filesystem::absolute(pictures);
    if (!shots.empty()) plan.shots = std::filesystem::absolute(shots);
    return kills ? tapper::RunKiller(QuorvelApp(), plan)
                 : tapper::RunRandomUser(QuorvelApp(), plan);
  });
} catch (const std::exception& error) {
  // Only a mistake in the options above gets here.
  fmt::print(stderr, "quorvel-tapper: {}\n", error.what());
  return EXIT_FAILURE;
}
