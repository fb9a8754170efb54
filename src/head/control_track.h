// A head's animation: for each control handle, one value for each sample of the loop.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct ControlTrack {
  std::string name;  ///< Of its handle; empty until the track has been loaded or copied.
  std::vector<Vec2> animTrack;

  bool operator==(const ControlTrack&) const = default;
};

/// Track i belongs to handle i of the control table. All have the same length.
using ControlTracks = std::vector<ControlTrack>;

/// A reading of the loop clock.
struct LoopTime {
  float time = 0;  ///< Seconds into the loop.
  float sampleFrequencyHertz = 30;
};

/// The samples of the default loop: 4 seconds at 30 Hz.
inline constexpr int DefaultTrackLength = 120;
/// The most samples that a stored loop may have.
inline constexpr int MaxTrackLength = 36'000;

/// The same motion over another number of samples.
std::vector<Vec2> ResampleTrack(std::span<const Vec2> samples, int length);

/// Fills `output` with `input`, repeated as often as keeps its speed nearest to what it was.
void RepeatTrack(std::span<const Vec2> input, std::span<Vec2> output);

/// The value between the two samples around `now`. The first sample follows the last.
Vec2 SampleTrack(std::span<const Vec2> samples, LoopTime now);
