// What the puppet controls write into a head's tracks beyond one sample at a time: cross-fades
// that join an edit to the animation around it, lead-ins, smoothing, and the recording step.
// Free functions over tracks; every index wraps round the loop, however short it is. Main thread.
#pragma once

#include <functional>
#include <span>

#include "head/control_track.h"

/// The loop and the playhead, as the blends see them.
struct BlendWindow {
  int sampleCount = 0;          ///< N.
  int current = 0;              ///< c, the sample under the playhead.
  int width = 2;                ///< W, of a cross-fade in samples.
  float smoothSeconds = 0.25f;  ///< S.
  float sampleFrequencyHertz = 30;

  /// From the clock's blend width and a smoothing time clamped to `minSmooth` .. `maxSmooth`.
  static BlendWindow Of(int sampleCount, int current, float blendWidthSeconds,
                        float sampleFrequencyHertz, float minSmooth = 0.05f,
                        float maxSmooth = 0.25f);

  /// K, of a backward lead-in.
  int BackwardLength() const;
  int Forward(int k) const;
  int Backward(int k) const;
  /// 0 at k = 0, rising like a raised cosine towards 1 at the width.
  float RaisedCosine(int k) const;
};

/// One handle's side of a blend: its value, and whether it changed since the last join.
struct HandleValue {
  Vec2 value;
  bool needsUpdate = false;
};

/// Told each sample of the selected handle that a blend writes, with the blend's weight there.
using MarkSample = std::function<void(int sample, float weight)>;

/// Cross-fades every changed handle into the track around the playhead, forwards (and backwards
/// when `symmetric`), clears needsUpdate, and smooths behind and at the join. `time` and
/// `loopLength` are the clock's, in seconds.
void DoFrameDataBlend(ControlTracks& tracks, std::span<HandleValue> handles,
                      const BlendWindow& window, bool symmetric, float time, float loopLength,
                      int selected = -1, const MarkSample& mark = {});
/// The same against the snapshot taken when the edit began, both ways, over at most half the loop.
void DoFrameDataBlendToSnapshot(ControlTracks& tracks, const ControlTracks& snapshot,
                                std::span<const HandleValue> handles, const BlendWindow& window,
                                const MarkSample& mark = {});
/// Keeps the snapshot's motion, shifted by each handle's change, which fades along the loop.
void DoControlDeltaBlendToSnapshot(ControlTracks& tracks, const ControlTracks& snapshot,
                                   std::span<const HandleValue> handles, const BlendWindow& window);
/// Cross-fades one handle into its own track around the playhead, both ways. Unlike the joining
/// blend it neither smooths nor touches needsUpdate.
void BlendControl(ControlTracks& tracks, int control, Vec2 value, const BlendWindow& window);
/// Leads the animation before the playhead into one handle's value.
void DoBackwardBlend(ControlTracks& tracks, int control, Vec2 value, const BlendWindow& window);
/// The same for all handles, with a Hermite curve.
void DoBackwardBlendAllHandles(ControlTracks& tracks, std::span<const HandleValue> handles,
                               const BlendWindow& window);

/// The uniform cubic B-spline: 2/3 at 0, 1/6 at 1, 0 from 2.
float BSplineFilter(float t);
/// Smooths every track in a window of about 2S centred on `sample`, most in its middle.
void PerformSmoothingAtIndex(ControlTracks& tracks, int sample, const BlendWindow& window);
/// Each sample becomes (before + weight x itself + after) / (weight + 2), round the loop.
void RunSmoothingKernel(ControlTracks& tracks, float kernelWeight = 2);

/// A recording step from `fromTime` to `toTime` (seconds; the second is smaller when the loop
/// wrapped): every changed handle fills the samples between with a ramp from its last recorded
/// value. False when no sample was passed.
bool RecordSamples(ControlTracks& tracks, std::span<const HandleValue> handles,
                   std::span<const Vec2> lastRecorded, float fromTime, float toTime,
                   float sampleFrequencyHertz);

/// Fills one track from the sample it last recorded, `lastRecorded`, up to the playhead's
/// fractional sample index: a straight ramp from the value held there to `value`, which the sample
/// after the playhead holds too. A playhead behind `lastRecorded` has wrapped, and the ramp runs
/// across the loop's end. `lastRecorded` moves on to the playhead's sample.
void SetInterpolatedTrackValues(ControlTrack& track, Vec2 value, int& lastRecorded,
                                float fractionalIndex);

/// A drag on the screen, turned as much as the head is rolled in the picture.
Vec2 RotateInputToHeadAlignment(Vec2 input, float rollDegrees);
