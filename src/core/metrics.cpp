/*
 * Sorts frame times and memory readings by mode and keeps them in one State that belongs to the
 * current world. Update drives it: a frame goes to its mode's AddFrame, then, when IsSampleDue and
 * the hook both agree, SampleMemory moves the peaks on. UpdateCleanupMem leaves a reading in the
 * State for the next sample to take up. GetResults hands out the totals and starts the time count
 * again, while PrintFps changes nothing.
 */
#include "core/metrics.h"

#include <algorithm>
#include <array>

#include "core/hooks.h"
#include "core/native_share.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace QV::Metrics {
namespace {

/// How many earlier frames a frame is compared with.
constexpr std::size_t CompareFrames = 2;
/// A frame this many times as long as the slower of those is a hitch.
constexpr float HitchFactor = 2;
/// Seconds between memory samples within a mode.
constexpr float GetMemEvery = 300;

struct MetricMode {
  std::string name;
  std::array<float, CompareFrames> prevFramesTimes{};
  std::int64_t frameCount = 0;

  // Of the frames that are no hitches
  double totalTime = 0;
  double newTime = 0;
  std::int64_t totalCount = 0;

  float maxUsedMem = 0;
  float maxTransUsedMem = 0;

  // Update drops frames of 0 s or less, so a count above 0 also means a total time above 0.
  float Fps() const { return totalCount > 0 ? static_cast<float>(totalCount / totalTime) : 0; }
  void LogFps() const { Log::Info("{} FPS: {}", name, Fps()); }

  void AddFrame(float seconds) {
    // Copied before the new time overwrites the older one. A zero still in the ring keeps a mode's
    // first two frames out of the count. After 0.016 and 0.020 s, a frame of 0.040 s or more is
    // left out, yet it stays in the ring as a measure for the next two.
    const auto [fastest, slowest] = std::ranges::minmax(prevFramesTimes);
    prevFramesTimes[frameCount++ % CompareFrames] = seconds;
    if (fastest <= 0 || seconds >= HitchFactor * slowest) return;
    totalTime += seconds;
    newTime += seconds;
    ++totalCount;
  }
};

struct State {
  std::map<int, MetricMode> modes;
  // Points into `modes`: a std::map leaves its elements in place when others are added.
  MetricMode* prevMode = nullptr;
  float getMemTime = 0;  // Since the last sample.
  float prevUsedMem = 0;
  float prevCleanupMem = 0;
  bool includeNextFrameUsedMem = false;
};

State& TheState() { return engine::World::Current().Service<State>(); }

void Raise(float& peak, float value) { peak = std::max(peak, value); }

bool IsSampleDue(const State& state, const MetricMode& mode) {
  return state.getMemTime > GetMemEvery || state.includeNextFrameUsedMem ||
         &mode != state.prevMode || state.prevCleanupMem != 0;
}

/// A sample enters a mode's peak one sample late. The three around a change of mode make the new
/// mode's transition peak.
void SampleMemory(State& state, MetricMode& mode) {
  const float used = std::max(NativeShare::GetUsedMem(), std::exchange(state.prevCleanupMem, 0));
  MetricMode* previous = state.prevMode;

  if (std::exchange(state.includeNextFrameUsedMem, false) && previous) {
    Raise(previous->maxTransUsedMem, used);
    if (previous->maxTransUsedMem > 0) {
      Log::Info("Max transition mem to {}: {}", previous->name, previous->maxTransUsedMem);
    }
  }
  if (&mode != previous) {
    if (previous && previous->maxUsedMem > 0) {
      Log::Info("Max mem for {}: {}", previous->name, previous->maxUsedMem);
    }
    // With samples of 0.3 before the change, 0.5 at it and 0.4 after, this gives 0.5; the flag
    // then lets the third one in.
    Raise(mode.maxTransUsedMem, std::max(state.prevUsedMem, used));
    state.includeNextFrameUsedMem = true;
  }
  Raise(mode.maxUsedMem, state.prevUsedMem);
  state.prevUsedMem = used;
  state.getMemTime = 0;
}

}  // namespace

void Update(int modeNumber, std::string_view name) {
  const float seconds = engine::Time::Delta();
  if (seconds <= 0) return;

  State& state = TheState();
  MetricMode& mode = state.modes[modeNumber];
  // The first name stays; a later one for the same number is ignored.
  if (mode.frameCount == 0) mode.name = name;
  mode.AddFrame(seconds);

  state.getMemTime += seconds;
  // When the hook refuses, the elapsed time and a clean-up reading stay as they are, so that
  // sample remains due.
  if (IsSampleDue(state, mode) && Hooks::Current().safeToCheckMemory()) SampleMemory(state, mode);

  if (state.prevMode && state.prevMode != &mode) state.prevMode->LogFps();
  state.prevMode = &mode;
}

void UpdateCleanupMem() { Raise(TheState().prevCleanupMem, NativeShare::GetUsedMem()); }

std::map<std::string, float> GetResults() {
  std::map<std::string, float> results;
  for (auto& [number, mode] : TheState().modes) {
    if (mode.totalCount == 0 || mode.name.empty()) continue;
    results[mode.name] = mode.Fps();
    if (mode.maxUsedMem > 0) results[mode.name + "_MUM"] = mode.maxUsedMem;
    if (mode.maxTransUsedMem > 0) results[mode.name + "_MTUM"] = mode.maxTransUsedMem;
    if (mode.newTime > 0) results[mode.name + "_T"] = static_cast<float>(mode.newTime);
    mode.newTime = 0;
  }
  return results;
}

void PrintFps() {
  for (const auto& [number, mode] : TheState().modes) {
    if (mode.totalCount > 0) mode.LogFps();
  }
  Log::Info("");
}

}  // namespace QV::Metrics
