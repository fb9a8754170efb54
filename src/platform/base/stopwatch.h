#pragma once

#include <chrono>

/// Measures real time from its construction, for the log.
class Stopwatch {
 public:
  float Seconds() const { return std::chrono::duration<float>(Clock::now() - _start).count(); }

  /// The seconds so far; then it starts again.
  float Lap() {
    const float seconds = Seconds();
    _start = Clock::now();
    return seconds;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point _start = Clock::now();
};
