#include "platform/zqplugins/pitch_shift.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <rubberband/RubberBandStretcher.h>

#include "platform/base/files.h"
#include "platform/base/log.h"

namespace zq {
namespace {

using Stretcher = RubberBand::RubberBandStretcher;
using Samples = std::vector<float>;

constexpr int StandardFrameSize = 1024;
constexpr std::size_t BlockFrames = 512;

Samples Channel(const media::Sound& sound, int channel) {
  Samples samples(sound.FrameCount());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = sound.samples[i * sound.channels + channel];
  }
  return samples;
}

Samples Shifted(Samples input, int frequency, float factor, int frameSize) {
  if (factor == 1) return input;
  // Not the offline mode, which spends a second on the tables of its resampler. In this one, the
  // delay that the library reports is right for every factor only with high consistency.
  const Stretcher::Options options =
      Stretcher::OptionProcessRealTime | Stretcher::OptionEngineFiner |
      Stretcher::OptionPitchHighConsistency |
      (frameSize < StandardFrameSize ? Stretcher::OptionWindowShort : 0);
  Stretcher stretcher(frequency, 1, options, 1, factor);
  const std::size_t length = input.size();
  const std::size_t latency = stretcher.getStartDelay();
  input.insert(input.begin(), stretcher.getPreferredStartPad(), 0);

  Samples output;
  for (std::size_t start = 0; output.size() < latency + length; start += BlockFrames) {
    input.resize(std::max(input.size(), start + BlockFrames));  // Silence pushes the end out.
    const float* block = &input[start];
    stretcher.process(&block, BlockFrames, false);
    const std::size_t ready = std::max(stretcher.available(), 0);
    output.resize(output.size() + ready);
    float* fresh = output.data() + output.size() - ready;
    stretcher.retrieve(&fresh, ready);
  }
  const std::span<const float> inStep = std::span(output).subspan(latency, length);
  return {inStep.begin(), inStep.end()};
}

/// Fades the voice in and out as the segments say.
void Gate(Samples& samples, const PitchShiftVoices& voices, int voice) {
  const std::span<const int> starts = voices.pitchShiftSamples;
  if (starts.empty()) return;
  const auto level = [&](std::size_t segment) {
    return voices.pitchShiftActive[segment * voices.nActiveVoices + voice] ? 1.0f : 0.0f;
  };
  const float maxStep = 1.0f / static_cast<float>(std::max(voices.nBlendSamples, 1));

  std::size_t segment = 0;
  float gain = level(0);
  for (int i = 0; i < std::ssize(samples); ++i) {
    while (segment + 1 < starts.size() && starts[segment + 1] <= i) ++segment;
    gain += std::clamp(level(segment) - gain, -maxStep, maxStep);
    samples[i] *= gain;
  }
}

/// Lets each frame swell and fade on its own, at the loudness that the whole had.
void Buzz(Samples& samples, int frameSize) {
  const float peak = std::sqrt(8.0f / 3);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float phase = static_cast<float>(i % frameSize) / static_cast<float>(frameSize);
    const float swell = std::sin(std::numbers::pi_v<float> * phase);
    samples[i] *= peak * swell * swell;
  }
}

void AddToMix(media::Sound& mix, int channel, const Samples& samples, float gain, int offset) {
  for (int i = 0; i < std::ssize(samples); ++i) {
    const std::int64_t frame = std::int64_t{i} + offset;
    if (frame < 0 || frame >= std::ssize(samples)) continue;
    mix.samples[frame * mix.channels + channel] += samples[i] * gain;
  }
}

void PreventClipping(Samples& samples) {
  float peak = 1;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  for (float& sample : samples) sample /= peak;
}

void Validate(const PitchShiftVoices& voices) {
  if (voices.frameSize < 1 || !std::ranges::all_of(voices.shifts, [](float f) { return f > 0; })) {
    throw std::invalid_argument("Pitch factors and the frame size must be positive");
  }
  const auto segments = std::ssize(voices.pitchShiftSamples);
  if (segments > 0 && (voices.nActiveVoices < std::ssize(voices.shifts) ||
                       std::ssize(voices.pitchShiftActive) < segments * voices.nActiveVoices)) {
    throw std::invalid_argument("Each segment needs a flag for each voice");
  }
}

}  // namespace

media::Sound PitchShift(const media::Sound& sound, const PitchShiftVoices& voices,
                        SchedulerHandle hWorkScheduler) {
  Validate(voices);
  const int voiceCount = static_cast<int>(voices.shifts.size());
  media::Sound mix{sound.frequency, sound.channels, Samples(sound.samples.size())};

  for (int channel = 0; channel < sound.channels; ++channel) {
    const Samples input = Channel(sound, channel);
    std::vector<Samples> sung(voiceCount);
    ParallelFor(hWorkScheduler, voiceCount, [&](int voice) {
      sung[voice] = Shifted(input, sound.frequency, voices.shifts[voice], voices.frameSize);
      Gate(sung[voice], voices, voice);
      if (voices.oversample <= 1) Buzz(sung[voice], voices.frameSize);
    });
    for (int voice = 0; voice < voiceCount; ++voice) {
      const float scale = voice < std::ssize(voices.scales) ? voices.scales[voice] : 1;
      AddToMix(mix, channel, sung[voice], voices.mag * scale, voices.nOffsetSamples);
    }
  }
  PreventClipping(mix.samples);
  return mix;
}

bool PitchShift(const Path& pathIn, const Path& pathOut, const PitchShiftVoices& voices,
                SchedulerHandle hWorkScheduler) {
  return Log::Guarded([&] {
    const auto sound = media::LoadWav(pathIn);
    if (!sound) throw std::runtime_error("Cannot read the voice in " + pathIn.string());
    ReplaceFile(pathOut, media::EncodeWav(PitchShift(*sound, voices, hWorkScheduler)));
  });
}

}  // namespace zq
