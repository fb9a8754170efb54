// The killer: SIGKILL in the middle of saving, posting and exporting, and a start on what is left.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include "tools/drive/script.h"
#include "tools/tapper/launches.h"
#include "tools/tapper/own_scenes.h"
#include "tools/tapper/tapper.h"

namespace tapper {
namespace {

/// The kill comes at a random moment of the work, whose length is known from a launch that
/// finished it, and guessed as this before: in real seconds, which the app's clock keeps while it
/// saves or encodes.
constexpr double FirstGuess = 3;
/// A little beyond the end as well, for what follows the work.
constexpr double Overshoot = 1.1;

/// From the home screen to the export options of the newest own scene.
constexpr char ExportSteps[] = R"(
tap Quors
until visible GalleryButton0
wait 1
tap GalleryButton0
until state PresentHeads
until visible StudioShare
tap StudioShare
until visible ExportGIF
)";

struct Errand {
  std::string_view name;
  std::string_view steps;
  std::string_view choice;  ///< Tapped after the steps, before the work begins; may be empty.
  std::string_view start;   ///< The tap that starts the work.
  std::string_view done;    ///< What shows when it is done.
  bool newScene = false;    ///< The steps begin in a new scene from the photo.
};

// clang-format off
constexpr Errand Errands[] = {
    {"save",         drive::SaveOptionsScript, "PrivateDropDown", "Post",      "visible ExportDialog", true},
    {"post",         drive::SaveOptionsScript, "PublicDropDown",  "Post",      "visible ExportDialog", true},
    {"export movie", ExportSteps,              "",                "ExportMP4",    "text Saved to"},
    {"export GIF",   ExportSteps,              "",                "ExportGIF",    "text Saved to"},
    {"export still", ExportSteps,              "",                "ExportImage",  "text Saved to"},
};
// clang-format on

void RunSteps(drive::Driver& driver, std::string_view steps, const std::string& origin,
              const std::string& photo) {
  for (drive::Command& command : drive::ParseScript(steps, origin, photo)) {
    command.origin = origin + ": " + command.origin;
    driver.Do(command);
  }
}

/// Checks what the launch before left: every scene that was there before it is there still, and
/// every scene file reads. Sends the scenes as "scene" lines.
void CheckLeftovers(const SceneIds& before, const Report& report) {
  const SceneIds files = SceneFiles();
  for (const std::string& scene : before) {
    if (!files.contains(scene)) throw std::runtime_error("the saved scene " + scene + " is gone");
  }
  if (const std::string fault = FirstUnreadable(files); !fault.empty()) {
    throw std::runtime_error("after the kill, the scene " + fault);
  }
  for (const std::string& scene : files) report.Send("scene", scene);
}

SceneIds ScenesOf(const Ending& ending) {
  SceneIds scenes;
  for (const auto& [kind, text] : ending.lines) {
    if (kind == "scene") scenes.insert(text);
  }
  return scenes;
}

}  // namespace

int RunKiller(const runtime::App& app, const Plan& plan) {
  // The kills are about what saving, posting and exporting leave behind. Every launch starts as
  // a user who has seen the tips; the random user and the journeys meet them.
  setenv("QUORVEL_TUTORIALS_SHOW", "false", 1);
  const std::string photo = (plan.pictures / "grace_hopper.jpg").string();
  const auto fail = [&](int kill, const Ending& ending) {
    const std::string reason = ending.Last("fail");
    fmt::print(stderr, "The killer failed: seed {}, kill {} of {}\n{}\n", plan.seed, kill,
               plan.actions, reason.empty() ? "the app died, " + ending.how : reason);
    return EXIT_FAILURE;
  };

  // A user with one scene, so that there is something to export from the start.
  Ending ending = Launch(app, plan, [&](drive::Driver& driver, const Report& report) {
    SignUp(driver);
    RunSteps(driver, drive::NewSceneScript, "first scene", photo);
    RunSteps(driver, drive::SaveOptionsScript, "first scene", photo);
    RunSteps(driver, "tap PrivateDropDown\ntap Post\nuntil visible ExportDialog", "first scene",
             {});
    CheckLeftovers({}, report);
  });
  if (!ending.clean) return fail(0, ending);
  SceneIds saved = ScenesOf(ending);

  int killed = 0;
  std::map<std::string_view, double> lengths;  // Of each errand's work, as last measured.
  for (int round = 1; round <= plan.actions; ++round) {
    std::mt19937_64 chance(plan.seed * 1'000'003 + static_cast<std::uint64_t>(round));
    const Errand& errand =
        Errands[std::uniform_int_distribution<std::size_t>(0, std::size(Errands) - 1)(chance)];
    const auto length = lengths.find(errand.name);
    const double delay = std::uniform_real_distribution<double>(
        0, Overshoot * (length == lengths.end() ? FirstGuess : length->second))(chance);
    const std::string origin = fmt::format("kill {}, {}", round, errand.name);

    ending = Launch(
        app, plan,
        [&](drive::Driver& driver, const Report& report) {
          driver.Do(Command("until state Home", origin));
          CheckLeftovers(saved, report);
          if (errand.newScene) RunSteps(driver, drive::NewSceneScript, origin, photo);
          RunSteps(driver, errand.steps, origin, photo);
          if (!errand.choice.empty())
            driver.Do(Command(fmt::format("tap {}", errand.choice), origin));
          report.Send("ready");
          const auto start = std::chrono::steady_clock::now();
          driver.Do(Command(fmt::format("tap {}", errand.start), origin));
          driver.Do(Command(fmt::format("until {}", errand.done), origin));
          report.Send(
              "finished",
              std::to_string(
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()));
          driver.Do(Command("wait 1", origin));
        },
        [&](const Line& line, pid_t launch) {
          if (line.kind != "ready") return;
          std::this_thread::sleep_for(std::chrono::duration<double>(delay));
          kill(launch, SIGKILL);
        });
    const bool wasKilled = ending.how == fmt::format("killed by {}", strsignal(SIGKILL));
    if (!ending.Last("fail").empty() || (!ending.clean && !wasKilled)) return fail(round, ending);
    const bool finished = ending.Has("finished");
    killed += wasKilled && !finished;
    if (finished) lengths[errand.name] = std::stod(ending.Last("finished"));
    saved = ScenesOf(ending);
    if (plan.verbose) fmt::print("{}: {} after {:.2f} s\n", origin, ending.how, delay);
  }

  // At last every scene opens from the own gallery.
  ending = Launch(app, plan, [&](drive::Driver& driver, const Report& report) {
    driver.Do(Command("until state Home", "at last"));
    CheckLeftovers(saved, report);
    OpenFromOwnGallery(driver, SceneFiles());
  });
  if (!ending.clean) return fail(plan.actions + 1, ending);
  fmt::print(
      "Seed {}: {} kills ({} during the work); the app started each time, and all {} scenes open\n",
      plan.seed, plan.actions, killed, ScenesOf(ending).size());
  return EXIT_SUCCESS;
}

}  // namespace tapper
