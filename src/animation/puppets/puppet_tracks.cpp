/*
 * Edits the tracks in place, treating each as a ring of samples around the playhead. Most blends
 * share one pattern: BlendWindow supplies the indices and a weight that is 0 at the playhead and
 * grows away from it, and Fade mixes a handle's value with what the track holds. The two snapshot
 * blends read the old animation from a separate copy instead, so repeating them during a drag does
 * not build up on their own output. No state is kept here between calls; the changed flags and
 * last recorded samples belong to the caller.
 */
#include "animation/puppets/puppet_tracks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation/puppets/loop_samples.h"
#include "core/math_util.h"
#include "platform/base/maths.h"

namespace {

// Guards the indexing below: a track of another length, or an empty loop, is skipped rather than
// read out of bounds.
bool Fits(const ControlTrack& track, int sampleCount) {
  return sampleCount > 0 && std::ssize(track.animTrack) == sampleCount;
}

/// The lerp from `from` towards what the track holds at `sample`, written there.
void Fade(ControlTrack& track, int sample, Vec2 from, float weight) {
  // Weight 0 replaces the sample with `from`, and weight 1 leaves it as it was.
  Vec2& held = track.animTrack[sample];
  held = Lerp(from, held, weight);
}

}  // namespace

// A blend of 0.5 s at 30 Hz is 15 samples wide; a loop of 10 samples cuts that to 9. The minimum
// of 2 wins even over a loop of one sample, so the indices have to wrap.
BlendWindow BlendWindow::Of(int sampleCount, int current, float blendWidthSeconds,
                            float sampleFrequencyHertz, float minSmooth, float maxSmooth) {
  const int width = static_cast<int>(std::floor(blendWidthSeconds * sampleFrequencyHertz));
  return {.sampleCount = sampleCount,
          .current = WrapSample(current, sampleCount),
          .width = std::max(std::min(width, sampleCount - 1), 2),
          .smoothSeconds = std::min(std::max(blendWidthSeconds, minSmooth), maxSmooth),
          .sampleFrequencyHertz = sampleFrequencyHertz};
}

int BlendWindow::BackwardLength() const {
  return static_cast<int>(std::ceil(smoothSeconds * sampleFrequencyHertz));
}

int BlendWindow::Forward(int k) const { return WrapSample(current + k, sampleCount); }
int BlendWindow::Backward(int k) const { return WrapSample(current - k, sampleCount); }

// With a width of 4, k = 0, 1, 2, 3 give about 0, 0.15, 0.5 and 0.85. The loops stop before k
// reaches the width, where the weight would be 1 and the sample unchanged, so the edit joins the
// old animation without a jump.
float BlendWindow::RaisedCosine(int k) const {
  constexpr float pi = std::numbers::pi_v<float>;
  return 0.5f + 0.5f * std::cos(pi - pi * static_cast<float>(k) / static_cast<float>(width));
}

void DoFrameDataBlend(ControlTracks& tracks, std::span<HandleValue> handles,
                      const BlendWindow& window, bool symmetric, float time, float loopLength,
                      int selected, const MarkSample& mark) {
  const int N = window.sampleCount;
  const auto count = std::min(tracks.size(), handles.size());
  for (int k = 0; k < window.width; ++k) {
    const float weight = window.RaisedCosine(k);
    for (std::size_t i = 0; i < count; ++i) {
      if (!handles[i].needsUpdate || !Fits(tracks[i], N)) continue;
      const bool isSelected = static_cast<int>(i) == selected && mark;
      Fade(tracks[i], window.Forward(k), handles[i].value, weight);
      if (isSelected) mark(window.Forward(k), weight);
      if (symmetric) {
        if (isSelected) mark(window.Backward(k), weight);
        Fade(tracks[i], window.Backward(k), handles[i].value, weight);
      }
    }
  }
  // Cleared only after the whole window is written, because the flag is tested again at each k.
  for (HandleValue& handle : handles) handle.needsUpdate = false;

  // Behind the join, where the old animation meets what the edit wrote at its start.
  float behind = time - window.smoothSeconds;
  // Near the loop's start the point lies before 0: 0.1 s less 0.25 s in a 4 s loop becomes 3.85 s,
  // which is sample 115 at 30 Hz.
  if (behind < 0) behind += loopLength;
  int sample = static_cast<int>(std::floor(window.sampleFrequencyHertz * behind));
  // Sample 0 counts as N, so that the index before it is the loop's last sample and not -1.
  if (sample == 0) sample = N;
  // Both passes read what the cross-fade wrote, so they must come after it. They smooth unchanged
  // handles' tracks too.
  PerformSmoothingAtIndex(tracks, sample - 1, window);
  PerformSmoothingAtIndex(tracks, window.current, window);
}

void DoFrameDataBlendToSnapshot(ControlTracks& tracks, const ControlTracks& snapshot,
                                std::span<const HandleValue> handles, const BlendWindow& window,
                                const MarkSample& mark) {
  const int N = window.sampleCount;
  // Past half the loop the two directions would meet and overwrite each other with different
  // weights. With N = 10 the last k is 5, where both land on the same sample with the same weight.
  const int reach = std::min(window.width, N / 2 + 1);
  const auto count = std::min({tracks.size(), snapshot.size(), handles.size()});
  for (int k = 0; k < reach; ++k) {
    const float weight = window.RaisedCosine(k);
    for (std::size_t i = 0; i < count; ++i) {
      if (!handles[i].needsUpdate || !Fits(tracks[i], N) || !Fits(snapshot[i], N)) continue;
      for (const int sample : {window.Forward(k), window.Backward(k)}) {
        tracks[i].animTrack[sample] = Lerp(handles[i].value, snapshot[i].animTrack[sample], weight);
        if (mark) mark(sample, weight);
      }
    }
  }
}

void DoControlDeltaBlendToSnapshot(ControlTracks& tracks, const ControlTracks& snapshot,
                                   std::span<const HandleValue> handles,
                                   const BlendWindow& window) {
  const int N = window.sampleCount;
  const auto count = std::min({tracks.size(), snapshot.size(), handles.size()});
  for (std::size_t i = 0; i < count; ++i) {
    if (!Fits(tracks[i], N) || !Fits(snapshot[i], N)) continue;
    // If the snapshot holds 0.2 at the playhead and the handle is at 0.5, the shift is 0.3 there
    // and 0.15 halfway along the window. The changed flag is not consulted: an unmoved handle has
    // a shift of 0 and gets its snapshot back.
    const Vec2 delta = handles[i].value - snapshot[i].animTrack[window.current];
    for (int k = 0; k < window.width; ++k) {
      const Vec2 offset = Lerp(delta, Vec2(0), window.RaisedCosine(k));
      for (const int sample : {window.Forward(k), window.Backward(k)})
        tracks[i].animTrack[sample] = snapshot[i].animTrack[sample] + offset;
    }
  }
}

void BlendControl(ControlTracks& tracks, int control, Vec2 value, const BlendWindow& window) {
  if (control < 0 || control >= std::ssize(tracks) || !Fits(tracks[control], window.sampleCount))
    return;
  for (int k = 0; k < window.width; ++k) {
    const float weight = window.RaisedCosine(k);
    Fade(tracks[control], window.Forward(k), value, weight);
    Fade(tracks[control], window.Backward(k), value, weight);
  }
}

void DoBackwardBlend(ControlTracks& tracks, int control, Vec2 value, const BlendWindow& window) {
  const int length = window.BackwardLength();
  if (length < 1 || control < 0 || control >= std::ssize(tracks) ||
      !Fits(tracks[control], window.sampleCount))
    return;
  for (int k = 0; k < length; ++k) {
    // The square root brings the old animation back quickly: with a length of 8, the weight is
    // already 0.5 at k = 2.
    const float weight = std::sqrt(static_cast<float>(k) / static_cast<float>(length));
    Fade(tracks[control], window.Backward(k), value, weight);
  }
}

// Ignores the changed flags, so every handle with a fitting track is led into its current value.
void DoBackwardBlendAllHandles(ControlTracks& tracks, std::span<const HandleValue> handles,
                               const BlendWindow& window) {
  const int length = window.BackwardLength();
  if (length < 1) return;
  const auto count = std::min(tracks.size(), handles.size());
  for (int k = 0; k < length; ++k) {
    const float along = Clamp01(static_cast<float>(k) / static_cast<float>(length));
    const float weight = QV::MathUtil::HermiteBlend(along, 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
      if (Fits(tracks[i], window.sampleCount))
        Fade(tracks[i], window.Backward(k), handles[i].value, weight);
    }
  }
}

// Expects t >= 0, hence the absolute value at the call. Both pieces give 1/6 at t = 1, so the
// curve has no step there.
float BSplineFilter(float t) {
  if (t < 1) return t * t * t / 2 - t * t + 2.0f / 3;
  if (t < 2) return (2 - t) * (2 - t) * (2 - t) / 6;
  return 0;
}

void PerformSmoothingAtIndex(ControlTracks& tracks, int sample, const BlendWindow& window) {
  const int N = window.sampleCount;
  const float perSecond = window.smoothSeconds * window.sampleFrequencyHertz;
  const int length = static_cast<int>(std::ceil(2 * perSecond));
  const int half = static_cast<int>(std::floor(perSecond));
  const float middle = static_cast<float>(length) / 2;
  if (N <= 0 || length < 1) return;

  std::vector<float> weights(length);
  float sum = 0;
  for (int p = 0; p < length; ++p) {
    // Maps the window onto the spline's range, 0 at the middle and 2 at the first sample, where
    // the weight is 0.
    weights[p] = BSplineFilter(std::abs(middle - static_cast<float>(p)) / middle * 2);
    sum += weights[p];
  }
  // A window of one sample has only that zero weight, so there is nothing to divide by and the
  // tracks stay as they are.
  if (sum <= 0) return;

  const int start = sample - half;
  // Results wait here until the track's whole window is done, so that each average reads
  // unsmoothed neighbours.
  std::vector<Vec2> smoothed(length);
  for (ControlTrack& track : tracks) {
    if (!Fits(track, N)) continue;
    const std::vector<Vec2>& samples = track.animTrack;
    for (int j = 0; j < length; ++j) {
      const int s = WrapSample(start + j, N);
      Vec2 average(0);
      for (int p = 0; p < length; ++p) average += weights[p] * samples[WrapSample(s - half + p, N)];
      // Fades the smoothing out towards the window's ends, leaving no seam. With 0.25 s at 30 Hz
      // the length is 15: the share is 0 at j = 0 and about 0.93 at j = 7.
      const float edge = (middle - std::abs(middle - static_cast<float>(j))) / middle;
      smoothed[j] = Lerp(samples[s], average / sum, edge);
    }
    for (int j = 0; j < length; ++j) track.animTrack[WrapSample(start + j, N)] = smoothed[j];
  }
}

void RunSmoothingKernel(ControlTracks& tracks, float kernelWeight) {
  if (tracks.empty()) return;
  const int N = static_cast<int>(tracks.front().animTrack.size());
  for (ControlTrack& track : tracks) {
    if (!Fits(track, N)) continue;
    // A copy, since each result needs the old value of the sample before it. With a weight of 2,
    // the values 0, 4, 0 give 2 in the middle.
    const std::vector<Vec2> samples = track.animTrack;
    for (int a = 0; a < N; ++a) {
      track.animTrack[a] = (samples[WrapSample(a - 1, N)] + kernelWeight * samples[a] +
                            samples[WrapSample(a + 1, N)]) /
                           (kernelWeight + 2);
    }
  }
}

bool RecordSamples(ControlTracks& tracks, std::span<const HandleValue> handles,
                   std::span<const Vec2> lastRecorded, float fromTime, float toTime,
                   float sampleFrequencyHertz) {
  if (tracks.empty()) return false;
  const int N = static_cast<int>(tracks.front().animTrack.size());
  const float rate = sampleFrequencyHertz;
  const int start = static_cast<int>(std::ceil(fromTime * rate));
  int end = static_cast<int>(std::ceil(toTime * rate));
  // A wrapped step is unrolled past the loop's end so that time still runs forwards. In a 4 s loop
  // at 30 Hz, 3.98 to 0.02 becomes 3.98 to 4.02, and samples 120 and 121 wrap to 0 and 1.
  if (toTime < fromTime) {
    end += N;
    toTime += static_cast<float>(N) / rate;
  }
  // Equal times end here as well, which keeps the division below from being by zero.
  if (end - start < 1 || N <= 0) return false;
  const auto count = std::min({tracks.size(), handles.size(), lastRecorded.size()});
  // The end is included: from 1.02 s to 1.08 s at 30 Hz, samples 31 and 32 get about 0.22 and 0.78
  // of the ramp, and 33, just past the playhead, gets the full value.
  for (int j = start; j <= end; ++j) {
    const float along = Clamp01((static_cast<float>(j) / rate - fromTime) / (toTime - fromTime));
    for (std::size_t c = 0; c < count; ++c) {
      if (handles[c].needsUpdate && Fits(tracks[c], N))
        tracks[c].animTrack[WrapSample(j, N)] = Lerp(lastRecorded[c], handles[c].value, along);
    }
  }
  return true;
}

void SetInterpolatedTrackValues(ControlTrack& track, Vec2 value, int& lastRecorded,
                                float fractionalIndex) {
  const int N = static_cast<int>(track.animTrack.size());
  if (N <= 0) return;
  lastRecorded = WrapSample(lastRecorded, N);
  float passed = fractionalIndex - static_cast<float>(lastRecorded);
  // In a loop of 120, going from sample 118 to index 1.5 gives -116.5, which becomes 3.5 samples
  // passed.
  if (passed < 0) passed += static_cast<float>(N);
  const int whole = static_cast<int>(std::floor(passed));
  // `lastRecorded` stays put until a whole sample has passed, so short frames add up instead of
  // being lost.
  if (whole <= 0) return;
  const Vec2 from = track.animTrack[lastRecorded];
  // The ramp reaches the value at the playhead, and the sample after it holds the value too.
  for (int m = 1; m <= std::min(whole + 1, N - 1); ++m) {
    track.animTrack[WrapSample(lastRecorded + m, N)] =
        Lerp(from, value, static_cast<float>(m) / passed);
  }
  // Moves by whole samples only; the fraction is counted again in the next call.
  lastRecorded = WrapSample(lastRecorded + whole, N);
}

Vec2 RotateInputToHeadAlignment(Vec2 input, float rollDegrees) {
  const float length = glm::length(input);
  // A drag of no length has no direction, and normalising it would divide by zero.
  if (length == 0) return {};
  const float angle = glm::radians(rollDegrees);
  const Vec2 direction = input / length;
  return Vec2(direction.x * std::cos(angle) - direction.y * std::sin(angle),
              direction.x * std::sin(angle) + direction.y * std::cos(angle)) *
         length;
}
