#include "bench/goal.h"

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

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
  benchmark::ClobberMemory();
  return SecondsSince(start);
}

double Median(std::vector<double> values) {
  const auto middle = values.begin() + std::ssize(values) / 2;
  std::ranges::nth_element(values, middle);
  return *middle;
}

}  // namespace

Goal::Goal(std::string name, double limit, std::function<double()> measure)
    : name(std::move(name)), limit(limit), measure(std::move(measure)) {
  Registry().push_back(this);
}

std::vector<const Goal*> Goal::All() {
  std::vector<const Goal*> goals = Registry();
  std::ranges::sort(goals, {}, &Goal::name);
  return goals;
}

double Ratio(const Work& subject, const Work& reference, const Timing& timing) {
  const auto timeSubject = [&] {
    if (timing.prepare) timing.prepare();
    return SecondsOf(subject);
  };
  timeSubject();
  reference();

  std::vector<double> subjects, references, ratios;
  const Clock::time_point start = Clock::now();
  do {
    subjects.push_back(timeSubject());
    references.push_back(SecondsOf(reference));
    ratios.push_back(subjects.back() / references.back());
  } while (std::ssize(ratios) < timing.minRounds || SecondsSince(start) < timing.seconds);

  fmt::print("  {:.2f} ms against {:.2f} ms (medians of {} rounds)\n", Median(subjects) * 1000,
             Median(references) * 1000, ratios.size());
  return Median(ratios);
}

}  // namespace bench
