/*
 * Advances the clock that the current world holds as a service, and answers all time queries from
 * it. World::Step calls BeginFrame once and then NextFixedStep until that returns false; in
 * between, Now and Delta speak for the fixed step instead of the frame.
 */
#include "platform/engine/time.h"

#include "platform/base/maths.h"
#include "platform/engine/clock.h"
#include "platform/engine/world.h"

namespace engine::detail {

void Clock::BeginFrame(float seconds) {
  constexpr float Smoothing = 0.2f;
  unscaledDelta = seconds;
  unscaled += seconds;
  // The cap comes before the scale: a stall of one second at scale 2 adds 2/3, not 1/3.
  delta = std::min(seconds, Time::MaxDelta) * scale;
  now += delta;
  smoothDelta = frameCount == 0 ? delta : Lerp(smoothDelta, delta, Smoothing);
  ++frameCount;
}

bool Clock::NextFixedStep() {
  // Multiplying the count avoids the drift of a running sum. With now at 0.05, the steps at 0.02
  // and 0.04 run and the one at 0.06 waits.
  inFixedStep = static_cast<double>(fixedSteps + 1) * Time::FixedDelta <= now;
  if (inFixedStep) ++fixedSteps;
  return inFixedStep;
}

}  // namespace engine::detail

namespace engine::Time {
namespace {

detail::Clock& TheClock() { return World::Current().Service<detail::Clock>(); }

}  // namespace

float Now() { return TheClock().inFixedStep ? Fixed() : static_cast<float>(Exact()); }
double Exact() { return TheClock().now; }
float Delta() { return TheClock().inFixedStep ? FixedDelta : TheClock().delta; }
float SmoothDelta() { return TheClock().smoothDelta; }
float Fixed() { return static_cast<float>(TheClock().fixedSteps) * FixedDelta; }
float Unscaled() { return static_cast<float>(TheClock().unscaled); }
float UnscaledDelta() { return TheClock().unscaledDelta; }
std::int64_t FrameCount() { return TheClock().frameCount; }
float Scale() { return TheClock().scale; }
void SetScale(float scale) { TheClock().scale = std::max(scale, 0.0f); }
int TargetFrameRate() { return TheClock().targetFrameRate; }
void SetTargetFrameRate(int framesPerSecond) { TheClock().targetFrameRate = framesPerSecond; }

}  // namespace engine::Time
