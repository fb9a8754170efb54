/*
 * Keeps the list of goals and measures for them. Each goal adds itself to a shared registry when
 * it is constructed, and All gives out a sorted copy. Ratio times two pieces of work in turn,
 * while MeasureAlone starts this program again and reads the ratio from its last line. The memory
 * figures come from /proc.
 */
#include "bench/goal.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include "platform/base/text.h"
#include "tests/support/movies.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Goals in different files are constructed in no fixed order, so the list is made by whichever
// asks for it first.
std::vector<const Goal*>& Registry() {
  static std::vector<const Goal*> goals;
  return goals;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double SecondsOf(const Work& work) {
  const Clock::time_point start = Clock::now();
  work();
  // Keeps the compiler from dropping or delaying the work's writes to memory past the second
  // reading of the clock.
  benchmark::ClobberMemory();
  return SecondsSince(start);
}

// Takes a copy because nth_element reorders it. The values must not be empty; of an even number it
// gives the upper middle, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  const auto middle = values.begin() + std::ssize(values) / 2;
  std::ranges::nth_element(values, middle);
  return *middle;
}

}  // namespace

Goal::Goal(std::string name, double limit, std::function<double()> measure, Process process)
    : name(std::move(name)), limit(limit), measure(std::move(measure)), process(process) {
  // The address is kept, so the goal must stay where it was made; a copy would not be registered.
  Registry().push_back(this);
}

std::vector<const Goal*> Goal::All() {
  std::vector<const Goal*> goals = Registry();
  std::ranges::sort(goals, {}, &Goal::name);
  return goals;
}

double MeasureAlone(const Goal& goal) {
  const Path program = std::filesystem::read_symlink("/proc/self/exe");
  const std::string output = test::RunProgram({program.string(), AloneOption, goal.name});
  std::vector<std::string_view> lines = SplitLines(output);
  constexpr std::string_view RatioPrefix = "ratio ";
  std::optional<double> ratio;
  // A last line of "ratio 1.18" gives 1.18 and is held back from what is passed on.
  if (!lines.empty() && lines.back().starts_with(RatioPrefix)) {
    ratio = ParseNumber<double>(lines.back().substr(RatioPrefix.size()));
    lines.pop_back();
  }
  // Printed before the check below, so that the output is seen even when the ratio is missing.
  for (const std::string_view line : lines) fmt::print("{}\n", line);
  if (!ratio) throw std::runtime_error("The process that measured " + goal.name + " gave no ratio");
  return *ratio;
}

double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  if (!(statm >> size >> resident)) throw std::runtime_error("Cannot read /proc/self/statm");
  // The file counts in pages: with pages of 4,096 bytes, 25,000 of them are 102,400,000 bytes.
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PeakResidentBytes() {
  constexpr std::string_view Key = "VmHWM:";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(Key)) continue;
    // "VmHWM:    123456 kB", in kibibytes.
    const std::string_view value = Trim(std::string_view(line).substr(Key.size()));
    if (const auto kib = ParseNumber<double>(value.substr(0, value.find(' ')))) return *kib * 1024;
  }
  throw std::runtime_error("Cannot read the peak from /proc/self/status");
}

double Ratio(const Work& subject, const Work& reference, const Timing& timing) {
  const auto timeSubject = [&] {
    if (timing.prepare) timing.prepare();
    return SecondsOf(subject);
  };
  const auto timeReference = [&] {
    if (timing.prepareReference) timing.prepareReference();
    return SecondsOf(reference);
  };
  // These first times are thrown away.
  timeSubject();
  timeReference();

  std::vector<double> subjects, references, ratios;
  const Clock::time_point start = Clock::now();
  // Stops only when there are enough rounds and enough time has passed; the untimed preparation
  // uses up that time too.
  do {
    subjects.push_back(timeSubject());
    references.push_back(timeReference());
    ratios.push_back(subjects.back() / references.back());
  } while (std::ssize(ratios) < timing.minRounds || SecondsSince(start) < timing.seconds);

  fmt::print("  {:.2f} ms against {:.2f} ms (medians of {} rounds)\n", Median(subjects) * 1000,
             Median(references) * 1000, ratios.size());
  // Rounds of 6 against 3, 8 against 4 and 9 against 3 give 2, 2 and 3, so the answer is 2. It
  // need not equal the quotient of the two medians printed above.
  return Median(ratios);
}

}  // namespace bench
