#pragma once

#include <cstdint>

namespace engine::detail {

/// The state behind engine::Time.
struct Clock {
  double now = 0;
  double unscaled = 0;
  std::int64_t fixedSteps = 0;
  std::int64_t frameCount = 0;
  float delta = 0;
  float unscaledDelta = 0;
  float smoothDelta = 0;
  float scale = 1;
  int targetFrameRate = 60;
  bool inFixedStep = false;

  void BeginFrame(float seconds);
  /// Enters the next fixed step if one is due; otherwise leaves the last one.
  bool NextFixedStep();
};

}  // namespace engine::detail
