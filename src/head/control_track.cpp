/*
 * Fits a track to another number of samples, by stretching or by repeating it, and reads one at a
 * given time. RepeatTrack blends only within each pass, while SampleTrack also blends from the
 * last sample back to the first.
 */
#include "head/control_track.h"

#include <cmath>

#include "core/flatten.h"
#include "core/image_tools.h"
#include "platform/base/maths.h"

std::vector<Vec2> ResampleTrack(std::span<const Vec2> samples, int length) {
  if (samples.empty() || length == 0) return std::vector<Vec2>(length);
  constexpr int Axes = Vec2::length();
  std::vector<float> resampled(Axes * length);
  QV::ImageStore::ResampleFrameVals(QV::Storage::Vector2sToFloats(samples), resampled, Axes,
                                    static_cast<int>(samples.size()), length);
  return QV::Storage::FloatsToVector2s(resampled);
}

void RepeatTrack(std::span<const Vec2> input, std::span<Vec2> output) {
  if (input.empty()) return;
  const auto inputLength = static_cast<float>(input.size());
  const auto outputLength = static_cast<float>(output.size());
  // 120 samples into 300 give 2.5 repeats, rounded to 2, so each pass takes 150 outputs. A shorter
  // output still gets one pass, squeezed.
  const float repeats = std::max(1.0f, std::nearbyint(outputLength / inputLength));
  for (std::size_t i = 0; i < output.size(); ++i) {
    const float place =
        (inputLength - 1) * glm::fract(static_cast<float>(i) / (outputLength / repeats));
    const auto before = static_cast<std::size_t>(place);
    const auto after = static_cast<std::size_t>(std::ceil(place));
    output[i] = Lerp(input[before], input[after], glm::fract(place));
  }
}

Vec2 SampleTrack(std::span<const Vec2> samples, LoopTime now) {
  if (samples.empty()) return {};
  const float place = std::max(0.0f, now.time * now.sampleFrequencyHertz);
  // At 30 Hz, 4.5 seconds is place 135, which wraps to sample 15 of 120.
  const std::size_t before = static_cast<std::size_t>(place) % samples.size();
  return Lerp(samples[before], samples[(before + 1) % samples.size()], glm::fract(place));
}
