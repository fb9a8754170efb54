// The clocks of the frame loop, in seconds. They belong to the world and move only as it is
// stepped, so a test decides what they say. Main thread only.
#pragma once

#include <cstdint>

namespace engine::Time {

/// The length of a fixed step.
inline constexpr float FixedDelta = 0.02f;
/// A longer frame counts as this long in scaled time, so a stall does not fast-forward the app.
inline constexpr float MaxDelta = 1.0f / 3;

/// Scaled time at the start of this frame; inside a fixed step, that step's time.
float Now();
/// Scaled time at the start of this frame, at full precision.
double Exact();
/// Scaled length of the last frame; inside a fixed step, FixedDelta.
float Delta();
/// Delta averaged over the last few frames.
float SmoothDelta();
/// The time of the latest fixed step.
float Fixed();

/// The same clocks without the scale and without the cap.
float Unscaled();
float UnscaledDelta();

/// How many frames have begun.
std::int64_t FrameCount();

/// How fast scaled time runs; 0 pauses it.
float Scale();
void SetScale(float scale);

/// The frames a second that the app asks of its window.
int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

}  // namespace engine::Time
