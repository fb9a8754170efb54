// quorvel-bench [GOAL...] measures the named speed goals, or all of them, and ends with one line
// for each: "goal NAME RATIO LIMIT". A missed goal is reported; only a failure to measure is an
// error. `quorvel-bench --alone NAME` is the process in which a goal of its own is measured.
#include <algorithm>
#include <cstdio>
#include <optional>

#include <fmt/format.h>

#include "bench/goal.h"
#include "platform/base/log.h"
#include "platform/engine/screen.h"
#include "platform/render/device.h"

namespace {

using bench::Goal;

constexpr int BadUsage = 2;

std::optional<std::vector<const Goal*>> ChooseGoals(std::span<char*> names) {
  const std::vector<const Goal*> all = Goal::All();
  std::vector<const Goal*> chosen;
  for (const std::string_view name : names) {
    const auto found = std::ranges::find(all, name, &Goal::name);
    if (found == all.end()) {
      fmt::print(stderr, "There is no goal \"{}\". The goals are:", name);
      for (const Goal* goal : all) fmt::print(stderr, " {}", goal->name);
      fmt::print(stderr, "\n");
      return std::nullopt;
    }
    chosen.push_back(*found);
  }
  return names.empty() ? all : chosen;
}

/// The floor against itself: its time, and in the ratio's distance from 1, the machine's noise.
void DescribeMachine() {
  const IVec2 size = engine::Screen::DefaultSize;
  fmt::print("The floor at {} x {}, against itself, on {}\n", size.x, size.y,
             render::Device::Name());
  const bench::Work floor = bench::Floor(size);
  bench::Ratio(floor, floor, {.seconds = 0.5});
}

/// The whole of a process that measures one goal for another.
int MeasureHere(std::string_view name) {
  const std::vector<const Goal*> all = Goal::All();
  const auto found = std::ranges::find(all, name, &Goal::name);
  if (found == all.end()) return BadUsage;
  bool measured = Log::Guarded([&] {
    const double ratio = (*found)->measure();
    fmt::print("ratio {}\n", ratio);
  });
  std::fflush(stdout);
  return measured ? EXIT_SUCCESS : EXIT_FAILURE;
}

double Measure(const Goal& goal) {
  return goal.process == bench::Process::Own ? bench::MeasureAlone(goal) : goal.measure();
}

}  // namespace

int main(int argc, char** argv) {
  const std::span arguments = std::span(argv, argc).subspan(1);
  Log::SetConsole(Log::Console::Problems);
  if (arguments.size() == 2 && std::string_view(arguments[0]) == bench::AloneOption) {
    return MeasureHere(arguments[1]);
  }
  const auto goals = ChooseGoals(arguments);
  if (!goals) return BadUsage;

  bool measuredAll = Log::Guarded(DescribeMachine);
  std::string summary;
  for (const Goal* goal : *goals) {
    fmt::print("Measuring {}\n", goal->name);
    std::fflush(stdout);
    measuredAll &= Log::Guarded([&] {
      const double ratio = Measure(*goal);
      if (ratio > goal->limit) fmt::print("  MISSED\n");
      summary += fmt::format("goal {} {:.3f} {}\n", goal->name, ratio, goal->limit);
    });
  }
  fmt::print("{}", summary);
  return measuredAll ? EXIT_SUCCESS : EXIT_FAILURE;
}
