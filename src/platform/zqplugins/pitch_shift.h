// Voice effects: one recording, sung by several voices at other pitches.
#pragma once

#include "platform/media/sound.h"
#include "platform/zqplugins/work_scheduler.h"

namespace zq {

/// Positions and lengths count sample frames.
struct PitchShiftVoices {
  std::span<const float> shifts;  ///< The pitch factor of each voice to produce.
  std::span<const float> scales;  ///< The loudness of each; 1 where there is none.

  /// Where each segment starts, in rising order. With no segments every voice is on throughout.
  std::span<const int> pitchShiftSamples;
  /// For each segment, `nActiveVoices` flags that say which voices are on.
  std::span<const std::uint8_t> pitchShiftActive;
  int nActiveVoices = 0;
  int nBlendSamples = 0;  ///< How long a voice takes to fade in or out.

  float mag = 1;  ///< The loudness of the mix. One that would clip is turned down as a whole.
  /// Frames shorter than 1024 keep consonants crisper and make vowels rougher. Frames that do not
  /// overlap, with an `oversample` of 1, are heard one by one: a machine's buzz at their rate.
  int frameSize = 1024;
  int oversample = 4;
  int nOffsetSamples = 0;  ///< Delays the mix; a negative one brings it forward.
};

/// The mix of the voices. It is as long as `sound` and in step with it: there is no latency.
/// Throws std::invalid_argument for a factor that is not positive, or too few flags.
media::Sound PitchShift(const media::Sound& sound, const PitchShiftVoices& voices,
                        SchedulerHandle hWorkScheduler);

/// The same from one WAV file to another. False, with the reason logged, when that fails.
bool PitchShift(const Path& pathIn, const Path& pathOut, const PitchShiftVoices& voices,
                SchedulerHandle hWorkScheduler);

}  // namespace zq
